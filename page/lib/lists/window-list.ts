// A long list that keeps in the document only the rows in and near view: two spacers stand for the rest. Rows
// have fixed heights, so where each one stands is known without layout, and a move of the data touches only the
// rows on show.
import { placeChildren } from './place-children.ts';

export interface WindowEntry {
  /** Names the row across updates, so that a kept row is updated rather than made again. */
  key: string;
  height: number;
}

/**
 * Rows this far above and below the view are kept too, so that a wheel's notch shows no gap before the next
 * frame draws; every row more is text to lay out again at each cursor move.
 */
const OVERSCAN_PX = 96;

export interface WindowList<T extends WindowEntry> {
  /** Replaces the entries and redraws the rows in view. */
  show(entries: readonly T[]): void;
  /** Where an entry stands from the list's top, in pixels. */
  offsetOf(index: number): number;
  readonly entries: readonly T[];
}

/**
 * pane is the scrolling element; draw makes a row's element, or updates the one it made before for the same
 * key. The pane's size and scroll position are read from its events, never in the middle of an update.
 */
export function windowList<T extends WindowEntry>(
  pane: HTMLElement, draw: (entry: T, kept: HTMLElement | undefined) => HTMLElement,
): WindowList<T> {
  const doc = pane.ownerDocument;
  const spacer = () => {
    const el = doc.createElement('div');
    el.className = 'spacer';
    el.setAttribute('aria-hidden', 'true');
    return el;
  };
  const above = spacer();
  const below = spacer();
  let entries: readonly T[] = [];
  let offsets = new Float64Array(1);
  let rows = new Map<string, HTMLElement>();
  let viewTop = 0;
  let viewHeight = 0;

  const firstAt = (y: number) => {
    let lo = 0;
    let hi = entries.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (offsets[mid + 1] <= y) lo = mid + 1;
      else hi = mid;
    }
    return lo;
  };

  const render = () => {
    // Before the pane was ever measured, a screenful of the window's height stands in for it.
    const height = viewHeight || doc.defaultView?.innerHeight || 1000;
    const first = firstAt(viewTop - OVERSCAN_PX);
    const last = Math.min(entries.length, firstAt(viewTop + height + OVERSCAN_PX) + 1);
    const next = new Map<string, HTMLElement>();
    const nodes: HTMLElement[] = [above];
    for (let i = first; i < last; i++) {
      const el = draw(entries[i], rows.get(entries[i].key));
      next.set(entries[i].key, el);
      nodes.push(el);
    }
    nodes.push(below);
    rows = next;
    const topPx = `${offsets[first]}px`;
    const bottomPx = `${offsets[entries.length] - offsets[last]}px`;
    if (above.style.height !== topPx) above.style.height = topPx;
    if (below.style.height !== bottomPx) below.style.height = bottomPx;
    placeChildren(pane, nodes);
  };

  let pending = false;
  const soon = () => {
    if (pending) return;
    pending = true;
    requestAnimationFrame(() => {
      pending = false;
      render();
    });
  };
  pane.addEventListener('scroll', () => {
    viewTop = pane.scrollTop;
    soon();
  }, { passive: true });
  new ResizeObserver((seen) => {
    viewHeight = seen[seen.length - 1].contentRect.height;
    viewTop = pane.scrollTop;
    soon();
  }).observe(pane);

  return {
    show(next) {
      entries = next;
      if (offsets.length !== entries.length + 1) offsets = new Float64Array(entries.length + 1);
      for (let i = 0; i < entries.length; i++) offsets[i + 1] = offsets[i] + entries[i].height;
      render();
    },
    offsetOf: (index) => offsets[Math.max(0, Math.min(entries.length, index))],
    get entries() { return entries; },
  };
}
