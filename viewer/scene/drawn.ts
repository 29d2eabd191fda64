// What the last frame drew, kept for the pointer's hit tests, the held card's anchor and marksOf.
import type { Projected } from './camera.ts';
import { BEAD_WIDTH, KNOT_WIDTH, newMarkList, type MarkList } from './marks.ts';

export interface DrawnFrame {
  /** Per unit: 17 samples (x, y, d) of its trail as last drawn. */
  samples: Map<number, Float32Array>;
  /** Per unit: where its trail head was last drawn. */
  heads: Map<number, { x: number; y: number }>;
  /** Per OrbitState, this frame: its projected head (drawn or not), for depth order and partner arcs. */
  projectedHeads: Map<number, Projected>;
  /** Units of this frame's OrbitStates, farthest head first. */
  depthOrder: number[];
  knots: MarkList;
  beads: MarkList;
}

export const newDrawnFrame = (): DrawnFrame => ({
  samples: new Map(),
  heads: new Map(),
  projectedHeads: new Map(),
  depthOrder: [],
  knots: newMarkList(KNOT_WIDTH),
  beads: newMarkList(BEAD_WIDTH),
});

/** Forgets every drawn trail, as when the document is swapped. */
export function clearDrawn(drawn: DrawnFrame): void {
  drawn.samples.clear();
  drawn.heads.clear();
  drawn.projectedHeads.clear();
}
