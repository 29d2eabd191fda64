// Which units are alive after the first k commits, and how each was measured then.
import type { Commit } from '../../data/document/types.ts';
import { AliveTracker } from './alive-tracker.ts';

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

function maxUnit(commits: readonly Commit[], k: number): number {
  let max = -1;
  for (let n = 0; n < k; n++) for (const c of commits[n].changes) if (c[0] > max) max = c[0];
  return max;
}

/** The alive map after the first k commits, in the order the units came alive. */
export function aliveAt(commits: readonly Commit[], k: number, unitCount = maxUnit(commits, k) + 1): Map<number, AliveInfo> {
  return new AliveTracker(commits, unitCount).at(k);
}
