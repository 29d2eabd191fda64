// Turning, panning and zooming the camera with pointers and the wheel, and telling clicks from drags.
// Plain functions over the pointer state, so the rules hold whatever delivers the events.
import { MAX_DIST, MIN_DIST } from '../scene/camera.ts';
import type { ClickCandidate, GestureCamera, GestureState, HoldState, Point } from './pointer-state.ts';

export const MAX_PITCH = 1.45;
const YAW_PER_PIXEL = 0.006;
const PITCH_PER_PIXEL = 0.005;
const CLICK_PIXELS = 5;
const CLICK_MS = 600;
const WHEEL_RATE = 0.0012;

export interface PointerInput {
  id: number;
  /** Client coordinates. */
  x: number;
  y: number;
  /** Milliseconds on the page's monotonic clock. */
  time: number;
  secondary: boolean;
  shift: boolean;
}

/** The stage's box in client coordinates. */
export interface StageBox {
  left: number;
  top: number;
  width: number;
  height: number;
}

const clamp = (v: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, v));

export function pointerDown(
  state: GestureState, hold: Pick<HoldState, 'held'>, camera: GestureCamera, input: PointerInput,
): void {
  state.active.set(input.id, { x: input.x, y: input.y });
  if (state.active.size === 1) state.click = { x: input.x, y: input.y, time: input.time, held: hold.held };
  camera.spin = false;
  if (state.active.size === 1) state.mode = input.secondary || input.shift ? 'pan' : 'orbit';
  else if (state.active.size === 2) {
    state.mode = 'pinch';
    const [a, b] = state.active.values();
    state.pinchDistance = distance(a, b);
    state.pinchMidpoint = midpoint(a, b);
  } else state.mode = 'none';
}

export function pointerMove(
  state: GestureState, hold: Pick<HoldState, 'pointer'>, camera: GestureCamera, input: PointerInput, box: StageBox,
): void {
  hold.pointer = { x: input.x - box.left, y: input.y - box.top };
  state.confirmed = null;
  const last = state.active.get(input.id);
  if (!last) return;
  const dx = input.x - last.x;
  const dy = input.y - last.y;
  state.active.set(input.id, { x: input.x, y: input.y });
  if (state.mode === 'pinch' && state.active.size === 2) pinchMove(state, camera, box);
  else if (state.mode === 'pan') {
    camera.tx += dx;
    camera.ty += dy;
  } else if (state.mode === 'orbit') {
    camera.yaw += YAW_PER_PIXEL * dx;
    camera.pitch = clamp(camera.pitch - PITCH_PER_PIXEL * dy, -MAX_PITCH, MAX_PITCH);
  }
}

function pinchMove(state: GestureState, camera: GestureCamera, box: StageBox): void {
  const [a, b] = state.active.values();
  const d = distance(a, b);
  const m = midpoint(a, b);
  if (state.pinchDistance > 0 && d > 0) zoomAbout(camera, d / state.pinchDistance, m, box);
  camera.tx += m.x - state.pinchMidpoint.x;
  camera.ty += m.y - state.pinchMidpoint.y;
  state.pinchDistance = d;
  state.pinchMidpoint = m;
}

/** Ends a pointer; the click candidate when it was a click: the only pointer, up near where and soon after it went down. */
export function pointerUp(state: GestureState, input: PointerInput): ClickCandidate | null {
  const down = state.click;
  const clicked = down !== null && state.active.size === 1 && state.active.has(input.id)
    && Math.hypot(input.x - down.x, input.y - down.y) < CLICK_PIXELS && input.time - down.time < CLICK_MS;
  state.click = null;
  state.active.delete(input.id);
  if (state.active.size === 0 || state.mode === 'pinch') state.mode = 'none';
  return clicked ? down : null;
}

export function pointerCancel(state: GestureState): void {
  state.click = null;
  state.active.clear();
  state.mode = 'none';
}

export function pointerLeave(hold: Pick<HoldState, 'pointer'>): void {
  hold.pointer = null;
}

/** A click pins the unit held when it began, or unpins the pinned one wherever it lands. */
export function clickPin(hold: Pick<HoldState, 'pinned'>, click: ClickCandidate): void {
  hold.pinned = hold.pinned === null ? click.held : null;
}

export function wheelZoom(camera: GestureCamera, deltaY: number, at: Point, box: StageBox): void {
  zoomAbout(camera, Math.exp(-WHEEL_RATE * deltaY), at, box);
}

/** Zooms keeping the scene under a client position in place (up to perspective). */
export function zoomAbout(camera: GestureCamera, factor: number, at: Point, box: StageBox): void {
  const a = at.x - (box.left + box.width / 2 + camera.tx);
  const b = at.y - (box.top + box.height / 2 + camera.ty);
  const before = camera.dist;
  camera.dist = clamp(camera.dist * factor, MIN_DIST, MAX_DIST);
  const c = camera.dist / before;
  camera.tx -= a * (c - 1);
  camera.ty -= b * (c - 1);
}

function distance(a: Point, b: Point): number {
  return Math.hypot(a.x - b.x, a.y - b.y);
}

function midpoint(a: Point, b: Point): Point {
  return { x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 };
}
