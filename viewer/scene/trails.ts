// Trails and knots: one per OrbitState, drawn from the farthest head to the nearest.
import type { Renderer } from '../render/renderer.ts';
import { depthAlpha, project, type Projected } from './camera.ts';
import { complexityColor, complexityLevel, HOT } from './colour.ts';
import type { SceneCore } from './core.ts';
import { areaOfUnit, isHiddenUnit } from './tables.ts';
import { cxOf } from './cursor.ts';
import { focusFactor } from './focus.ts';
import { pushMark } from './marks.ts';
import { fadeOf, orbitPoint, orbitPoints, type OrbitState, type Point3 } from './orbit.ts';

export const TRAIL_POINTS = 65;
export const SAMPLE_EVERY = 4;
export const SAMPLE_COUNT = 17;
const LOG2_129 = Math.log2(129);
/** u^1.5 for u = j/64. */
const RAMP = Float64Array.from({ length: TRAIL_POINTS }, (_, j) => (j / 64) ** 1.5);

export function tailLength(k: number, firstTouch: number): number {
  return 0.6 + 2 * Math.min(1, Math.log2(1 + Math.max(0, k - 1 - firstTouch)) / LOG2_129);
}

export function trailThickness(tot: number | undefined): number {
  return 0.7 + Math.log2(1 + (tot ?? 1)) / 3.2;
}

export function knotRadius(cc: number | null, dist: number): number {
  return (2 + 3.4 * complexityLevel(cc ?? 0)) * dist;
}

export function haloRadius(cc: number | null, knot: number): number {
  return cc !== null && cc > 10 ? knot * 1.6 + 5 : 0;
}

/** Projects every OrbitState's head and orders units farthest first (stable on equal depth). */
export function sortByDepth(core: SceneCore, now: number): number[] {
  const point: Point3 = { x: 0, y: 0, z: 0 };
  const order = core.depthOrder;
  order.length = 0;
  for (const [u, orbit] of core.orbits) {
    let head = core.projectedHeads.get(u);
    if (!head) core.projectedHeads.set(u, (head = { x: 0, y: 0, d: 0 }));
    orbitPoint(orbit, orbit.theta, fadeOf(orbit, now), core.state.alive.get(u), point);
    project(core.view, point.x, point.y, point.z, head);
    order.push(u);
  }
  for (const u of core.projectedHeads.keys()) if (!core.orbits.has(u)) core.projectedHeads.delete(u);
  order.sort((a, b) => core.projectedHeads.get(b)!.d - core.projectedHeads.get(a)!.d);
  return order;
}

export function drawTrails(core: SceneCore, gpu: Renderer, now: number): void {
  core.knots.n = 0;
  const path = new Float64Array(TRAIL_POINTS * 3);
  const prev: Projected = { x: 0, y: 0, d: 0 };
  const next: Projected = { x: 0, y: 0, d: 0 };
  for (const u of sortByDepth(core, now)) {
    if (isHiddenUnit(core, u)) continue;
    const orbit = core.orbits.get(u)!;
    const g = fadeOf(orbit, now);
    drawTrail(core, gpu, u, orbit, g, path, prev, next);
    drawKnot(core, gpu, u, g);
  }
}

function drawTrail(
  core: SceneCore, gpu: Renderer, u: number, orbit: OrbitState, g: number, path: Float64Array, prev: Projected, next: Projected,
): void {
  const { view, state } = core;
  const area = areaOfUnit(core, u)!;
  const alive = state.alive.get(u);
  const alpha = focusFactor(core, u) * g;
  const span = tailLength(state.k, core.firstTouch[u] ?? -1) * g;
  const m = trailThickness(alive?.tot) * view.dist;
  const pulse = orbit.pulse > 0 && orbit.pulseColor !== null ? orbit.pulse * 0.9 : 0;
  let samples = core.samples.get(u);
  if (!samples) core.samples.set(u, (samples = new Float32Array(SAMPLE_COUNT * 3)));
  orbitPoints(orbit, orbit.theta - span, span / 64, TRAIL_POINTS, g, alive, path);
  for (let j = 0; j < TRAIL_POINTS; j++) {
    project(view, path[j * 3], path[j * 3 + 1], path[j * 3 + 2], next);
    if (j % SAMPLE_EVERY === 0) {
      const s = (j / SAMPLE_EVERY) * 3;
      samples[s] = next.x; samples[s + 1] = next.y; samples[s + 2] = next.d;
    }
    if (j > 0) {
      const a = RAMP[j] * alpha * depthAlpha(view, next.d);
      const half = (m * (0.25 + 0.75 * (j / 64))) / 2;
      gpu.capsule(prev.x, prev.y, next.x, next.y, half, area.rgb, a);
      if (pulse > 0) gpu.capsule(prev.x, prev.y, next.x, next.y, half, orbit.pulseColor!, Math.min(1, a * pulse));
    }
    prev.x = next.x; prev.y = next.y; prev.d = next.d;
  }
  let head = core.heads.get(u);
  if (!head) core.heads.set(u, (head = { x: 0, y: 0 }));
  head.x = next.x;
  head.y = next.y;
}

function drawKnot(core: SceneCore, gpu: Renderer, u: number, g: number): void {
  const head = core.heads.get(u)!;
  const alpha = focusFactor(core, u) * g;
  const cc = cxOf(core, u)?.max ?? null;
  const kr = knotRadius(cc, core.view.dist);
  const hr = haloRadius(cc, kr);
  if (hr > 0) {
    gpu.glow(head.x, head.y, hr, HOT, 0.95 * alpha);
    gpu.ellipse(head.x, head.y, 0.78 * hr, 0.78 * hr, HOT, 0.6 * alpha, 1.1);
  }
  const i = pushMark(core.knots);
  const d = core.knots.data;
  d[i] = u; d[i + 1] = head.x; d[i + 2] = head.y; d[i + 3] = kr; d[i + 4] = hr;
  gpu.ellipse(head.x, head.y, kr, kr, complexityColor(cc ?? 0), alpha);
  if (u === core.held) gpu.ellipse(head.x, head.y, kr + 7, kr + 7, areaOfUnit(core, u)!.rgb, 0.6, 1);
}
