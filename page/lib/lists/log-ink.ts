// What a Log row paints and where: its commit's dot, subject, facts and line counts.
import type { Commit } from '../../../data/document/types.ts';
import { gapLabel } from '../labels.ts';
import type { PaintRow, Painter } from './ink-bitmap.ts';
import { fitText, wrapText, type Pen } from './pen.ts';

/** The commit's parts a row shows. */
export type LogCommit = Pick<Commit, 's' | 't' | 'h' | 'files' | 'hunks' | 'gap' | 'add' | 'del'>;

/** What the Log painter gets for a row: its commit, the commit's index and the colour of its bead. */
export interface LogInkRow {
  c: LogCommit;
  i: number;
  dot: string;
}

/** "#12 · 2024-03-05 10:12 · abc1234 · 3 files · 7 hunks · +4.5 h" */
export function logLine(c: LogCommit, i: number): string {
  // Author times can run backwards: such a gap reads "−18.5 h", not "+-1112 min".
  const gap = c.gap === null || c.gap === undefined ? '' : ` · ${c.gap < 0 ? '−' : '+'}${gapLabel(Math.abs(c.gap))}`;
  return `#${i + 1} · ${c.t.slice(0, 16).replace('T', ' ')} · ${c.h} · ${c.files} files · ${c.hunks} hunks${gap}`;
}

/** Where a row's parts stand in its box (#log .c), in px from its top left; the texts by their middles. */
export const LOG_BOX = {
  pad: 6, dot: { x: 6, y: 12, size: 9 }, text: 25, gap: 10, linesGap: 6,
  subject: 16.4, meta: [33.8, 49.8], lines: 15.3,
} as const;

/** What a row paints: its subject on one line, its line of facts on at most two, and its added and deleted lines. */
export interface LogInk {
  subject: string;
  meta: string[];
  add: { text: string; x: number };
  del: { text: string; x: number };
}

/**
 * Lays a row out in a row width px wide: the line counts right-aligned at its end, the texts in what is left,
 * cut with an ellipsis. measure gives a text's width in the font it is painted in.
 */
export function logRowInk(c: LogCommit, i: number, width: number, measure: (text: string, font: 'subject' | 'meta' | 'mono') => number): LogInk {
  const add = `+${c.add}`;
  const del = `−${c.del}`;
  const delX = width - LOG_BOX.pad - measure(del, 'mono');
  const addX = delX - LOG_BOX.linesGap - measure(add, 'mono');
  const max = addX - LOG_BOX.gap - LOG_BOX.text;
  return {
    subject: fitText(c.s, max, (t) => measure(t, 'subject')),
    meta: wrapText(logLine(c, i), max, LOG_BOX.meta.length, (t) => measure(t, 'meta')),
    add: { text: add, x: addX }, del: { text: del, x: delX },
  };
}

/**
 * Paints the rows on show, pass by pass so that each font is set once: the dots in their commits' bead colours,
 * the subjects in ink, the facts muted, the line counts in the colours of additions and deletions.
 */
function paintRows(rows: readonly PaintRow<LogInkRow>[], pen: Pen): void {
  const { ctx, palette } = pen;
  const fonts = { subject: `13px ${palette.sans}`, meta: `11px ${palette.sans}`, mono: `11.5px ${palette.mono}` };
  if (pen.advance(fonts.mono) === 0) pen.font(fonts.mono, true);
  const laid = rows.filter((r) => r.fresh).map(({ row: { c, i, dot }, y }) => ({ dot, y, ink: logRowInk(c, i, pen.width, (text, font) => pen.measure(text, fonts[font])) }));
  const { dot } = LOG_BOX;
  for (const { dot: colour, y } of laid) {
    pen.at(y);
    ctx.fillStyle = colour;
    ctx.beginPath();
    ctx.arc(dot.x + dot.size / 2, dot.y + dot.size / 2, dot.size / 2, 0, 2 * Math.PI);
    ctx.fill();
  }
  ctx.textBaseline = 'middle';
  ctx.textAlign = 'left';
  pen.font(fonts.subject);
  ctx.fillStyle = palette.ink;
  for (const { ink, y } of laid) pen.at(y).ctx.fillText(ink.subject, LOG_BOX.text, LOG_BOX.subject);
  pen.font(fonts.meta);
  ctx.fillStyle = palette.ink2;
  for (const { ink, y } of laid) ink.meta.forEach((line, n) => pen.at(y).ctx.fillText(line, LOG_BOX.text, LOG_BOX.meta[n]));
  pen.font(fonts.mono);
  for (const part of ['add', 'del'] as const) {
    ctx.fillStyle = palette[part];
    for (const { ink, y } of laid) pen.at(y).ctx.fillText(ink[part].text, ink[part].x, LOG_BOX.lines);
  }
}

export const logPainter = (): Painter<LogInkRow> => paintRows;
