// What the stage remembers about pointers between events and frames: gestures, the pointer position,
// the hold and the pin. The scene owns one record; handlers and the frame's hover resolution share it.

export type GestureMode = 'none' | 'orbit' | 'pan' | 'pinch';

export interface Point {
  x: number;
  y: number;
}

/** The camera fields that gestures move. */
export interface GestureCamera {
  yaw: number;
  pitch: number;
  dist: number;
  tx: number;
  ty: number;
  spin: boolean;
}

export interface PointerState {
  /** Active pointers by id, at their last client position. */
  active: Map<number, Point>;
  mode: GestureMode;
  pinchDistance: number;
  pinchMidpoint: Point;
  /** Where and when the only active pointer went down. */
  click: (Point & { time: number }) | null;
  /** Relative to the stage's top left corner, in CSS pixels; null when not over the stage. */
  position: Point | null;
  /** The position at which the hold was last confirmed; any movement clears it. */
  confirmed: Point | null;
  held: number | null;
  pinned: number | null;
  lastReported: number | null;
}

export function createPointerState(): PointerState {
  return {
    active: new Map(),
    mode: 'none',
    pinchDistance: 0,
    pinchMidpoint: { x: 0, y: 0 },
    click: null,
    position: null,
    confirmed: null,
    held: null,
    pinned: null,
    lastReported: null,
  };
}

/** Forgets the hold and the pin, as when the scene swaps in another document. */
export function forgetHold(state: PointerState): void {
  state.held = null;
  state.pinned = null;
  state.confirmed = null;
  state.lastReported = null;
}
