// A long list that keeps in the document only the entries in and near view. Every entry stands at a place
// computed from fixed heights, inside one box as tall as the whole list, so the scroll height is exact
// whatever the rows hold, and any entry can be scrolled to by its index without being drawn first.
import { placeChildren } from './place-children.ts';

/** What the list shows: entries by index, drawn on demand. */
export interface WindowEntries {
  readonly count: number;
  /** Where entry i starts, in px from the list's top; top(count) is the height of the whole list. */
  top(i: number): number;
  /** Names the entry across updates, so that its element is updated rather than made again. */
  key(i: number): string;
  /**
   * Makes entry i's element, or brings kept up to date to show it: the element drawn before for the same key,
   * or else one drawn for an entry that left the view, which may be of another kind.
   */
  draw(i: number, kept: HTMLElement | undefined): HTMLElement;
}

/**
 * Entries this far above and below the view are kept too, so that a wheel's notch shows no gap before the
 * next frame draws; every entry more is text to lay out again at each cursor move.
 */
const OVERSCAN_PX = 32;

export interface WindowList {
  /** Replaces what the list shows and redraws the entries in view. */
  show(entries: WindowEntries): void;
  /** Scrolls so that entry i stands in the middle of the view. */
  centre(i: number, behavior: ScrollBehavior): void;
}

/** The first index whose entry ends below y. */
function indexAt(entries: WindowEntries, y: number): number {
  let lo = 0;
  let hi = entries.count;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (entries.top(mid + 1) <= y) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

/**
 * pane is the scrolling element. Its size and scroll position are taken from its own events, never read in
 * the middle of an update, which would force the layout of everything a cursor move has changed so far.
 */
export function windowList(pane: HTMLElement): WindowList {
  const doc = pane.ownerDocument;
  const body = doc.createElement('div');
  body.className = 'window-body';
  let entries: WindowEntries = { count: 0, top: () => 0, key: () => '', draw: () => body };
  let drawn = new Map<string, HTMLElement>();
  const keyOf = new WeakMap<HTMLElement, string>();
  const topOf = new WeakMap<HTMLElement, string>();
  // The pane's scroll position, the height of its client box and its padding above the body.
  let viewTop = 0;
  let viewHeight = 0;
  let padTop = 0;

  const render = () => {
    // Before the pane was ever measured, a screenful of the window's height stands in for it.
    const height = viewHeight || doc.defaultView?.innerHeight || 1000;
    const y = viewTop - padTop;
    const first = indexAt(entries, y - OVERSCAN_PX);
    const last = Math.min(entries.count, indexAt(entries, y + height + OVERSCAN_PX) + 1);
    const next = new Map<string, HTMLElement>();
    const nodes: HTMLElement[] = [];
    const keep = (key: string, el: HTMLElement) => {
      next.set(key, el);
      nodes.push(el);
    };
    const keys: string[] = [];
    for (let i = first; i < last; i++) keys.push(entries.key(i));
    // The entry holding the keyboard focus stays, wherever it stands, so that scrolling does not lose the focus.
    const focused = pane.contains(doc.activeElement) ? [...drawn.values()].find((el) => el.contains(doc.activeElement)) : undefined;
    // Elements that leave the view are given to the entries that come into it: an element rewritten where it
    // stands costs less than one taken out and another put in.
    const wanted = new Set(keys);
    const spare = [...drawn].filter(([key, el]) => !wanted.has(key) && el !== focused).map(([, el]) => el);
    keys.forEach((key, n) => {
      const el = entries.draw(first + n, drawn.get(key) ?? spare.shift());
      const at = `${entries.top(first + n)}px`;
      if (topOf.get(el) !== at) {
        el.style.top = at;
        topOf.set(el, at);
      }
      keyOf.set(el, key);
      keep(key, el);
    });
    const focusedKey = focused && keyOf.get(focused);
    if (focused && focusedKey !== undefined && !next.has(focusedKey)) keep(focusedKey, focused);
    drawn = next;
    const total = `${entries.top(entries.count)}px`;
    if (body.style.height !== total) body.style.height = total;
    placeChildren(body, nodes);
  };

  pane.replaceChildren(body);
  pane.addEventListener('scroll', () => {
    viewTop = pane.scrollTop;
    render();
  }, { passive: true });
  new ResizeObserver((seen) => {
    const box = seen[seen.length - 1];
    viewHeight = box.borderBoxSize[0]?.blockSize ?? 0;
    padTop = box.contentRect.top;
    viewTop = pane.scrollTop;
    render();
  }).observe(pane);

  return {
    show(next) {
      entries = next;
      render();
    },
    centre(i, behavior) {
      if (viewHeight === 0 || i < 0 || i >= entries.count) return;
      const middle = padTop + (entries.top(i) + entries.top(i + 1)) / 2;
      pane.scrollTo({ top: Math.max(0, Math.round(middle - viewHeight / 2)), behavior });
      // A jump lands at once: draw there now rather than a frame later, when the scroll event comes.
      if (behavior !== 'smooth') {
        viewTop = pane.scrollTop;
        render();
      }
    },
  };
}
