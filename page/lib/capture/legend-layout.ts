// The video legend as a list of drawing operations in page pixels: compact below 700 px of width, wide from 700.
import { dateLabel, timeLabel } from '../labels.ts';

export const WIDE_FROM = 700;
export const KEY_LINE = 'axis: time, log-compressed · bead: one commit · orbit: one unit';
export const WIDE_KEY = [
  'axis: time, log-compressed · marks are day boundaries',
  'bead: one commit — height is lines, width is files',
  'orbit: one unit — radius is its area, wave is rework',
  'outer ring: hour of day, 0h at the top',
];

export type Ink = 'ink' | 'ink2' | 'muted';

export type LegendOp =
  | { kind: 'plate'; x: number; y: number; w: number; h: number }
  | { kind: 'text'; text: string; x: number; y: number; font: string; ink: Ink; align: 'left' | 'right' }
  | { kind: 'caps'; text: string; x: number; y: number }
  | { kind: 'dot'; x: number; y: number; color: string }
  | { kind: 'ramp'; x: number; y: number; w: number; h: number; r: number };

export interface LegendFacts {
  repo: string;
  n: number;
  days: number;
  k: number;
  /** The commit at position k (index k − 1), or null at 0. */
  commit: { t: string; s: string } | null;
  firstT: string;
  lastT: string;
  areas: readonly { name: string; color: string }[];
}

export interface LegendFonts {
  sans: string;
  mono: string;
}

/** Text width in page pixels for a canvas font string. */
export type Measure = (text: string, font: string) => number;

/** The text itself when it fits, else its longest prefix that fits with "…" after it. */
export function fitText(text: string, width: number, font: string, measure: Measure): string {
  if (measure(text, font) <= width) return text;
  let lo = 0;
  let hi = text.length;
  while (lo < hi) {
    const mid = Math.ceil((lo + hi) / 2);
    if (measure(`${text.slice(0, mid)}…`, font) <= width) lo = mid;
    else hi = mid - 1;
  }
  return `${text.slice(0, lo)}…`;
}

export function legendLayout(facts: LegendFacts, w: number, h: number, fonts: LegendFonts, measure: Measure): LegendOp[] {
  return w < WIDE_FROM ? compact(facts, w, h, fonts, measure) : wide(facts, w, h, fonts, measure);
}

const font = (family: string, size: number, weight = 400) => `${weight === 400 ? '' : `${weight} `}${size}px ${family}`;
const whenOf = (commit: { t: string }) => `${dateLabel(commit.t)} · ${timeLabel(commit.t)}`;

function compact(f: LegendFacts, w: number, h: number, fonts: LegendFonts, measure: Measure): LegendOp[] {
  const m = 16;
  const o = w - 2 * m;
  const ops: LegendOp[] = [];
  const text = (t: string, x: number, y: number, fnt: string, ink: Ink, align: 'left' | 'right' = 'left') =>
    ops.push({ kind: 'text', text: t, x, y, font: fnt, ink, align });

  const lines = f.commit ? 4 : 3;
  ops.push({ kind: 'plate', x: m, y: m, w: o, h: 12 + (lines - 1) * 17 });
  const title = font(fonts.sans, 17, 500);
  const small = font(fonts.sans, 11.5);
  text(fitText(f.repo, o, title, measure), m, 30, title, 'ink');
  text(`${f.n} ${f.n === 1 ? 'commit' : 'commits'} · ${f.days} days`, m, 47, small, 'ink2');
  text(`commit ${f.k} of ${f.n}${f.commit ? ` · ${whenOf(f.commit)}` : ''}`, m, 64, small, 'ink2');
  if (f.commit) {
    const subject = font(fonts.sans, 12);
    text(fitText(f.commit.s, o, subject, measure), m, 82, subject, 'ink');
  }

  // Area items flow into rows no wider than o; an item never starts a row it alone overflows into emptiness.
  const rows: { name: string; color: string; width: number }[][] = [[]];
  let used = 0;
  for (const area of f.areas) {
    const width = 14 + measure(area.name, small) + 12;
    const row = rows[rows.length - 1];
    if (row.length > 0 && used + width > o) {
      rows.push([]);
      used = 0;
    }
    rows[rows.length - 1].push({ ...area, width });
    used += width;
  }
  const r = rows[rows.length - 1].length === 0 ? rows.length - 1 : rows.length;
  const height = 17 * r + 46;
  const top = h - m - height;
  ops.push({ kind: 'plate', x: m, y: top, w: o, h: height });
  rows.slice(0, r).forEach((row, j) => {
    const base = top + 12 + 17 * j;
    let x = m;
    for (const item of row) {
      ops.push({ kind: 'dot', x: x + 4, y: base - 4, color: item.color });
      text(item.name, x + 14, base, small, 'ink2');
      x += item.width;
    }
  });
  const bar = top + 16 + 17 * r;
  const barW = Math.min(160, o);
  ops.push({ kind: 'ramp', x: m, y: bar, w: barW, h: 7, r: 3.5 });
  const scale = font(fonts.mono, 10);
  text('CC 8', m, bar + 19, scale, 'muted');
  text('40', m + barW, bar + 19, scale, 'muted', 'right');
  const key = font(fonts.sans, 10.5);
  text(fitText(KEY_LINE, o, key, measure), m, bar + 34, key, 'muted');
  return ops;
}

