// How the time axis is laid along the helix: at full scale while the history is short, and past a cap with the
// recent turns kept at full scale beside the orbits and the older history compressed uniformly below them, so the
// newest bead and the orbits stay on the stage together at any history length.

/** Scene units of height per time axis unit, at full scale. */
export const HEIGHT_SCALE = 240 / 1100;
/** Up to this many time axis units (240 scene units, a little over the tallest corpus helix) nothing is compressed. */
export const FULL_AXIS = 1100;
/** Past the cap, the newest this many axis units keep the full scale: the upper half of the helix. */
export const RECENT_AXIS = 550;

export interface AxisFit {
  /** Axis position of the newest applied commit, a(k − 1), or 0. */
  top: number;
  /** Height of the helix in scene units: at most FULL_AXIS × HEIGHT_SCALE. */
  height: number;
  /** Axis position where full scale begins; below it, heights grow by `older` per axis unit. */
  knee: number;
  older: number;
  /** Whether the older history is compressed. */
  compressed: boolean;
}

export const newAxisFit = (): AxisFit => ({ top: 0, height: 0, knee: 0, older: HEIGHT_SCALE, compressed: false });

/** Fits a helix whose newest commit stands at axis position top; writes into out. */
export function fitAxis(top: number, out: AxisFit): AxisFit {
  out.top = top;
  out.compressed = top > FULL_AXIS;
  if (!out.compressed) {
    out.height = top * HEIGHT_SCALE;
    out.knee = 0;
    out.older = HEIGHT_SCALE;
    return out;
  }
  out.height = FULL_AXIS * HEIGHT_SCALE;
  out.knee = top - RECENT_AXIS;
  out.older = ((FULL_AXIS - RECENT_AXIS) * HEIGHT_SCALE) / out.knee;
  return out;
}

/** Scene height of axis position s: the helix is centred on the origin, the newest commit at +height/2. */
export function heightAt(fit: AxisFit, s: number): number {
  if (s >= fit.knee) return (s - fit.top) * HEIGHT_SCALE + fit.height / 2;
  return s * fit.older - fit.height / 2;
}
