// The Log list: the latest 80 commits up to the position, newest first.
import type { Commit } from '../../../data/document/types.ts';
import type { Rgb } from '../../../viewer/index.ts';
import { logLine, type LogInkRow } from './log-ink.ts';
import { windowList } from './window-list.ts';

export const LOG_ROWS = 80;

/** What a screen reader says for a row: the painted texts. */
export function logRowLabel(c: Commit, i: number): string {
  return `${c.s}; ${logLine(c, i)}; +${c.add} −${c.del}`;
}

/** A row's element and the commit it names. */
interface LogRow {
  i: number;
  el: HTMLElement;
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
  const window = windowList(pane, { painted: { painter: 'log' } });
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
        inkRow: (_r, el): LogInkRow | null => {
          const row = rows.get(el);
          if (!row || row.i < 0) return null;
          const { s, t, h, files, hunks, gap, add, del } = commits[row.i];
          return { c: { s, t, h, files, hunks, gap, add, del }, i: row.i, dot: `rgb(${colour(commits[row.i]).join(', ')})` };
        },
      });
    },
    refreshTheme: () => window.refreshTheme(),
  };
}
