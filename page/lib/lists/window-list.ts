// A long list that keeps in the document only the entries in and near view. Every entry has a fixed height,
// so its place is known without drawing it: one box as tall as the whole list makes the scroll height exact
// whatever the rows hold, any entry can be scrolled to by its index, and the entries on show stand one after
// another in a run placed where the first of them starts (one place to write per update, not one per entry).
import type { InkEntry } from './ink-bitmap.ts';
import { InkLayer } from './ink-layer.ts';
import type { PainterName } from './painters.ts';
import { placeChildren } from './place-children.ts';
import { reuseElements, type Drawn } from './reuse-elements.ts';

/** What the list shows: entries by index, drawn on demand. */
export interface WindowEntries {
  readonly count: number;
  /** Where entry i starts, in px from the list's top; top(count) is the height of the whole list. */
  top(i: number): number;
  /** Names the entry across updates, so that its element is updated rather than made again. */
  key(i: number): string;
  /** The sort of element entry i is drawn into; an element drawn for one entry may show another of its sort. */
  sort(i: number): string;
  /**
   * Makes entry i's element, or brings kept up to date to show it: the element drawn before for the same key,
   * or else one of the same sort drawn for an entry that left the view.
   */
  draw(i: number, kept: HTMLElement | undefined): HTMLElement;
  /**
   * In a painted list, what the list's painter needs to paint entry i, whose element draw gave it; null when it
   * paints nothing. Sent to the worker that paints, so plain data.
   */
  inkRow?(i: number, el: HTMLElement): unknown;
  /**
   * What entry i paints, as a key: equal keys paint equal pixels, so the ink of an entry whose key did not change
   * is kept; empty when it paints nothing.
   */
  inkKey?(i: number, el: HTMLElement): string;
}

/**
 * Entries this far above and below the view are kept too, so that a wheel's notch shows no gap before the
 * next frame draws; every entry more is text to lay out again at each cursor move.
 */
const OVERSCAN_PX = 32;

export interface WindowList {
  /**
   * Replaces what the list shows and redraws the entries in view. With `centre`, the entries are drawn
   * around that one, in the middle of the view: the view moves there at once, so they are drawn once.
   */
  show(entries: WindowEntries, centre?: number): void;
  /** How far the view is from having entry i in its middle, in heights of the view; 0 before it was measured. */
  offCentre(i: number): number;
  /** Scrolls smoothly until entry i stands in the middle of the view. */
  glide(i: number): void;
  /** Paints the entries on show again in the theme's colours. */
  refreshTheme(): void;
}

