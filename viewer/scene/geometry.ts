// Where commits stand: heights on the helix and bead positions, in scene units.
import type { SceneState } from './types.ts';

/** What the helix's height depends on: the time axis and the cursor. */
export interface HelixSource {
  axis: Float64Array;
  state: Pick<SceneState, 'k'>;
}

export const HELIX_RADIUS = 13;
export const RING_RADIUS = 214;
export const RING_LABEL_RADIUS = 227;
/** Scene units of height per time axis unit. */
export const HEIGHT_SCALE = 240 / 1100;
export const PER_TURN = 12;

/** Height of the helix built so far. */
export function helixHeight(core: HelixSource): number {
  return core.state.k > 0 ? core.axis[core.state.k - 1] * HEIGHT_SCALE : 0;
}

/** y(n): the helix is centred on the origin, newest commit at +H/2. */
export const commitHeight = (core: HelixSource, n: number, H: number): number => core.axis[n] * HEIGHT_SCALE - H / 2;

export const beadAngle = (n: number): number => (n / PER_TURN) * 2 * Math.PI;

/** Pieces per helix step: max(2, ceil(|β(n) − β(n − 1)| × 6)), the same for every step. */
export const HELIX_PIECES = Math.max(2, Math.ceil(((2 * Math.PI) / PER_TURN) * 6));

/** cos and sin of every helix piece's angle over one turn, so the hot loops need no trigonometry. */
export const HELIX_COS = Float64Array.from({ length: PER_TURN * HELIX_PIECES }, (_, j) => Math.cos((j / (PER_TURN * HELIX_PIECES)) * 2 * Math.PI));
export const HELIX_SIN = Float64Array.from({ length: PER_TURN * HELIX_PIECES }, (_, j) => Math.sin((j / (PER_TURN * HELIX_PIECES)) * 2 * Math.PI));
