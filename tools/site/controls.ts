// The control ranges the Code tab reads every document against: [lowest, highest] over the human controls.
import { complexityTrend, decodeComplexity, overLimitShareSeries } from '../../data/document/index.ts';
import type { CorpusRepo } from './corpus.ts';

type Range = [number, number];
const QUALITY_KEYS = ['fnlen_p90', 'fn_over_50', 'depth_p90', 'file_lines_p90', 'dup_6line', 'comment_ratio'] as const;

const rangeOf = (values: readonly number[]): Range | null =>
  values.length === 0 ? null : [Math.min(...values), Math.max(...values)];

export interface ControlRanges {
  [key: string]: Range | (Range | null)[] | null;
}

/** Empty when the corpus has no human control: the readouts then have nothing to compare against. */
export function controlRanges(repos: readonly CorpusRepo[]): ControlRanges {
  const controls = repos.filter((r) => r.producer === 'human');
  if (controls.length === 0) return {};
  const out: ControlRanges = {};
  for (const key of QUALITY_KEYS) {
    out[key] = rangeOf(controls.map((r) => (r.doc.quality as unknown as Record<string, number>)[key]).filter(Number.isFinite));
  }
  const snaps = controls.map((r) => decodeComplexity(r.doc));
  out.cc_trend = rangeOf(snaps.map((s) => complexityTrend(s)?.change).filter((v): v is number => v !== undefined));
  const series = snaps.map(overLimitShareSeries);
  const length = Math.max(...series.map((s) => s.length));
  out.overBand = Array.from({ length }, (_, i) => rangeOf(series.map((s) => s[i]).filter((v): v is number => v !== null && v !== undefined)));
  return out;
}
