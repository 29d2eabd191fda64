// Rewrites a document's per-unit history in terms of orbits: line counts that run as the sum of the present
// files of each orbit, and one complexity triple per orbit.
import {
  ComplexityHistory, followChanges, historyOf, snapshotList,
} from '../../data/document/complexity-history.ts';
import type { ComplexityChange } from '../../data/document/types.ts';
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
  const history = historyOf(snapshots);
  if (history) return snapshotList(new ComplexityHistory(foldChanges(history, orbitOf)));
  return snapshots.map((snapshot) => {
    const groups = new Map<number, OrbitGroup>();
    for (const [key, triple] of Object.entries(snapshot ?? {})) {
      const orbit = orbitOf[Number(key)];
      if (orbit === undefined || orbit < 0) continue;
      let group = groups.get(orbit);
      if (!group) groups.set(orbit, (group = new OrbitGroup()));
      group.add(triple);
    }
    const folded: Record<string, ComplexityTriple> = {};
    for (const [orbit, group] of groups) folded[orbit] = group.triple()!;
    return folded;
  });
}

/** The folded snapshots as changes: each commit lists only the orbits whose units changed. */
function foldChanges(history: ComplexityHistory, orbitOf: readonly number[]): ComplexityChange[] {
  const groups = new Map<number, OrbitGroup>();
  const changes: Record<string, ComplexityTriple | null>[] = [];
  let touched = new Set<number>();
  followChanges(history, (key, before, after) => {
    const orbit = orbitOf[Number(key)];
    if (orbit === undefined || orbit < 0) return;
    let group = groups.get(orbit);
    if (!group) groups.set(orbit, (group = new OrbitGroup()));
    if (before) group.remove(before);
    if (after) group.add(after);
    touched.add(orbit);
  }, () => {
    const entry: Record<string, ComplexityTriple | null> = {};
    for (const orbit of touched) entry[orbit] = groups.get(orbit)!.triple();
    changes.push(entry);
    touched = new Set();
  });
  return changes;
}

/**
 * The units of one orbit in one snapshot, as units come and go: means summed in millionths so that taking a unit
 * away leaves exactly the sum of the rest, and peaks counted on a heap whose stale tops are dropped when read.
 */
class OrbitGroup {
  n = 0;
  #means = 0;
  #long = 0;
  #peaks = new Map<number, number>();
  #heap: number[] = [];

  add([max, mean, long]: ComplexityTriple): void {
    this.n += 1;
    this.#means += Math.round(mean * 1e6);
    this.#long += long;
    const count = this.#peaks.get(max) ?? 0;
    this.#peaks.set(max, count + 1);
    if (count === 0) push(this.#heap, max);
  }

  remove([max, mean, long]: ComplexityTriple): void {
    this.n -= 1;
    this.#means -= Math.round(mean * 1e6);
    this.#long -= long;
    const count = this.#peaks.get(max) ?? 0;
    if (count <= 1) this.#peaks.delete(max);
    else this.#peaks.set(max, count - 1);
  }

  triple(): ComplexityTriple | null {
    if (this.n === 0) return null;
    while (!this.#peaks.has(this.#heap[0])) pop(this.#heap);
    return [this.#heap[0], Math.round(this.#means / this.n / 1e5) / 10, this.#long];
  }
}

function push(heap: number[], value: number): void {
  let i = heap.push(value) - 1;
  while (i > 0) {
    const parent = (i - 1) >> 1;
    if (heap[parent] >= heap[i]) break;
    [heap[parent], heap[i]] = [heap[i], heap[parent]];
    i = parent;
  }
}

function pop(heap: number[]): void {
  const last = heap.pop()!;
  if (heap.length === 0) return;
  heap[0] = last;
  let i = 0;
  for (;;) {
    const l = 2 * i + 1;
    const r = l + 1;
    let top = i;
    if (l < heap.length && heap[l] > heap[top]) top = l;
    if (r < heap.length && heap[r] > heap[top]) top = r;
    if (top === i) return;
    [heap[top], heap[i]] = [heap[i], heap[top]];
    i = top;
  }
}
