// "Measured on this computer": one card per kept measurement, opened by a click, removed by two.
import { shortName } from '../../../data/document/index.ts';
import { countLabel, dateLabel } from '../labels.ts';
import { errorText, type Invoke } from './bridge.ts';

export const DISARM_MS = 4000;

export interface KeptItem {
  key: string;
  repo: string;
  commits: unknown;
  at: unknown;
  open: boolean;
}

export interface KeptDeps {
  invoke: Invoke;
  localPage: boolean;
  openKept: (key: string) => void;
  /** Leaves for another page of this origin. */
  go: (path: string) => void;
  after: (ms: number, fn: () => void) => void;
}

function asItems(value: unknown): KeptItem[] {
  if (!Array.isArray(value)) return [];
  return value
    .filter((v): v is Record<string, unknown> => typeof v === 'object' && v !== null && typeof v.key === 'string')
    .map((v) => ({ key: v.key as string, repo: typeof v.repo === 'string' ? v.repo : (v.key as string), commits: v.commits, at: v.at, open: v.open === true }));
}

/** "12 commits · measured Mar 5, 2024"; a figure the library does not hold is left out. */
export function keptLine(commits: unknown, at: unknown): string {
  const parts = [typeof commits === 'number' ? `${countLabel(commits)} commits` : 'commits unknown'];
  const when = typeof at === 'number' ? new Date(at) : null;
  if (when !== null && !Number.isNaN(when.getTime())) parts.push(`measured ${dateLabel(when.toISOString())}`);
  return parts.join(' · ');
}

export class KeptList {
  constructor(private readonly section: HTMLElement, private readonly list: HTMLElement, private readonly d: KeptDeps) {}

  async build(): Promise<void> {
    const items = asItems(await this.d.invoke('measurements').catch(() => []));
    this.section.hidden = items.length === 0;
    this.list.replaceChildren(...items.map((item) => this.card(item)));
  }

  private card(item: KeptItem): HTMLElement {
    const doc = this.list.ownerDocument;
    const el = (tag: string, className: string, text?: string) => {
      const e = doc.createElement(tag);
      if (className) e.className = className;
      if (text !== undefined) e.textContent = text;
      return e;
    };
    const card = el('div', item.open && this.d.localPage ? 'card kept on' : 'card kept');
    const link = el('a', 'card-t') as HTMLAnchorElement;
    link.href = '#';
    link.title = item.repo;
    link.append(el('b', '', shortName(item.repo)), el('span', 'badge local', 'measured'));
    link.addEventListener('click', (e) => {
      e.preventDefault();
      this.d.openKept(item.key);
    });
    card.append(link, el('div', 'card-n num', keptLine(item.commits, item.at)), this.removeButton(item));
    return card;
  }

  private removeButton(item: KeptItem): HTMLButtonElement {
    const button = this.list.ownerDocument.createElement('button');
    button.type = 'button';
    button.className = 'kept-drop';
    button.textContent = 'Remove';
    let armed = false;
    button.addEventListener('click', async () => {
      if (!armed) {
        armed = true;
        button.textContent = 'Remove?';
        button.classList.add('armed');
        this.d.after(DISARM_MS, () => {
          armed = false;
          button.textContent = 'Remove';
          button.classList.remove('armed');
        });
        return;
      }
      try {
        await this.d.invoke('remove_measurement', { key: item.key });
      } catch (error) {
        button.textContent = errorText(error);
        return;
      }
      if (item.open && this.d.localPage) this.d.go('/');
      else await this.build();
    });
    return button;
  }
}
