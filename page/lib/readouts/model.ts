// What the two tabs are built from: headings, the four kinds of row, the hour histogram and the charts.
import type { Level } from './levels.ts';

/** Text of a note row: plain runs, bold runs, and the key of the three level chips. */
export type Inline = string | { bold: string } | { key: true };

export interface MetricRow { kind: 'metric'; label: string; value: string; note?: string }
export interface NoteRow { kind: 'note'; text: Inline[] }
/** A compared row; without a control to read it against it carries no level. */
export interface FlagRow { kind: 'flag'; label: string; value: string; note: string; level: Level | null }
export interface GlanceRow { kind: 'glance'; verdict: string; value: string }
export type Row = MetricRow | NoteRow | FlagRow | GlanceRow;

export interface Chart {
  nowId: 'cc-now' | 'over-now';
  name: string;
  caption: string;
  /** The y column's top label; the bottom one is always "0". */
  top: string;
  from: string;
  to: string;
  /** Shaded stretches as [x from, x to] in the 300 × 64 view box. */
  bands: [number, number][];
  /** The controls' band as one closed path, when there is one. */
  human: string | null;
  line: string;
}

export type Block =
  | Row
  | { kind: 'heading'; text: string }
  | { kind: 'hours'; heights: number[] }
  | { kind: 'chart'; chart: Chart };

/** A section: its heading then its blocks, or nothing when the document supports none of them. */
export function section(heading: string, blocks: readonly (Block | null)[]): Block[] {
  const kept = blocks.filter((b): b is Block => b !== null);
  return kept.length === 0 ? [] : [{ kind: 'heading', text: heading }, ...kept];
}
