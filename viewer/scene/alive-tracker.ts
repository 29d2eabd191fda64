// Which units are alive after the first k commits, kept from one cursor position to the next: a move forward
// applies only the commits in between, a move back starts again from the nearest saved position, so a cursor
// move costs about the commits it crosses rather than the whole history before it.
import type { Commit } from '../../data/document/types.ts';
import type { AliveInfo } from './types.ts';

const SHARES = 6;
const RATE_WINDOW = 20;
/** Commits between saved positions. */
const EVERY = 256;

interface Tables {
  /** Per unit: its last six deletion shares in order. */
  shares: Float64Array;
  count: Int8Array;
  tot: Float64Array;
  rip: Float64Array;
  /** Whether the unit has lines. */
  alive: Uint8Array;
  /** The alive units in the order they came alive. */
  order: number[];
  n: number;
}

const emptyTables = (units: number): Tables => ({
  shares: new Float64Array(units * SHARES), count: new Int8Array(units), tot: new Float64Array(units),
  rip: new Float64Array(units), alive: new Uint8Array(units), order: [], n: 0,
});

const copyTables = (t: Tables): Tables => ({
  shares: t.shares.slice(), count: t.count.slice(), tot: t.tot.slice(), rip: t.rip.slice(), alive: t.alive.slice(),
  order: t.order.slice(), n: t.n,
});

function restore(into: Tables, from: Tables): void {
  into.shares.set(from.shares);
  into.count.set(from.count);
  into.tot.set(from.tot);
  into.rip.set(from.rip);
  into.alive.set(from.alive);
  into.order = from.order.slice();
  into.n = from.n;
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

/** Applies commit t.n, exactly as aliveAt's walk does. */
function apply(t: Tables, commit: Commit): void {
  const ripple = Math.min(1, Math.max(0, (commit.hunks / Math.max(1, commit.files) - 1) / 4));
  for (const [u, added, deleted, lines] of commit.changes) {
    // Units past the count given are not tracked.
    if (u >= t.alive.length) continue;
    if (lines > 0) {
      const moved = added + deleted;
      if (moved > 0) {
        const base = u * SHARES;
        if (t.count[u] === SHARES) t.shares.copyWithin(base, base + 1, base + SHARES);
        else t.count[u]++;
        t.shares[base + t.count[u] - 1] = deleted / moved;
      }
      if (!t.alive[u]) {
        t.alive[u] = 1;
        t.order.push(u);
      }
      t.tot[u] = lines;
      t.rip[u] = ripple;
    } else {
      if (t.alive[u]) {
        t.alive[u] = 0;
        t.order.splice(t.order.indexOf(u), 1);
      }
      t.count[u] = 0;
    }
  }
  t.n++;
}

export class AliveTracker {
  readonly #commits: readonly Commit[];
  readonly #tables: Tables;
  /** Saved tables after 0, EVERY, 2·EVERY, … commits. */
  readonly #saved: Tables[] = [];
  /** Per unit, its changes in the commits the rate counts; zero between moves. */
  readonly #touches: Int32Array;

  constructor(commits: readonly Commit[], unitCount: number) {
    this.#commits = commits;
    this.#tables = emptyTables(unitCount);
    this.#touches = new Int32Array(unitCount);
    this.#saved.push(copyTables(this.#tables));
  }

  /** The alive map after the first k commits, in the order the units came alive. */
  at(k: number): Map<number, AliveInfo> {
    const end = Math.max(0, Math.min(k, this.#commits.length));
    const t = this.#tables;
    const nearest = this.#saved[Math.min(this.#saved.length - 1, Math.floor(end / EVERY))];
    if (end < t.n || nearest.n > t.n) restore(t, nearest);
    while (t.n < end) {
      apply(t, this.#commits[t.n]);
      if (t.n % EVERY === 0 && t.n / EVERY === this.#saved.length) this.#saved.push(copyTables(t));
    }
    return this.#map(end);
  }

  #map(end: number): Map<number, AliveInfo> {
    const t = this.#tables;
    const touches = this.#touches;
    const from = Math.max(0, end - RATE_WINDOW);
    for (let n = from; n < end; n++) for (const c of this.#commits[n].changes) touches[c[0]]++;
    const alive = new Map<number, AliveInfo>();
    for (const u of t.order) {
      alive.set(u, { tot: t.tot[u], turb: weightedShare(t.shares, u * SHARES, t.count[u]), rip: t.rip[u], rate: touches[u] / RATE_WINDOW });
    }
    for (let n = from; n < end; n++) for (const c of this.#commits[n].changes) touches[c[0]] = 0;
    return alive;
  }
}
