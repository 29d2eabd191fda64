// How much of what a commit added the commits before the cursor rewrote.
import type { MeasurementDocument } from './types.ts';

export function rewrittenShare(doc: { correction?: MeasurementDocument['correction'] }, commit: number, k: number): number {
  const added = doc.correction?.added_by_commit?.[commit];
  const rewrites = doc.correction?.rewritten_by?.[commit];
  if (!added || !rewrites) return 0;
  let sum = 0;
  for (const [later, lines] of rewrites) {
    if (later < k) sum += lines;
  }
  return Math.min(1, sum / added);
}

/** Every commit's share at cursor k at once: one pass over the rewrite lists. */
export function rewrittenShares(doc: { correction?: MeasurementDocument['correction'] }, k: number, out: Float32Array): Float32Array {
  out.fill(0);
  const addedBy = doc.correction?.added_by_commit;
  const rewrittenBy = doc.correction?.rewritten_by;
  if (!addedBy || !rewrittenBy) return out;
  const n = Math.min(k, out.length, rewrittenBy.length);
  for (let i = 0; i < n; i++) {
    const added = addedBy[i];
    const rewrites = rewrittenBy[i];
    if (!added || !rewrites) continue;
    let sum = 0;
    for (const [later, lines] of rewrites) {
      if (later < k) sum += lines;
    }
    out[i] = Math.min(1, sum / added);
  }
  return out;
}
