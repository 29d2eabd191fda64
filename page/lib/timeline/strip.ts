// The strip: every commit over the whole window of history on one canvas, day ticks above, a mark at the
// position. A click or drag anywhere on it jumps to the commit under the pointer.
import type { Commit } from '../../../data/document/types.ts';
import type { Rgb } from '../../../viewer/index.ts';
import { commitAt, keyTarget, layoutStrip, tickPositions, type StripLayout } from './strip-layout.ts';

export interface Strip {
  el: HTMLElement;
  /** Marks the commits before k as done and commit k − 1 as now. */
  setK(k: number): void;
  /** Re-reads the ink colours after a theme change. */
  refreshTheme(): void;
}

const day = (c: Commit) => c.t.slice(0, 10);
const changed = (c: Commit) => Math.log2(1 + c.add + c.del);

/** Height of each bar in per cent of the row: the lines it changed on a log scale, never below 8. */
export function barHeights(commits: readonly Commit[]): number[] {
  const top = commits.reduce((m, c) => Math.max(m, changed(c)), 0);
  return commits.map((c) => (top === 0 ? 8 : Math.max(8, (changed(c) / top) * 100)));
}

/** Every commit after the first that opens a new day, with its place in per cent of the lane. */
export function dayTicks(commits: readonly Commit[]): { i: number; at: number; day: string }[] {
  const ticks: { i: number; at: number; day: string }[] = [];
  for (let i = 1; i < commits.length; i++) {
    if (day(commits[i]) !== day(commits[i - 1])) ticks.push({ i, at: (i / (commits.length - 1)) * 100, day: day(commits[i]) });
  }
  return ticks;
}

export const barTitle = (c: Commit, i: number) =>
  `#${i + 1} · ${day(c)} · +${c.add} −${c.del} · ${c.files} files\n${c.s}`;

/** What a screen reader says for position k: the commit, its day and its subject. */
export const positionText = (commits: readonly Commit[], k: number): string =>
  k === 0 ? 'Before the first commit' : `Commit ${k} of ${commits.length}, ${day(commits[k - 1])}: ${commits[k - 1].s}`;

const LANE = 9;
const ROW = 58;
const HEIGHT = LANE + ROW;
const OPACITY = { ahead: 0.18, done: 0.85, now: 1 };

/** The strip's canvas, what it draws from, and what changes as it is used. */
interface StripDrawing {
  wrap: HTMLElement;
  canvas: HTMLCanvasElement;
  ctx: CanvasRenderingContext2D | null;
  commits: readonly Commit[];
  heights: number[];
  fills: string[];
  ticks: { i: number }[];
  layout: StripLayout;
  tickX: number[];
  ink: string;
  muted: string;
  /** Commits done: the cursor. */
  c: number;
  /** The column under the pointer, or −1. */
  hover: number;
}

export function buildStrip(
  doc: Document, commits: readonly Commit[], colour: (c: Commit) => Rgb, onBar: (k: number) => void,
): Strip {
  const wrap = doc.createElement('div');
  wrap.className = 'stripwrap';
  const canvas = wrap.appendChild(doc.createElement('canvas'));
  canvas.className = 'strip';
  // A slider to the keyboard and to screen readers: arrows step, Page keys leap, Home and End go to the ends.
  canvas.tabIndex = 0;
  canvas.setAttribute('role', 'slider');
  canvas.setAttribute('aria-label', 'Commits over the whole window; click or use the arrow keys to move');
  canvas.setAttribute('aria-valuemin', commits.length > 0 ? '1' : '0');
  canvas.setAttribute('aria-valuemax', String(commits.length));
  canvas.dataset.k = '0';
  announce(canvas, commits, 0);
  const heights = barHeights(commits);
  const strip: StripDrawing = {
    wrap, canvas, ctx: canvas.getContext('2d'), commits, heights,
    fills: commits.map((c) => `rgb(${colour(c).join(', ')})`), ticks: dayTicks(commits),
    layout: layoutStrip(heights, 0), tickX: [], ink: '', muted: '', c: 0, hover: -1,
  };
  new ResizeObserver((entries) => resize(strip, entries[entries.length - 1].contentRect.width)).observe(canvas);
  wirePointer(strip, onBar);
  return {
    el: wrap,
    setK(k) {
      if (k === strip.c) return;
      strip.c = k;
      canvas.dataset.k = String(k);
      announce(canvas, commits, k);
      draw(strip);
    },
    refreshTheme() {
      readInk(strip);
      draw(strip);
    },
  };
}

