// The Log list: the latest 80 commits up to the position, newest first.
import type { Commit } from '../../../data/document/types.ts';
import { gapLabel } from '../labels.ts';
import type { Rgb } from '../../../viewer/index.ts';
import { fitText, wrapText, type Pen } from './ink-layer.ts';
import { windowList } from './window-list.ts';

export const LOG_ROWS = 80;

/** "#12 · 2024-03-05 10:12 · abc1234 · 3 files · 7 hunks · +4.5 h" */
export function logLine(c: Commit, i: number): string {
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
export function logRowInk(c: Commit, i: number, width: number, measure: (text: string, font: 'subject' | 'meta' | 'mono') => number): LogInk {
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

/** What a screen reader says for a row: the painted texts. */
export function logRowLabel(c: Commit, i: number): string {
  return `${c.s}; ${logLine(c, i)}; +${c.add} −${c.del}`;
}

/** A row's element and the commit it names. */
interface LogRow {
  i: number;
  el: HTMLElement;
}

/**
 * Paints the rows on show, pass by pass so that each font is set once: the dots in their commits' bead colours,
 * the subjects in ink, the facts muted, the line counts in the colours of additions and deletions.
 */
function paintRows(rows: readonly { c: Commit; i: number; y: number }[], pen: Pen, colour: (c: Commit) => Rgb): void {
  const { ctx, palette } = pen;
  const fonts = { subject: `13px ${palette.sans}`, meta: `11px ${palette.sans}`, mono: `11.5px ${palette.mono}` };
  if (pen.advance(fonts.mono) === 0) pen.font(fonts.mono, true);
  const laid = rows.map(({ c, i, y }) => ({ c, y, ink: logRowInk(c, i, pen.width, (text, font) => pen.measure(text, fonts[font])) }));
  const { dot } = LOG_BOX;
  for (const { c, y } of laid) {
    pen.at(y);
    ctx.fillStyle = `rgb(${colour(c).join(', ')})`;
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

/** The height the style sheet gives a row; the windowed list places rows by it. */
export const LOG_ROW_PX = 66;

export interface LogList {
  /** Shows the latest commits up to k, newest first; only the rows near the view are drawn. */
  render(k: number): void;
  /** Paints the rows again in the theme's colours. */
  refreshTheme(): void;
}

export function logList(pane: HTMLElement, commits: readonly Commit[], colour: (c: Commit) => Rgb): LogList {
  const doc = pane.ownerDocument;
  const window = windowList(pane, { painted: true });
  const rows = new WeakMap<HTMLElement, LogRow>();
  const none = doc.createElement('div');
  none.className = 'grp';
  none.setAttribute('role', 'listitem');
  none.textContent = 'No commits yet.';
  return {
    render(k) {
      const count = Math.min(LOG_ROWS, k);
      // Row r names commit k − 1 − r; with no commit the list is one line.
      window.show({
        count: Math.max(1, count),
        top: (r) => r * LOG_ROW_PX,
        key: (r) => (count === 0 ? 'none' : `c${k - 1 - r}`),
        sort: () => (count === 0 ? 'none' : 'row'),
        draw: (r, kept) => {
          if (count === 0) return none;
          const i = k - 1 - r;
          let row = kept && rows.get(kept);
          if (!row) {
            row = { i: -1, el: doc.createElement('div') };
            row.el.setAttribute('role', 'listitem');
            rows.set(row.el, row);
          }
          if (row.i !== i) {
            row.i = i;
            row.el.dataset.c = String(i);
            row.el.setAttribute('aria-label', logRowLabel(commits[i], i));
          }
          const className = r === 0 ? 'c cur' : 'c';
          if (row.el.className !== className) row.el.className = className;
          return row.el;
        },
        inkKey: (_r, el) => {
          const row = rows.get(el);
          return row && row.i >= 0 ? `c${row.i}` : '';
        },
        paint: (shown, pen) => {
          const painted = [];
          for (const { el, y, fresh } of shown) {
            const row = rows.get(el);
            if (fresh && row && row.i >= 0) painted.push({ c: commits[row.i], i: row.i, y });
          }
          paintRows(painted, pen, colour);
        },
      });
    },
    refreshTheme: () => window.refreshTheme(),
  };
}
