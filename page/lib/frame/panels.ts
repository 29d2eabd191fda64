// The two side panels: their tabs, their open or shut state, both kept in local storage.
export type Side = 'left' | 'right';

/** Windows this narrow start with both panels shut unless the user chose otherwise. */
export const NARROW_PX = 1100;
const STATS_TABS = new Set(['files', 'log']);

const tabKey = (side: Side) => `dw-tab-${side}`;
const panelKey = (side: Side) => `dw-panel-${side}`;

function store(storage: Storage, key: string, value: string): void {
  try {
    storage.setItem(key, value);
  } catch {
    // A storage that refuses writes only costs the choice its next run.
  }
}

function read(storage: Storage, key: string): string | null {
  try {
    return storage.getItem(key);
  } catch {
    return null;
  }
}

export interface Panel {
  side: Side;
  el: HTMLElement;
  select(tab: string): void;
  setOpen(open: boolean): void;
  isOpen(): boolean;
}

export function setupPanel(el: HTMLElement, side: Side, storage: Storage, windowWidth: number): Panel {
  const handle = el.querySelector<HTMLElement>('.handle')!;
  const label = handle.querySelector<HTMLElement>('.handle-label')!;
  const tabs = [...el.querySelectorAll<HTMLElement>('[role="tab"]')];
  const panes = [...el.querySelectorAll<HTMLElement>('.tabpanel')];
  const stats = el.querySelector<HTMLElement>('#stats');

  const select = (id: string) => {
    for (const tab of tabs) tab.setAttribute('aria-selected', String(tab.dataset.tab === id));
    for (const pane of panes) pane.toggleAttribute('data-active', pane.id === id);
    label.textContent = tabs.find((tab) => tab.dataset.tab === id)?.textContent ?? '';
    if (stats) stats.hidden = !STATS_TABS.has(id);
    store(storage, tabKey(side), id);
  };
  const setOpen = (open: boolean) => {
    el.classList.toggle('shut', !open);
    handle.setAttribute('aria-expanded', String(open));
    store(storage, panelKey(side), open ? 'open' : 'shut');
  };

  const storedTab = read(storage, tabKey(side));
  select(tabs.some((tab) => tab.dataset.tab === storedTab) ? storedTab! : tabs[0].dataset.tab!);
  for (const tab of tabs) tab.addEventListener('click', () => select(tab.dataset.tab!));

  const storedState = read(storage, panelKey(side));
  const open = storedState === 'open' || storedState === 'shut' ? storedState === 'open' : windowWidth > NARROW_PX;
  el.classList.toggle('shut', !open);
  handle.setAttribute('aria-expanded', String(open));
  handle.addEventListener('click', () => setOpen(el.classList.contains('shut')));
  return { side, el, select, setOpen, isOpen: () => !el.classList.contains('shut') };
}
