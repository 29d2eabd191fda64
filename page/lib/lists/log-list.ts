// The Log list: the latest 80 commits up to the position, newest first.
import type { Commit } from '../../../data/document/types.ts';
import { gapLabel } from '../labels.ts';
import type { Rgb } from '../../../viewer/index.ts';
import { placeChildren } from './place-children.ts';

export const LOG_ROWS = 80;

/** "#12 · 2024-03-05 10:12 · abc1234 · 3 files · 7 hunks · +4.5 h" */
export function logLine(c: Commit, i: number): string {
  // Author times can run backwards: such a gap reads "−18.5 h", not "+-1112 min".
  const gap = c.gap === null || c.gap === undefined ? '' : ` · ${c.gap < 0 ? '−' : '+'}${gapLabel(Math.abs(c.gap))}`;
  return `#${i + 1} · ${c.t.slice(0, 16).replace('T', ' ')} · ${c.h} · ${c.files} files · ${c.hunks} hunks${gap}`;
}

/** A row's element and the parts that name its commit. */
interface LogRow {
  el: HTMLElement;
  dot: HTMLElement;
  subject: HTMLElement;
  small: HTMLElement;
  add: HTMLElement;
  del: HTMLElement;
}

function newRow(doc: Document): LogRow {
  const el = doc.createElement('div');
  const dot = el.appendChild(doc.createElement('i'));
  dot.className = 'dot';
  const text = el.appendChild(doc.createElement('div'));
  text.className = 'c-text';
  const subject = text.appendChild(doc.createElement('span'));
  const small = text.appendChild(doc.createElement('small'));
  const lines = el.appendChild(doc.createElement('span'));
  lines.className = 'c-lines num';
  const add = lines.appendChild(doc.createElement('span'));
  add.className = 'add';
  const del = lines.appendChild(doc.createElement('span'));
  del.className = 'del';
  return { el, dot, subject, small, add, del };
}

/** Makes the row name commit i. */
function fillRow(row: LogRow, c: Commit, i: number, colour: Rgb): void {
  row.el.dataset.c = String(i);
  row.dot.style.background = `rgb(${colour.join(', ')})`;
  row.subject.textContent = c.s;
  row.small.textContent = logLine(c, i);
  row.add.textContent = `+${c.add}`;
  row.del.textContent = `−${c.del}`;
}

/** Rows kept between cursor moves by commit index: a step forward adds one row at the top and drops one at
 * the bottom; a jump writes the new commits into the rows it no longer needs, so no row is made again. */
const kept = new WeakMap<HTMLElement, Map<number, LogRow>>();

export function renderLog(list: HTMLElement, commits: readonly Commit[], k: number, colour: (c: Commit) => Rgb): void {
  const doc = list.ownerDocument;
  const old = kept.get(list) ?? new Map<number, LogRow>();
  const first = Math.max(0, k - LOG_ROWS);
  const spare = [...old].filter(([i]) => i < first || i >= k).map(([, row]) => row);
  const rows = new Map<number, LogRow>();
  for (let i = k - 1; i >= first; i--) {
    let row = old.get(i);
    if (!row) {
      row = spare.shift() ?? newRow(doc);
      fillRow(row, commits[i], i, colour(commits[i]));
    }
    const current = i === k - 1;
    const className = current ? 'c cur' : 'c';
    if (row.el.className !== className) row.el.className = className;
    rows.set(i, row);
  }
  kept.set(list, rows);
  if (rows.size === 0) {
    const line = doc.createElement('div');
    line.className = 'grp';
    line.textContent = 'No commits yet.';
    list.replaceChildren(line);
    return;
  }
  placeChildren(list, [...rows.values()].map((row) => row.el));
}
