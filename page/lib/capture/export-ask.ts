// Before an export starts: how long and how large the video will be, and the speed to play it at.
import { EXPORT_SPEEDS, planExport, planText } from './export-plan.ts';

export interface ExportAsk {
  readonly open: boolean;
  /** Shows the panel above the footer with the speed preset; start gets the chosen speed. */
  show(commits: number, speed: number, start: (speed: number) => void): void;
  close(): void;
}

export function createExportAsk(doc: Document, host: HTMLElement): ExportAsk {
  const panel = host.appendChild(doc.createElement('div'));
  panel.id = 'exportask';
  panel.setAttribute('role', 'dialog');
  panel.setAttribute('aria-label', 'Export the whole history');
  panel.hidden = true;
  const plan = panel.appendChild(doc.createElement('p'));
  plan.className = 'plan';
  const label = panel.appendChild(doc.createElement('label'));
  label.append('Speed ');
  const select = label.appendChild(doc.createElement('select'));
  const go = panel.appendChild(doc.createElement('button'));
  go.type = 'button';
  go.className = 'primary';
  go.textContent = 'Start export';
  const cancel = panel.appendChild(doc.createElement('button'));
  cancel.type = 'button';
  cancel.textContent = 'Cancel';

  let commits = 0;
  let start: ((speed: number) => void) | null = null;
  const update = () => { plan.textContent = planText(planExport(commits, Number(select.value))); };
  const close = () => { panel.hidden = true; start = null; };
  select.addEventListener('change', update);
  cancel.addEventListener('click', close);
  go.addEventListener('click', () => {
    const run = start;
    const speed = Number(select.value);
    close();
    run?.(speed);
  });
  panel.addEventListener('keydown', (e) => { if (e.key === 'Escape') close(); });

  return {
    get open() { return !panel.hidden; },
    show(n, speed, then) {
      commits = n;
      start = then;
      const speeds = [...new Set([...EXPORT_SPEEDS, speed])].sort((a, b) => a - b);
      select.replaceChildren(...speeds.map((s) => {
        const option = doc.createElement('option');
        option.value = String(s);
        option.textContent = `${s}×`;
        return option;
      }));
      select.value = String(speed);
      update();
      panel.hidden = false;
      go.focus();
    },
    close,
  };
}
