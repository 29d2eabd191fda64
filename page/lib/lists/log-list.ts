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

function logRow(doc: Document, c: Commit, i: number, current: boolean, colour: Rgb): HTMLElement {
  const row = doc.createElement('div');
  row.className = current ? 'c cur' : 'c';
  row.dataset.c = String(i);
  const dot = row.appendChild(doc.createElement('i'));
  dot.className = 'dot';
  dot.style.background = `rgb(${colour.join(', ')})`;
  const text = row.appendChild(doc.createElement('div'));
  text.className = 'c-text';
  text.appendChild(doc.createElement('span')).textContent = c.s;
  text.appendChild(doc.createElement('small')).textContent = logLine(c, i);
  const lines = row.appendChild(doc.createElement('span'));
  lines.className = 'c-lines num';
  const add = lines.appendChild(doc.createElement('span'));
  add.className = 'add';
  add.textContent = `+${c.add}`;
  const del = lines.appendChild(doc.createElement('span'));
  del.className = 'del';
  del.textContent = `−${c.del}`;
  return row;
}

/** Rows kept between cursor moves: a step forward adds one row at the top and drops one at the bottom. */
const kept = new WeakMap<HTMLElement, Map<number, HTMLElement>>();

export function renderLog(list: HTMLElement, commits: readonly Commit[], k: number, colour: (c: Commit) => Rgb): void {
  const doc = list.ownerDocument;
  const old = kept.get(list) ?? new Map<number, HTMLElement>();
  const rows = new Map<number, HTMLElement>();
  for (let i = k - 1; i >= Math.max(0, k - LOG_ROWS); i--) {
    const row = old.get(i) ?? logRow(doc, commits[i], i, false, colour(commits[i]));
    const current = i === k - 1;
    if (row.classList.contains('cur') !== current) row.classList.toggle('cur', current);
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
  placeChildren(list, [...rows.values()]);
}