export interface WindowOptions {
  /**
   * Entries' content is painted on one canvas over the run by the painter named (`WindowEntries.inkRow`), and the
   * run is a list; done gets what the painter returned for each paint.
   */
  painted?: { painter: PainterName; done?: (result: unknown) => void };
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
export function windowList(pane: HTMLElement, options: WindowOptions = {}): WindowList {
  const doc = pane.ownerDocument;
  const body = doc.createElement('div');
  body.className = 'window-body';
  const run = body.appendChild(doc.createElement('div'));
  run.className = 'window-run';
  let entries: WindowEntries = { count: 0, top: () => 0, key: () => '', sort: () => '', draw: () => body };
  // What was drawn last, in the run's order, and where each entry starts in the list.
  let drawn: Drawn<HTMLElement>[] = [];
  const topOf = new WeakMap<HTMLElement, number>();
  // The pane's scroll position, the height of its client box and its padding above and below the body.
  let viewTop = 0;
  let viewHeight = 0;
  let viewWidth = 0;
  let padTop = 0;
  let padBottom = 0;
  // A scroll position given to the view but not yet written to the pane.
  let pendingTop: number | null = null;
  // What the ink shows: a scroll that keeps the same entries in the run leaves it as it is.
  let lastPaint: { entries: WindowEntries; first: number; last: number; width: number } | null = null;
  const painted = options.painted;
  const ink = painted ? new InkLayer(pane, painted.painter, (result) => painted.done?.(result), () => { lastPaint = null; render(); }) : null;
  if (ink) {
    body.append(ink.canvas);
    run.setAttribute('role', 'list');
  }

  /** The scroll position that puts entry i in the middle of the view, within the pane's scroll range. */
  const centredTop = (i: number) => {
    const middle = padTop + (entries.top(i) + entries.top(i + 1)) / 2;
    const most = padTop + entries.top(entries.count) + padBottom - viewHeight;
    return Math.round(Math.max(0, Math.min(most, middle - viewHeight / 2)));
  };

  const render = () => {
    // Before the pane was ever measured, a screenful of the window's height stands in for it.
    const height = viewHeight || doc.defaultView?.innerHeight || 1000;
    const y = viewTop - padTop;
    const first = indexAt(entries, y - OVERSCAN_PX);
    const last = Math.min(entries.count, indexAt(entries, y + height + OVERSCAN_PX) + 1);
    const wanted: { key: string; sort: string }[] = [];
    for (let i = first; i < last; i++) wanted.push({ key: entries.key(i), sort: entries.sort(i) });
    // The entry holding the keyboard focus stays, wherever it stands, so that scrolling does not lose the focus.
    const focused = pane.contains(doc.activeElement) ? drawn.find((d) => d.el.contains(doc.activeElement)) : undefined;
    const elements = reuseElements(wanted, drawn, focused?.el);
    const next = wanted.map(({ key, sort }, n): Drawn<HTMLElement> => {
      const el = entries.draw(first + n, elements[n]);
      topOf.set(el, entries.top(first + n));
      if (el.classList.contains('window-held')) {
        el.classList.remove('window-held');
        el.style.removeProperty('top');
      }
      return { key, sort, el };
    });
    const runTop = entries.top(first);
    if (focused && !next.some((d) => d.key === focused.key)) {
      // Out of the run's order: it keeps its own place.
      focused.el.classList.add('window-held');
      focused.el.style.top = `${(topOf.get(focused.el) ?? 0) - runTop}px`;
      next.push(focused);
    }
    drawn = next;
    const at = `${runTop}px`;
    if (run.style.top !== at) run.style.top = at;
    const total = `${entries.top(entries.count)}px`;
    if (body.style.height !== total) body.style.height = total;
    placeChildren(run, drawn.map((d) => d.el));
    paint(first, last);
  };

  const paint = (first: number, last: number) => {
    if (!ink || !entries.inkRow) return;
    const was = lastPaint;
    const same = was && was.entries === entries && was.first === first && was.last === last && was.width === viewWidth;
    if (same) return;
    const shown: InkEntry[] = [];
    const rows: unknown[] = [];
    for (let i = first; i < last; i++) {
      const el = drawn[i - first].el;
      shown.push({ key: entries.inkKey?.(i, el) ?? '', y: entries.top(i), height: entries.top(i + 1) - entries.top(i) });
      rows.push(entries.inkRow(i, el));
    }
    // The tallest run a view holds: its height, the overscan above and below, and an entry cut at each end.
    const least = viewHeight + 2 * OVERSCAN_PX + 2 * (entries.top(first + 1) - entries.top(first));
    if (ink.paint(shown, rows, viewWidth, least)) lastPaint = { entries, first, last, width: viewWidth };
  };

  pane.replaceChildren(body);
  pane.addEventListener('scroll', () => {
    viewTop = pane.scrollTop;
    render();
  }, { passive: true });
  new ResizeObserver((seen) => {
    const box = seen[seen.length - 1];
    viewHeight = box.borderBoxSize[0]?.blockSize ?? 0;
    viewWidth = box.contentRect.width;
    padTop = box.contentRect.top;
    padBottom = Math.max(0, viewHeight - box.contentRect.top - box.contentRect.height);
    viewTop = pane.scrollTop;
    render();
  }).observe(pane);

  return {
    show(next, centre) {
      entries = next;
      if (centre !== undefined && viewHeight > 0 && centre >= 0 && centre < entries.count) {
        viewTop = centredTop(centre);
        // Written once the caller's work is done: a scroll position written now would lay out the page in
        // the middle of a cursor move, and again after it.
        if (pendingTop === null) {
          queueMicrotask(() => {
            if (pendingTop !== null) pane.scrollTop = pendingTop;
            pendingTop = null;
          });
        }
        pendingTop = viewTop;
      }
      render();
    },
    offCentre(i) {
      return viewHeight === 0 || i < 0 || i >= entries.count ? 0 : Math.abs(centredTop(i) - viewTop) / viewHeight;
    },
    glide(i) {
      if (viewHeight === 0 || i < 0 || i >= entries.count) return;
      const top = centredTop(i);
      if (top !== viewTop) pane.scrollTo({ top, behavior: 'smooth' });
    },
    refreshTheme() {
      if (!ink) return;
      ink.refreshTheme();
      lastPaint = null;
      render();
    },
  };
}
