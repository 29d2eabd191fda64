// Where commits stand: heights on the helix and bead positions, in scene units.
import { fitAxis, heightAt, newAxisFit, type AxisFit } from './axis-fit.ts';
import type { SceneState } from './types.ts';

/** What the helix's height depends on: the time axis and the cursor. */
export interface HelixSource {
  axis: Float64Array;
  state: Pick<SceneState, 'k'>;
}

export { HEIGHT_SCALE } from './axis-fit.ts';

export const HELIX_RADIUS = 13;
export const RING_RADIUS = 214;
export const RING_LABEL_RADIUS = 227;
export const PER_TURN = 12;

const fit = newAxisFit();

/** The helix built so far, as fitted to the stage; the record is shared and refitted on every call. */
export function helixFit(core: HelixSource): AxisFit {
  return fitAxis(core.state.k > 0 ? core.axis[core.state.k - 1] : 0, fit);
}

/** Height of the helix built so far. */
export const helixHeight = (core: HelixSource): number => helixFit(core).height;

/** y(n): the helix is centred on the origin, newest commit at the top. */
export const commitHeight = (core: HelixSource, n: number, f: AxisFit): number => heightAt(f, core.axis[n]);

export const beadAngle = (n: number): number => (n / PER_TURN) * 2 * Math.PI;

/** Pieces per helix step: max(2, ceil(|β(n) − β(n − 1)| × 6)), the same for every step. */
export const HELIX_PIECES = Math.max(2, Math.ceil(((2 * Math.PI) / PER_TURN) * 6));

/** cos and sin of every helix piece's angle over one turn, so the hot loops need no trigonometry. */
export const HELIX_COS = Float64Array.from({ length: PER_TURN * HELIX_PIECES }, (_, j) => Math.cos((j / (PER_TURN * HELIX_PIECES)) * 2 * Math.PI));
export const HELIX_SIN = Float64Array.from({ length: PER_TURN * HELIX_PIECES }, (_, j) => Math.sin((j / (PER_TURN * HELIX_PIECES)) * 2 * Math.PI));
