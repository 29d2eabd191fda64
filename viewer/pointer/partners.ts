// Co-change partners: the units most often changed in the same commits as the held one, up to the cursor.
import type { ChangeEntry } from '../../data/document/types.ts';
import type { Partner } from '../scene/types.ts';

export const MAX_PARTNERS = 6;

export type { Partner };

/** Counts shared commits 0 … k − 1, keeps the units that pass keep, most shared first (ties: first met). */
export function coChangePartners(
  commits: readonly { changes: readonly ChangeEntry[] }[], unit: number, k: number, keep: (unit: number) => boolean,
): Partner[] {
  const counts = new Map<number, number>();
  const end = Math.min(k, commits.length);
  for (let n = 0; n < end; n++) {
    const changes = commits[n].changes;
    if (!changes.some((change) => change[0] === unit)) continue;
    for (const [other] of changes) {
      if (other !== unit) counts.set(other, (counts.get(other) ?? 0) + 1);
    }
  }
  return [...counts]
    .filter(([other]) => keep(other))
    .sort((a, b) => b[1] - a[1])
    .slice(0, MAX_PARTNERS)
    .map(([other, times]) => ({ unit: other, times }));
}

/**
 * The partner list of the held unit, counted again only when the unit, the cursor or the hidden areas change.
 * The scene replaces its set of hidden areas whenever they change, so the set itself is the key.
 */
export class PartnerCache {
  #unit: number | null = null;
  #k = -1;
  #hidden: ReadonlySet<string> | null = null;
  #list: Partner[] = [];

  of(
    commits: readonly { changes: readonly ChangeEntry[] }[], unit: number, k: number, hidden: ReadonlySet<string>,
    keep: (unit: number) => boolean,
  ): Partner[] {
    if (unit !== this.#unit || k !== this.#k || hidden !== this.#hidden) {
      this.#list = coChangePartners(commits, unit, k, keep);
      [this.#unit, this.#k, this.#hidden] = [unit, k, hidden];
    }
    return this.#list;
  }

  clear(): void {
    this.#unit = null;
    this.#list = [];
  }
}
