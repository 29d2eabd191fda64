// The alive units of each area, largest first, carried from one cursor position to the next: a move re-places
// only the units whose size changed, came alive or left, so a step costs about the units its commit touched.
import type { AliveInfo } from '../../../viewer/index.ts';

/** Past this share of changed units a fresh sort is cheaper than moving them one by one. */
const RESORT_SHARE = 1 / 8;

export class UnitOrder {
  readonly #areaOf: (unit: number) => string;
  /** Each unit's lines as placed in its area's order. */
  readonly #tot = new Map<number, number>();
  readonly #areas = new Map<string, number[]>();

  constructor(areaOf: (unit: number) => string) {
    this.#areaOf = areaOf;
  }

  /** The area's alive units, largest first and, at equal size, by unit number. */
  units(area: string): readonly number[] {
    return this.#areas.get(area) ?? [];
  }

  update(alive: ReadonlyMap<number, AliveInfo>): void {
    const changed: number[] = [];
    for (const [unit, info] of alive) if (this.#tot.get(unit) !== info.tot) changed.push(unit);
    for (const unit of this.#tot.keys()) if (!alive.has(unit)) changed.push(unit);
    if (changed.length > Math.max(8, alive.size * RESORT_SHARE)) this.#resort(alive);
    else for (const unit of changed) this.#move(unit, alive.get(unit)?.tot);
  }

  #list(area: string): number[] {
    let list = this.#areas.get(area);
    if (!list) this.#areas.set(area, (list = []));
    return list;
  }

  /** Where unit, at tot lines, stands or would stand in list. */
  #place(list: readonly number[], unit: number, tot: number): number {
    let lo = 0;
    let hi = list.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      const other = this.#tot.get(list[mid])!;
      if (other > tot || (other === tot && list[mid] < unit)) lo = mid + 1;
      else hi = mid;
    }
    return lo;
  }

  #move(unit: number, tot: number | undefined): void {
    const list = this.#list(this.#areaOf(unit));
    const was = this.#tot.get(unit);
    if (was !== undefined) list.splice(this.#place(list, unit, was), 1);
    if (tot === undefined) {
      this.#tot.delete(unit);
      return;
    }
    this.#tot.set(unit, tot);
    list.splice(this.#place(list, unit, tot), 0, unit);
  }

  #resort(alive: ReadonlyMap<number, AliveInfo>): void {
    this.#tot.clear();
    for (const list of this.#areas.values()) list.length = 0;
    for (const [unit, info] of alive) {
      this.#tot.set(unit, info.tot);
      this.#list(this.#areaOf(unit)).push(unit);
    }
    const tot = this.#tot;
    for (const list of this.#areas.values()) list.sort((a, b) => tot.get(b)! - tot.get(a)! || a - b);
  }
}
