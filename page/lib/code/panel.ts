// The code panel's controller: which unit it shows at which position, and drawing that once the unit's code
// is known. Drawing always uses the unit and position current when the code arrives; older requests are dropped.
import { renderView, panelParts, scrollToChange } from './render.ts';
import { panelView, type CodeFile } from './rules.ts';
import type { DecodedSnapshot } from '../../../data/code-snapshot.ts';

export interface CodePanel {
  show(unit: number, position: number): void;
  at(position: number): void;
  hide(): void;
}

export interface CodePanelDeps {
  panel: HTMLElement;
  /** The unit's code from the page's cache. */
  files: (unit: number) => Promise<CodeFile | null>;
  /** The hash of the commit at an index. */
  hashOf: (k: number) => string | undefined;
}

export function createCodePanel({ panel, files, hashOf }: CodePanelDeps): CodePanel {
  const parts = panelParts(panel);
  let unit: number | null = null;
  let position = 0;
  let lastDrawn: DecodedSnapshot | null = null;
  let ticket = 0;

  const draw = async () => {
    const mine = ++ticket;
    const wanted = unit;
    if (wanted === null) return;
    const file = await files(wanted);
    if (mine !== ticket || unit !== wanted) return;
    const view = panelView(file, position, hashOf);
    renderView(parts, view);
    const snap = view.kind === 'code' ? view.snap : null;
    // Follow the change only when it is a new one, so that reading a file while it plays is not disturbed.
    if (snap !== null && snap !== lastDrawn) scrollToChange(parts.body);
    lastDrawn = snap;
  };

  return {
    show(next, at) {
      if (next === unit && at === position && !panel.hidden) return;
      if (next !== unit) {
        renderView(parts, { kind: 'state', path: '', when: '' });
        parts.body.scrollTop = parts.body.scrollLeft = 0;
        lastDrawn = null;
      }
      unit = next;
      position = at;
      panel.hidden = false;
      void draw();
    },
    at(next) {
      if (unit === null || next === position) return;
      position = next;
      void draw();
    },
    hide() {
      ticket += 1;
      unit = null;
      lastDrawn = null;
      if (!panel.hidden) panel.hidden = true;
    },
  };
}
