// What the stage remembers about pointers between events and frames: the gesture under way, and the
// pointer position, the hold and the pin, which the scene keeps in its own state record.

import type { Camera } from '../scene/camera.ts';

export type GestureMode = 'none' | 'orbit' | 'pan' | 'pinch';

export interface Point {
  x: number;
  y: number;
}

/** The camera fields that gestures move: all of the scene's camera. */
export type GestureCamera = Camera;

export interface ClickCandidate extends Point {
  time: number;
  /**
   * The unit held when the pointer went down. The gesture releases the hold for its duration, so a click
   * pins the trail it started on.
   */
  held: number | null;
}

/** Gesture memory: kept by the pointer module between events. */
export interface GestureState {
  /** Active pointers by id, at their last client position. */
  active: Map<number, Point>;
  mode: GestureMode;
  pinchDistance: number;
  pinchMidpoint: Point;
  /** Where and when the only active pointer went down. */
  click: ClickCandidate | null;
  /** The pointer position at which the hold was last confirmed; any movement clears it. */
  confirmed: Point | null;
}

/** The hold as the scene keeps it; the scene's own state record has these fields. */
export interface HoldState {
  /** Relative to the stage's top left corner, in CSS pixels; null when not over the stage. */
  pointer: Point | null;
  held: number | null;
  pinned: number | null;
  lastReported: number | null;
}

export function createGestureState(): GestureState {
  return { active: new Map(), mode: 'none', pinchDistance: 0, pinchMidpoint: { x: 0, y: 0 }, click: null, confirmed: null };
}

export function createHoldState(): HoldState {
  return { pointer: null, held: null, pinned: null, lastReported: null };
}
