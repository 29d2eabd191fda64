// Distance from the pointer to a trail, over the 17 stored samples (16 segments) rather than every drawn point.

/** Flat (x, y, depth) triples along a trail, tail first. */
export type TrailSamples = ArrayLike<number>;

export interface TrailHit {
  /** Squared distance in stage pixels to the nearest segment. */
  d2: number;
  /** Mean depth of that segment's two samples. */
  depth: number;
}

/** Writes the trail's distance and depth into out; d2 is Infinity for a trail of fewer than two samples. */
export function hitTrail(samples: TrailSamples, px: number, py: number, out: TrailHit): TrailHit {
  out.d2 = Infinity;
  out.depth = 0;
  for (let i = 3; i + 2 < samples.length; i += 3) {
    const d2 = segmentDistance2(px, py, samples[i - 3], samples[i - 2], samples[i], samples[i + 1]);
    if (d2 < out.d2) {
      out.d2 = d2;
      out.depth = (samples[i - 1] + samples[i + 2]) / 2;
    }
  }
  return out;
}

/** Squared distance from a point to the nearest point of a segment, its ends included. */
export function segmentDistance2(px: number, py: number, x0: number, y0: number, x1: number, y1: number): number {
  const sx = x1 - x0;
  const sy = y1 - y0;
  const len2 = sx * sx + sy * sy;
  const t = len2 > 0 ? Math.min(1, Math.max(0, ((px - x0) * sx + (py - y0) * sy) / len2)) : 0;
  const dx = px - (x0 + t * sx);
  const dy = py - (y0 + t * sy);
  return dx * dx + dy * dy;
}
