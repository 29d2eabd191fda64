// Which units are alive after the first k commits, and how each was measured then.
import type { Commit } from '../../data/document/types.ts';

export interface AliveInfo {
  /** Lines after the latest change. */
  tot: number;
  /** Rework: decay-weighted mean deletion share of the last six changes that moved lines. */
  turb: number;
  /** Ripple: how scattered the latest touching commit was. */
  rip: number;
  /** Share of the last 20 commits that touched the unit. */
  rate: number;
}

const SHARES = 6;
const RATE_WINDOW = 20;

function maxUnit(commits: readonly Commit[], k: number): number {
  let max = -1;
  for (let n = 0; n < k; n++) for (const c of commits[n].changes) if (c[0] > max) max = c[0];
  return max;
}

function weightedShare(shares: Float64Array, base: number, count: number): number {
  if (count === 0) return 0;
  let sum = 0;
  let weights = 0;
  let w = 1;
  for (let j = count - 1; j >= 0; j--) {
    sum += shares[base + j] * w;
    weights += w;
    w *= 0.75;
  }
  return sum / weights;
}

export function aliveAt(commits: readonly Commit[], k: number, unitCount = maxUnit(commits, k) + 1): Map<number, AliveInfo> {
  const end = Math.min(k, commits.length);
  const touches = new Int32Array(unitCount);
  for (let n = Math.max(0, end - RATE_WINDOW); n < end; n++) for (const c of commits[n].changes) touches[c[0]]++;
  // Per unit: the last six deletion shares in order, its latest line count and ripple, and when it last came alive.
  const shares = new Float64Array(unitCount * SHARES);
  const count = new Int8Array(unitCount);
  const tot = new Float64Array(unitCount);
  const rip = new Float64Array(unitCount);
  const since = new Int32Array(unitCount).fill(-1);
  let seq = 0;
  for (let n = 0; n < end; n++) {
    const commit = commits[n];
    const ripple = Math.min(1, Math.max(0, (commit.hunks / Math.max(1, commit.files) - 1) / 4));
    for (const [u, added, deleted, lines] of commit.changes) {
      if (lines > 0) {
        const moved = added + deleted;
        if (moved > 0) {
          const base = u * SHARES;
          if (count[u] === SHARES) shares.copyWithin(base, base + 1, base + SHARES);
          else count[u]++;
          shares[base + count[u] - 1] = deleted / moved;
        }
        if (since[u] < 0) since[u] = seq++;
        tot[u] = lines;
        rip[u] = ripple;
      } else {
        since[u] = -1;
        count[u] = 0;
      }
    }
  }
  const order: number[] = [];
  for (let u = 0; u < unitCount; u++) if (since[u] >= 0) order.push(u);
  order.sort((a, b) => since[a] - since[b]);
  const alive = new Map<number, AliveInfo>();
  for (const u of order) {
    alive.set(u, { tot: tot[u], turb: weightedShare(shares, u * SHARES, count[u]), rip: rip[u], rate: touches[u] / RATE_WINDOW });
  }
  return alive;
}
