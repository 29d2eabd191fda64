// "Measured on this computer": one card per kept measurement, saying what it covers, where it came from
// and what it takes on disk; opened by a click, measured again by its button, removed by two clicks.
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
  /** The folder (its real path) or clone address measured; absent for entries kept before it was noted. */
  target?: string;
  window?: Record<string, unknown>;
  from?: unknown;
  to?: unknown;
  whole?: unknown;
  size?: unknown;
}

export interface KeptDeps {
  invoke: Invoke;
  localPage: boolean;
  openKept: (key: string) => void;
  /** Measures the item's target again with its window, as the form does. */
  measureAgain: (item: KeptItem) => void;
  /** Leaves for another page of this origin. */
  go: (path: string) => void;
  after: (ms: number, fn: () => void) => void;
}

const text = (v: unknown) => (typeof v === 'string' ? v : undefined);

function asItems(value: unknown): KeptItem[] {
  if (!Array.isArray(value)) return [];
  return value
    .filter((v): v is Record<string, unknown> => typeof v === 'object' && v !== null && typeof v.key === 'string')
    .map((v) => ({
      key: v.key as string, repo: text(v.repo) ?? (v.key as string), commits: v.commits, at: v.at, open: v.open === true,
      target: text(v.target), window: typeof v.window === 'object' && v.window !== null ? (v.window as Record<string, unknown>) : undefined,
      from: v.from, to: v.to, whole: v.whole, size: v.size,
    }));
}

/** "1 commit", "1,234 commits". */
export function commitCount(n: number): string {
  return `${countLabel(n)} ${n === 1 ? 'commit' : 'commits'}`;
}

/** Bytes on disk, in the units a file manager shows: "820 KB", "12.3 MB", "1.2 GB". */
export function sizeLabel(bytes: number): string {
  if (bytes < 1000) return `${bytes} B`;
  const units = ['KB', 'MB', 'GB', 'TB'];
  let value = bytes / 1000;
  let unit = 0;
  while (value >= 999.5 && unit < units.length - 1) {
    value /= 1000;
    unit++;
  }
  return `${value < 99.95 ? value.toFixed(1) : Math.round(value)} ${units[unit]}`;
}

const dateOf = (t: unknown) => (typeof t === 'string' && /^\d{4}-\d{2}-\d{2}/.test(t) ? dateLabel(t) : null);

/** "12 commits, Mar 5, 2024 to Apr 2, 2024, the whole history · 1.2 MB"; a figure the library does not hold is left out. */
export function keptLine(item: Pick<KeptItem, 'commits' | 'from' | 'to' | 'whole' | 'size'>): string {
  const covers = [typeof item.commits === 'number' ? commitCount(item.commits) : 'commits unknown'];
  const [from, to] = [dateOf(item.from), dateOf(item.to)];
  if (from && to) covers.push(from === to ? from : `${from} to ${to}`);
  if (item.whole === true) covers.push('the whole history');
  const parts = [covers.join(', ')];
  if (typeof item.size === 'number') parts.push(sizeLabel(item.size));
  return parts.join(' · ');
}

/** "measured Mar 5, 2024 · from ~/src/tool"; where it came from shortened to its last folders. */
export function keptOrigin(at: unknown, target: string | undefined): string {
  const parts: string[] = [];
  const when = typeof at === 'number' ? new Date(at) : null;
  if (when !== null && !Number.isNaN(when.getTime())) parts.push(`measured ${dateLabel(when.toISOString())}`);
  if (target) parts.push(`from ${shortTarget(target)}`);
  return parts.join(' · ');
}

/** An address without its scheme; a long path as its last three folders. */
export function shortTarget(target: string): string {
  const bare = target.replace(/^[a-z][a-z0-9+.-]*:\/\//i, '');
  const parts = bare.split('/').filter((p) => p !== '');
  return bare.length > 48 && parts.length > 3 ? `…/${parts.slice(-3).join('/')}` : bare;
}

export class KeptList {
  constructor(private readonly section: HTMLElement, private readonly list: HTMLElement, private readonly d: KeptDeps) {}

  async build(): Promise<void> {
    const items = asItems(await this.d.invoke('measurements').catch(() => []));
    this.section.hidden = items.length === 0;
    const total = items.reduce((sum, item) => sum + (typeof item.size === 'number' ? item.size : 0), 0);
    const heading = this.section.querySelector('h3');
    if (heading) heading.textContent = total > 0 ? `Measured on this computer · ${sizeLabel(total)} in all` : 'Measured on this computer';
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
    card.append(link, el('div', 'card-n num', keptLine(item)), el('div', 'card-from', keptOrigin(item.at, item.target)));
    if (item.target) {
      const again = el('button', 'kept-again', 'Measure again') as HTMLButtonElement;
      again.type = 'button';
      again.addEventListener('click', () => this.d.measureAgain(item));
      card.append(again);
    }
    card.append(this.removeButton(item));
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
