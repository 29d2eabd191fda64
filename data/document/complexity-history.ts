// Change-encoded complexity kept as what it is, a log of changes, with every commit's whole snapshot made when it
// is read. A document of many commits over many units would otherwise cost commits × units at load, however small
// its file: the snapshots read as plain frozen records all the same.
import type { ComplexityChange, ComplexitySnapshot, ComplexityTriple } from './types.ts';

interface KeyHistory {
  /** Commit numbers at which the key changed, ascending. */
  at: number[];
  /** Its triple from then on, or null when it left the snapshot. */
  value: (ComplexityTriple | null)[];
}

/** Snapshots made last: readers ask for the one at the cursor again and again. */
const MADE = 8;

export class ComplexityHistory {
  readonly #keys = new Map<string, KeyHistory>();
  readonly #made = new Map<number, ComplexitySnapshot>();

  constructor(readonly changes: readonly ComplexityChange[]) {
    changes.forEach((entry, i) => {
      for (const key in entry) {
        if (!Object.hasOwn(entry, key)) continue;
        let h = this.#keys.get(key);
        if (!h) this.#keys.set(key, (h = { at: [], value: [] }));
        if (h.at[h.at.length - 1] === i) h.value[h.value.length - 1] = entry[key];
        else {
          h.at.push(i);
          h.value.push(entry[key]);
        }
      }
    });
  }

  get length(): number {
    return this.changes.length;
  }

  /** The whole snapshot after commit i, as a fresh frozen record. */
  snapshot(i: number): ComplexitySnapshot {
    const hit = this.#made.get(i);
    if (hit) return hit;
    const out: Record<string, ComplexityTriple> = {};
    for (const [key, h] of this.#keys) {
      const value = valueAt(h, i);
      if (value) out[key] = value;
    }
    const snap = Object.freeze(out);
    if (this.#made.size >= MADE) this.#made.delete(this.#made.keys().next().value!);
    this.#made.set(i, snap);
    return snap;
  }

  /** One triple, without making the snapshot. */
  get(i: number, key: string): ComplexityTriple | undefined {
    const h = this.#keys.get(key);
    return h ? valueAt(h, i) ?? undefined : undefined;
  }
}

function valueAt(h: KeyHistory, i: number): ComplexityTriple | null {
  let lo = 0;
  let hi = h.at.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (h.at[mid] <= i) lo = mid + 1;
    else hi = mid;
  }
  return lo === 0 ? null : h.value[lo - 1];
}

const histories = new WeakMap<readonly ComplexitySnapshot[], ComplexityHistory>();

/** The history behind a list of snapshots made by snapshotList, for readers that can follow the changes instead. */
export const historyOf = (snaps: readonly ComplexitySnapshot[]): ComplexityHistory | undefined => histories.get(snaps);

/** A list whose entry i is the snapshot after commit i, made when it is read. */
export function snapshotList(history: ComplexityHistory): ComplexitySnapshot[] {
  const list: ComplexitySnapshot[] = [];
  for (let i = 0; i < history.length; i++) {
    Object.defineProperty(list, i, { enumerable: true, configurable: false, get: () => history.snapshot(i) });
  }
  histories.set(list, history);
  return list;
}

/**
 * Walks the snapshots in commit order, handing each changed key with its old and new triple to change, then
 * calling after with the commit number: linear in the changes rather than in the snapshots' sizes.
 */
export function followChanges(
  history: ComplexityHistory,
  change: (key: string, before: ComplexityTriple | undefined, after: ComplexityTriple | undefined) => void,
  after: (i: number) => void,
): void {
  const current = new Map<string, ComplexityTriple>();
  history.changes.forEach((entry, i) => {
    for (const key in entry) {
      if (!Object.hasOwn(entry, key)) continue;
      const before = current.get(key);
      const next = entry[key] ?? undefined;
      if (before === undefined && next === undefined) continue;
      if (next === undefined) current.delete(key);
      else current.set(key, next);
      change(key, before, next);
    }
    after(i);
  });
}
