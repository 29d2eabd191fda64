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

/**
 * Every commit's share at the cursor, kept as the cursor moves: a move applies only the rewrites made by the
 * commits it passes, or counts again from the first commit when that is less work, so a playback step costs
 * the rewrites of one commit however long the history.
 */
export class RewrittenShares {
  /** Commit i's share at the cursor; 0 from the cursor on. */
  readonly shares: Float32Array;
  readonly #added: readonly number[];
  readonly #sums: Float64Array;
  // The rewrites commit j made: of commit #of[p], #lines[p] lines, for p from #at[j] to #at[j + 1].
  readonly #at: Int32Array;
  readonly #of: Int32Array;
  readonly #lines: Float64Array;
  #k = 0;

  constructor(doc: { correction?: MeasurementDocument['correction'] }, n: number) {
    this.shares = new Float32Array(n);
    this.#sums = new Float64Array(n);
    this.#added = doc.correction?.added_by_commit ?? [];
    const rewrittenBy = doc.correction?.added_by_commit ? doc.correction.rewritten_by ?? [] : [];
    const within = (i: number, later: number) => i < n && later >= 0 && later < n;
    this.#at = new Int32Array(n + 1);
    rewrittenBy.forEach((rewrites, i) => { for (const [later] of rewrites ?? []) if (within(i, later)) this.#at[later + 1]++; });
    for (let j = 0; j < n; j++) this.#at[j + 1] += this.#at[j];
    this.#of = new Int32Array(this.#at[n]);
    this.#lines = new Float64Array(this.#at[n]);
    const fill = this.#at.slice(0, n);
    rewrittenBy.forEach((rewrites, i) => {
      for (const [later, lines] of rewrites ?? []) {
        if (!within(i, later)) continue;
        const p = fill[later]++;
        this.#of[p] = i;
        this.#lines[p] = lines;
      }
    });
  }

  moveTo(cursor: number): Float32Array {
    const k = Math.max(0, Math.min(this.shares.length, cursor));
    const from = this.#k;
    if (k === from) return this.shares;
    if (Math.abs(k - from) > k) {
      this.#sums.fill(0);
      this.shares.fill(0);
      this.#k = k;
      for (let j = 0; j < k; j++) this.#pass(j, 1);
      for (let i = 0; i < k; i++) this.#show(i);
      return this.shares;
    }
    this.#k = k;
    if (k > from) {
      for (let j = from; j < k; j++) this.#pass(j, 1);
      for (let i = from; i < k; i++) this.#show(i);
    } else {
      for (let j = k; j < from; j++) this.#pass(j, -1);
      this.shares.fill(0, k, from);
    }
    return this.shares;
  }

  /** Adds (sign 1) or takes back (−1) the rewrites commit j made. */
  #pass(j: number, sign: number): void {
    for (let p = this.#at[j]; p < this.#at[j + 1]; p++) {
      const i = this.#of[p];
      this.#sums[i] += sign * this.#lines[p];
      this.#show(i);
    }
  }

  #show(i: number): void {
    const added = this.#added[i];
    this.shares[i] = i < this.#k && added ? Math.min(1, this.#sums[i] / added) : 0;
  }
}
