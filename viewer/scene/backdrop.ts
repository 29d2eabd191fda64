// The backdrop: hour ring with labels, helix line, axis, end marks, and day ticks with labels.
import type { Renderer } from '../render/renderer.ts';
import type { TextLayer } from '../render/text-layer.ts';
import { heightAt, type AxisFit } from './axis-fit.ts';
import { BEAD_RING, beadScale } from './beads.ts';
import { labelSize, project, type Projected } from './camera.ts';
import type { SceneCore } from './core.ts';
import {
  commitHeight, helixFit, HELIX_COS, HELIX_PIECES, HELIX_RADIUS, HELIX_SIN, PER_TURN, RING_LABEL_RADIUS, RING_RADIUS,
} from './geometry.ts';

const point = (): Projected => ({ x: 0, y: 0, d: 0 });

export function drawBackdrop(core: SceneCore, gpu: Renderer, text: TextLayer): void {
  const fit = helixFit(core);
  drawHourRing(core, gpu, text, fit);
  drawHelix(core, gpu, fit);
  drawAxis(core, gpu, fit.height);
  drawDayTicks(core, gpu, text, fit);
}

export function hourWidth(count: number, total: number): number {
  return 0.7 + 3.3 * Math.min(1, count / total / 0.2);
}

/**
 * Angle of hour h on the ring: 0h on the far side, which the tilted view shows at the top, and the hours running
 * clockwise as seen on the stage (6h right, 12h near, 18h left), as the page's texts describe the ring.
 */
export const hourAngle = (h: number): number => Math.PI / 2 - (h / 24) * 2 * Math.PI;

function drawHourRing(core: SceneCore, gpu: Renderer, text: TextLayer, fit: AxisFit): void {
  const a = point();
  const b = point();
  const { view, theme } = core;
  const total = Math.max(1, core.hours.reduce((s, c) => s + (c || 0), 0));
  for (let h = 0; h < 24; h++) {
    const start = hourAngle(h);
    const end = hourAngle(h + 0.92);
    const half = hourWidth(core.hours[h] || 0, total) / 2;
    project(view, RING_RADIUS * Math.cos(start), 0, RING_RADIUS * Math.sin(start), a);
    for (let i = 1; i <= 4; i++) {
      const angle = start + ((end - start) * i) / 4;
      project(view, RING_RADIUS * Math.cos(angle), 0, RING_RADIUS * Math.sin(angle), b);
      gpu.capsule(a.x, a.y, b.x, b.y, half, theme.ink, 0.45);
      a.x = b.x; a.y = b.y;
    }
  }
  if (view.dist >= 3) return;
  const size = labelSize(10 * view.scale);
  const side = columnSide(core, fit);
  for (const h of [0, 6, 12, 18]) {
    const angle = hourAngle(h);
    project(view, RING_LABEL_RADIUS * Math.cos(angle), 0, RING_LABEL_RADIUS * Math.sin(angle), a);
    // On a tall helix the labels in front of and behind the axis would sit on the beads: beside the column instead.
    if (side > 0 && Math.abs(a.x - axisX(core)) < side) text.label(`${h}h`, axisX(core) + side, a.y, size, theme.ink, 0.55, 'left', 'middle');
    else text.label(`${h}h`, a.x, a.y, size, theme.ink, 0.55, 'center', 'middle');
  }
}

const axisX = (core: SceneCore): number => core.view.width / 2 + core.view.tx;

/** Clear space between the bead column and a label beside it, in pixels. */
const LABEL_GAP = 4;

/**
 * How far right of the axis a label clears the bead column: the helix, the widest bead drawn so far and its ring,
 * in pixels; 0 while the helix is short.
 */
function columnSide(core: SceneCore, fit: AxisFit): number {
  if (!fit.compressed || core.state.k === 0) return 0;
  const widest = core.widestRx[core.state.k - 1] * beadScale(core);
  return HELIX_RADIUS * core.view.scale + widest + BEAD_RING + LABEL_GAP;
}

function drawHelix(core: SceneCore, gpu: Renderer, fit: AxisFit): void {
  const { view, theme, state } = core;
  if (state.k <= 1) return;
  const a = point();
  const b = point();
  const m = HELIX_PIECES;
  const turn = PER_TURN * m;
  project(view, HELIX_RADIUS, commitHeight(core, 0, fit), 0, a);
  for (let n = 1; n < state.k; n++) {
    const y0 = commitHeight(core, n - 1, fit);
    const y1 = commitHeight(core, n, fit);
    const base = ((n - 1) % PER_TURN) * m;
    for (let i = 1; i <= m; i++) {
      const j = (base + i) % turn;
      project(view, HELIX_RADIUS * HELIX_COS[j], y0 + ((y1 - y0) * i) / m, HELIX_RADIUS * HELIX_SIN[j], b);
      gpu.capsule(a.x, a.y, b.x, b.y, 0.45, theme.ink, 0.26);
      a.x = b.x; a.y = b.y;
    }
  }
}

function drawAxis(core: SceneCore, gpu: Renderer, H: number): void {
  const a = point();
  const b = point();
  const { view, theme } = core;
  const L = Math.max(24, H / 2 + 12);
  project(view, 0, -L, 0, a);
  project(view, 0, L, 0, b);
  gpu.capsule(a.x, a.y, b.x, b.y, 0.35, theme.ink, 0.14, true);
  for (const sign of [1, -1]) {
    project(view, 0, sign * (L + 8), 0, a);
    const baseY = a.y + 2 * sign;
    const tipY = a.y - 5 * sign;
    gpu.capsule(a.x - 3, baseY, a.x, tipY, 0.9, theme.ink, 0.5, true);
    gpu.capsule(a.x + 3, baseY, a.x, tipY, 0.9, theme.ink, 0.5, true);
  }
}

function drawDayTicks(core: SceneCore, gpu: Renderer, text: TextLayer, fit: AxisFit): void {
  const a = point();
  const { view, theme, state } = core;
  const top = state.k > 0 ? core.axis[state.k - 1] : 0;
  const size = labelSize(9 * view.scale);
  let lastLabelY = -Infinity;
  const gap = Math.max(14, columnSide(core, fit));
  for (const tick of core.ticks) {
    if (tick.s > top) break;
    project(view, 0, heightAt(fit, tick.s), 0, a);
    gpu.capsule(a.x - 5, a.y, a.x + 5, a.y, 0.5, theme.ink, 0.24, true);
    if (view.dist > 0.55 && Math.abs(a.y - lastLabelY) >= 13) {
      text.label(tick.label, a.x + gap, a.y, size, theme.ink, 0.42, 'left', 'middle');
      lastLabelY = a.y;
    }
  }
}