function announce(canvas: HTMLCanvasElement, commits: readonly Commit[], k: number): void {
  canvas.setAttribute('aria-valuenow', String(k));
  canvas.setAttribute('aria-valuetext', positionText(commits, k));
}

function readInk(strip: StripDrawing): void {
  const style = getComputedStyle(strip.wrap);
  strip.ink = style.getPropertyValue('--ink').trim() || '#000';
  strip.muted = style.getPropertyValue('--muted').trim() || '#888';
}

function draw(strip: StripDrawing): void {
  const { ctx, layout, heights, c } = strip;
  if (!ctx || layout.width === 0) return;
  if (strip.ink === '') readInk(strip);
  const ratio = strip.canvas.width / layout.width;
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  ctx.clearRect(0, 0, layout.width, HEIGHT);
  ctx.fillStyle = strip.muted;
  for (const x of strip.tickX) ctx.fillRect(x, 2, 1, 7);
  const now = c > 0 ? layout.columnOf[c - 1] : -1;
  layout.columns.forEach((col, j) => {
    const h = (heights[col.lead] / 100) * ROW;
    ctx.globalAlpha = j === now || j === strip.hover ? OPACITY.now : col.first < c ? OPACITY.done : OPACITY.ahead;
    ctx.fillStyle = strip.fills[col.lead];
    ctx.fillRect(col.x, HEIGHT - h, col.w, h);
  });
  ctx.globalAlpha = 1;
  if (now >= 0) {
    const col = layout.columns[now];
    const h = (heights[col.lead] / 100) * ROW;
    ctx.strokeStyle = strip.ink;
    ctx.lineWidth = 1;
    ctx.strokeRect(col.x - 1.5, HEIGHT - h - 1.5, col.w + 3, h + 3);
  }
  strip.canvas.dataset.mode = layout.bars ? 'bars' : 'columns';
}

function resize(strip: StripDrawing, width: number): void {
  const ratio = globalThis.devicePixelRatio || 1;
  strip.canvas.width = Math.round(width * ratio);
  strip.canvas.height = Math.round(HEIGHT * ratio);
  const layout = (strip.layout = layoutStrip(strip.heights, width));
  strip.tickX = tickPositions(layout, strip.ticks.map((t) => t.i));
  draw(strip);
}

/** A press or drag jumps to the commit under the pointer; hovering lights its column and names it. */
function wirePointer(strip: StripDrawing, onBar: (k: number) => void): void {
  const { canvas, commits } = strip;
  const n = commits.length;
  let dragging = false;
  const commitUnder = (e: PointerEvent) => commitAt(e.clientX - canvas.getBoundingClientRect().left, strip.layout.width, n);
  const jump = (i: number) => { if (i + 1 !== strip.c) onBar(i + 1); };
  const hover = (column: number) => {
    if (column === strip.hover) return;
    strip.hover = column;
    draw(strip);
  };
  canvas.addEventListener('pointerdown', (e) => {
    if (e.button !== 0 || n === 0) return;
    dragging = true;
    canvas.setPointerCapture(e.pointerId);
    jump(commitUnder(e));
  });
  canvas.addEventListener('pointermove', (e) => {
    if (n === 0) return;
    const i = commitUnder(e);
    canvas.title = barTitle(commits[i], i);
    if (dragging) jump(i);
    hover(strip.layout.columnOf[i]);
  });
  canvas.addEventListener('keydown', (e) => {
    if (e.altKey || e.ctrlKey || e.metaKey) return;
    const k = keyTarget(e.key, strip.c, n);
    if (k === null) return;
    // The page's own arrow keys would step a second time.
    e.preventDefault();
    e.stopPropagation();
    jump(k - 1);
  });
  const release = () => { dragging = false; };
  canvas.addEventListener('pointerup', release);
  canvas.addEventListener('pointercancel', release);
  canvas.addEventListener('pointerleave', () => hover(-1));
}
