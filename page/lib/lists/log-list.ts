// The Log list: the latest 80 commits up to the position, newest first.
import type { Commit } from '../../../data/document/types.ts';
import { gapLabel } from '../labels.ts';
import type { Rgb } from '../../../viewer/index.ts';
import { windowList } from './window-list.ts';

export const LOG_ROWS = 80;

/** "#12 · 2024-03-05 10:12 · abc1234 · 3 files · 7 hunks · +4.5 h" */
export function logLine(c: Commit, i: number): string {
  // Author times can run backwards: such a gap reads "−18.5 h", not "+-1112 min".
  const gap = c.gap === null || c.gap === undefined ? '' : ` · ${c.gap < 0 ? '−' : '+'}${gapLabel(Math.abs(c.gap))}`;
  return `#${i + 1} · ${c.t.slice(0, 16).replace('T', ' ')} · ${c.h} · ${c.files} files · ${c.hunks} hunks${gap}`;
}

/** A row's element and the parts that name its commit. */
interface LogRow {
  /** The commit it names. */
  i: number;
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
  return { i: -1, el, dot, subject, small, add, del };
}

/** Makes the row name commit i. */
function fillRow(row: LogRow, c: Commit, i: number, colour: Rgb): void {
  row.i = i;
  row.el.dataset.c = String(i);
  row.dot.style.background = `rgb(${colour.join(', ')})`;
  row.subject.textContent = c.s;
  row.small.textContent = logLine(c, i);
  row.add.textContent = `+${c.add}`;
  row.del.textContent = `−${c.del}`;
}

/** The height the style sheet gives a row; the windowed list places rows by it. */
export const LOG_ROW_PX = 66;

export interface LogList {
  /** Shows the latest commits up to k, newest first; only the rows near the view are drawn. */
  render(k: number): void;
}

export function logList(pane: HTMLElement, commits: readonly Commit[], colour: (c: Commit) => Rgb): LogList {
  const doc = pane.ownerDocument;
  const window = windowList(pane);
  const rows = new WeakMap<HTMLElement, LogRow>();
  const none = doc.createElement('div');
  none.className = 'grp';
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
            row = newRow(doc);
            rows.set(row.el, row);
          }
          if (row.i !== i) fillRow(row, commits[i], i, colour(commits[i]));
          const className = r === 0 ? 'c cur' : 'c';
          if (row.el.className !== className) row.el.className = className;
          return row.el;
        },
      });
    },
  };
}
