// Where the strip draws its commits in a row of a given width: one bar per commit, 1 px apart, while at least
// a pixel of bar is left for each; otherwise one column per pixel, each standing for the commits that fall in it.
// Pure arithmetic, so the drawing, the hit test and the tests read the same geometry.

export const GAP = 1;
/** Day ticks closer than this to the previous one kept are left out. */
export const TICK_SPACING = 4;

export interface Column {
  /** Left edge and width in CSS pixels. */
  x: number;
  w: number;
  /** First and last commit index the column stands for, inclusive. */
  first: number;
  last: number;
  /** The commit that gives the column its height and colour: the one that changed most lines, earliest on ties. */
  lead: number;
}

export interface StripLayout {
  width: number;
  /** True when every commit has a bar of its own. */
  bars: boolean;
  columns: Column[];
  /** Column index of every commit: where its slice starts. */
  columnOf: Int32Array;
}

/** Index of the commit under x (CSS pixels from the row's left), clamped to the history. */
export function commitAt(x: number, width: number, n: number): number {
  if (n === 0 || width <= 0) return 0;
  return Math.min(n - 1, Math.max(0, Math.floor((x / width) * n)));
}

/**
 * Commit i owns the slice [i·W/n, (i+1)·W/n) of the row, so a pointer always lands on the commit whose slice it
 * is in. Bars fill their slice less the gap; columns are whole pixels, each standing for every commit whose slice
 * meets it (a commit wider than a pixel meets two), and each commit is marked in the column where its slice starts.
 */
export function layoutStrip(heights: readonly number[], width: number): StripLayout {
  const n = heights.length;
  const w = Math.max(0, width);
  const slice = n > 0 ? w / n : 0;
  const columnOf = new Int32Array(n);
  const columns: Column[] = [];
  if (slice >= 1 + GAP) {
    for (let i = 0; i < n; i++) {
      columns.push({ x: i * slice, w: slice - GAP, first: i, last: i, lead: i });
      columnOf[i] = i;
    }
    return { width: w, bars: true, columns, columnOf };
  }
  const count = n > 0 ? Math.ceil(w) : 0;
  for (let px = 0; px < count; px++) {
    const first = Math.min(n - 1, Math.floor((px * n) / w));
    const last = Math.min(n - 1, Math.max(first, Math.ceil(((px + 1) * n) / w) - 1));
    let lead = first;
    for (let i = first + 1; i <= last; i++) if (heights[i] > heights[lead]) lead = i;
    columns.push({ x: px, w: 1, first, last, lead });
  }
  for (let i = 0; i < n; i++) columnOf[i] = Math.min(count - 1, Math.floor(i * slice));
  return { width: w, bars: false, columns, columnOf };
}

/** Where the ticks of these commits fall, thinned to those that fit; none in a row with no room (a hidden tab). */
export function tickPositions(layout: StripLayout, commits: readonly number[]): number[] {
  if (layout.columns.length === 0) return [];
  return thinTicks(commits.map((i) => ({ x: layout.columns[layout.columnOf[i]].x }))).map((t) => t.x);
}

/** The ticks that fit: in order, each at least TICK_SPACING px right of the last one kept. */
export function thinTicks<T extends { x: number }>(ticks: readonly T[]): T[] {
  const kept: T[] = [];
  for (const tick of ticks) {
    if (kept.length === 0 || tick.x - kept[kept.length - 1].x >= TICK_SPACING) kept.push(tick);
  }
  return kept;
}

/**
 * The position a key moves the strip to from position k (commits 1 … n), or null for a key the strip leaves alone:
 * arrows step one commit, Page Up and Page Down a twentieth of the history, Home and End go to the ends.
 */
export function keyTarget(key: string, k: number, n: number): number | null {
  if (n === 0) return null;
  const page = Math.max(1, Math.round(n / 20));
  const to = (want: number) => Math.min(n, Math.max(1, want));
  switch (key) {
    case 'ArrowRight': case 'ArrowUp': return to(k + 1);
    case 'ArrowLeft': case 'ArrowDown': return to(k - 1);
    case 'PageUp': return to(k + page);
    case 'PageDown': return to(k - page);
    case 'Home': return 1;
    case 'End': return n;
    default: return null;
  }
}
