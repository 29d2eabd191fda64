// The area filter: hidden area names kept per page slug, applied to the buttons, the count and the scene.
export const hiddenKey = (slug: string) => `dw-hidden-${slug}`;

export function readHidden(storage: Storage, slug: string): Set<string> {
  try {
    const parsed: unknown = JSON.parse(storage.getItem(hiddenKey(slug)) ?? '[]');
    return new Set(Array.isArray(parsed) ? parsed.filter((n): n is string => typeof n === 'string') : []);
  } catch {
    return new Set();
  }
}

export function countText(hidden: number, areas: number): string {
  return hidden === 0 ? 'Every area is drawn. Click one to hide its trails.' : `${hidden} of ${areas} areas hidden`;
}

export interface FilterParts {
  list: HTMLElement;
  count: HTMLElement;
  all: HTMLElement;
}

export function wireAreaFilter(parts: FilterParts, storage: Storage, slug: string, setHidden: (names: string[]) => void): void {
  const hidden = readHidden(storage, slug);
  const buttons = () => Array.from(parts.list.querySelectorAll<HTMLButtonElement>('button[data-area]'));
  const apply = () => {
    for (const b of buttons()) b.setAttribute('aria-pressed', String(!hidden.has(b.dataset.area ?? '')));
    setHidden([...hidden]);
    parts.count.textContent = countText(hidden.size, buttons().length);
    parts.all.hidden = hidden.size === 0;
    try {
      storage.setItem(hiddenKey(slug), JSON.stringify([...hidden]));
    } catch {
      // The filter still works for this page without storage.
    }
  };
  parts.list.addEventListener('click', (e) => {
    const button = (e.target as Element).closest<HTMLButtonElement>('button[data-area]');
    if (!button) return;
    const name = button.dataset.area ?? '';
    if (!hidden.delete(name)) hidden.add(name);
    apply();
  });
  parts.all.addEventListener('click', () => {
    hidden.clear();
    apply();
  });
  apply();
}
