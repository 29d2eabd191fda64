// Where commits stand: heights on the helix and bead positions, in scene units.
import type { SceneCore } from './core.ts';

export const HELIX_RADIUS = 13;
export const RING_RADIUS = 214;
export const RING_LABEL_RADIUS = 227;
/** Scene units of height per time axis unit. */
export const HEIGHT_SCALE = 240 / 1100;
export const PER_TURN = 12;

/** Height of the helix built so far. */
export function helixHeight(core: SceneCore): number {
  return core.state.k > 0 ? core.axis[core.state.k - 1] * HEIGHT_SCALE : 0;
}

/** y(n): the helix is centred on the origin, newest commit at +H/2. */
export const commitHeight = (core: SceneCore, n: number, H: number): number => core.axis[n] * HEIGHT_SCALE - H / 2;

export const beadAngle = (n: number): number => (n / PER_TURN) * 2 * Math.PI;
