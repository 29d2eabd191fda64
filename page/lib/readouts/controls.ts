// The control ranges as the page carries them in `data-controls`, read without trusting their shape.
import type { Range } from './format.ts';

export const TREE_KEYS = ['fnlen_p90', 'fn_over_50', 'depth_p90', 'file_lines_p90', 'dup_6line', 'comment_ratio'] as const;
type RangeKey = (typeof TREE_KEYS)[number] | 'cc_trend';

export interface Controls {
  ranges: Partial<Record<RangeKey, Range>>;
  /** Per commit position the controls' [lowest, highest] over-limit share; null where none has a value. */
  overBand: (Range | null)[];
  /** False when the corpus carries no human control at all. */
  any: boolean;
}

const isRange = (v: unknown): v is Range =>
  Array.isArray(v) && v.length === 2 && v.every((n) => typeof n === 'number' && Number.isFinite(n));

/** Any text: what is not a well-formed range is treated as absent. */
export function parseControls(text: string | undefined): Controls {
  let raw: unknown;
  try {
    raw = JSON.parse(text ?? '');
  } catch {
    raw = null;
  }
  const obj = (raw !== null && typeof raw === 'object' ? raw : {}) as Record<string, unknown>;
  const ranges: Controls['ranges'] = {};
  for (const key of [...TREE_KEYS, 'cc_trend'] as const) {
    const v = obj[key];
    if (isRange(v)) ranges[key] = v;
  }
  const overBand = Array.isArray(obj.overBand) ? obj.overBand.map((v) => (isRange(v) ? v : null)) : [];
  return { ranges, overBand, any: Object.keys(ranges).length > 0 || overBand.some((v) => v !== null) };
}
