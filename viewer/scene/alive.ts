// Which units are alive after the first k commits, and how each was measured then.
import type { Commit } from '../../data/document/types.ts';
import { AliveTracker } from './alive-tracker.ts';
import type { AliveInfo } from './types.ts';

function maxUnit(commits: readonly Commit[], k: number): number {
  let max = -1;
  for (let n = 0; n < k; n++) for (const c of commits[n].changes) if (c[0] > max) max = c[0];
  return max;
}

/** The alive map after the first k commits, in the order the units came alive. */
export function aliveAt(commits: readonly Commit[], k: number, unitCount = maxUnit(commits, k) + 1): Map<number, AliveInfo> {
  return new AliveTracker(commits, unitCount).at(k);
}