function wide(f: LegendFacts, w: number, h: number, fonts: LegendFonts, measure: Measure): LegendOp[] {
  const m = 24;
  const right = w - m;
  const ops: LegendOp[] = [];
  const text = (t: string, x: number, y: number, fnt: string, ink: Ink, align: 'left' | 'right' = 'left') =>
    ops.push({ kind: 'text', text: t, x, y, font: fnt, ink, align });

  // Title, top left.
  const title = font(fonts.sans, 19, 500);
  const line12 = font(fonts.sans, 12);
  const span = `${f.n} non-merge ${f.n === 1 ? 'commit' : 'commits'} · ${f.days} days · ${dateLabel(f.firstT)} – ${dateLabel(f.lastT)}`;
  ops.push({ kind: 'plate', x: m, y: m, w: Math.max(measure(f.repo, title), measure(span, line12)), h: 36 });
  text(f.repo, m, 40, title, 'ink');
  text(span, m, 58, line12, 'ink2');

  // Position, top right.
  const at = `commit ${f.k} of ${f.n}`;
  const when = f.commit ? whenOf(f.commit) : '';
  const subject = f.commit ? (f.commit.s.length > 58 ? `${f.commit.s.slice(0, 57)}…` : f.commit.s) : '';
  const wide125 = font(fonts.sans, 12.5);
  const plateW = Math.max(40, ...[at, when, subject].map((t) => measure(t, wide125)));
  ops.push({ kind: 'plate', x: right - plateW, y: m, w: plateW, h: f.commit ? 76 : 56 });
  text(String(f.k), right, 44, font(fonts.sans, 26, 500), 'ink', 'right');
  text(at, right, 62, line12, 'ink2', 'right');
  if (f.commit) {
    text(when, right, 78, line12, 'ink2', 'right');
    text(subject, right, 98, wide125, 'ink', 'right');
  }

  // Areas and the complexity scale, bottom left.
  const a = f.areas.length;
  const height = 16 + 15 * a + 40;
  const g = h - m - height;
  const widest = Math.max(0, ...f.areas.map((area) => measure(area.name, line12)));
  ops.push({ kind: 'plate', x: m, y: g - 9, w: Math.max(150, 15 + widest), h: height + 10 });
  ops.push({ kind: 'caps', text: 'area', x: m, y: g });
  f.areas.forEach((area, i) => {
    const y = g + 14 + 15 * i;
    ops.push({ kind: 'dot', x: 28, y: y + 3, color: area.color });
    text(area.name, 39, y + 7, line12, 'ink2');
  });
  const capsY = g + 24 + 15 * a;
  ops.push({ kind: 'caps', text: 'peak complexity', x: m, y: capsY });
  const bar = capsY + 9;
  ops.push({ kind: 'ramp', x: m, y: bar, w: 130, h: 8, r: 4 });
  const scale = font(fonts.mono, 10.5);
  text('CC 8', m, bar + 22, scale, 'muted');
  text('40', m + 130, bar + 22, scale, 'muted', 'right');

  // The key to the channels, bottom right.
  const key = font(fonts.sans, 11.5);
  const first = h - m - 48;
  const keyW = Math.max(...WIDE_KEY.map((t) => measure(t, key)));
  ops.push({ kind: 'plate', x: right - keyW, y: first - 11, w: keyW, h: 60 });
  WIDE_KEY.forEach((line, i) => text(line, right, first + 16 * i, key, 'ink2', 'right'));
  return ops;
}
