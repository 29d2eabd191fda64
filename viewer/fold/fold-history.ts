// Rewrites a document's per-unit history in terms of orbits: line counts that run as the sum of the present
// files of each orbit, and one complexity triple per orbit.
import type { ChangeEntry, ComplexitySnapshot, ComplexityTriple, FoldableCommit } from './folding-types.ts';

/** Copies each commit with its changes regrouped by orbit, in order of each orbit's first entry. */
export function foldCommits<C extends FoldableCommit>(commits: readonly C[], orbitOf: readonly number[], orbitCount: number): C[] {
  const lastLines = new Array<number>(orbitOf.length).fill(0);
  const totals = new Array<number>(orbitCount).fill(0);
  return commits.map((commit) => {
    const sums = new Map<number, [added: number, deleted: number]>();
    for (const [unit, added, deleted, lines] of commit.changes) {
      const orbit = orbitOf[unit];
      if (orbit === undefined || orbit < 0) continue;
      totals[orbit] += lines - lastLines[unit];
      lastLines[unit] = lines;
      const sum = sums.get(orbit);
      if (sum) {
        sum[0] += added;
        sum[1] += deleted;
      } else sums.set(orbit, [added, deleted]);
    }
    const changes: ChangeEntry[] = [...sums].map(([orbit, [added, deleted]]) =>
      [orbit, added, deleted, Math.max(0, Math.round(totals[orbit]))]);
    return { ...commit, changes };
  });
}

/** Per orbit: the largest peak, the sum of long functions and the mean of the units' means to one decimal. */
export function foldComplexity(snapshots: readonly ComplexitySnapshot[], orbitOf: readonly number[]): ComplexitySnapshot[] {
  return snapshots.map((snapshot) => {
    const groups = new Map<number, { max: number; meanSum: number; long: number; n: number }>();
    for (const [key, [max, mean, long]] of Object.entries(snapshot ?? {})) {
      const orbit = orbitOf[Number(key)];
      if (orbit === undefined || orbit < 0) continue;
      const group = groups.get(orbit);
      if (group) {
        group.max = Math.max(group.max, max);
        group.meanSum += mean;
        group.long += long;
        group.n += 1;
      } else groups.set(orbit, { max, meanSum: mean, long, n: 1 });
    }
    const folded: Record<string, ComplexityTriple> = {};
    for (const [orbit, group] of groups) {
      folded[orbit] = [group.max, Math.round((group.meanSum / group.n) * 10) / 10, group.long];
    }
    return folded;
  });
}
