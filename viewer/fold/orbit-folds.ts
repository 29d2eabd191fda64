// Opening a folder orbit and folding everything back: both re-fold the unfolded document and swap the result
// into the scene, mapping each new orbit to the old orbit that held its first file so children come out of it.
import { foldUnits, ORBIT_LIMIT } from './fold-units.ts';
import type { FoldableDocument, Folding, Orbit } from './folding-types.ts';

export type OrbitMapper = (orbit: number) => number | null;

export interface OrbitSwapTarget<D> {
  setOrbits(doc: D, mapper: OrbitMapper): void;
}

/** Area, a colon and the folder path; null for a single-file orbit, which has nothing to open. */
export function openingKey(orbit: Orbit): string | null {
  return orbit.folder === null ? null : `${orbit.area}:${orbit.folder}`;
}

export function orbitMapper(previous: Folding, next: Folding): OrbitMapper {
  return (orbit) => {
    const first = next.orbits[orbit]?.files[0];
    const old = first === undefined ? undefined : previous.orbitOf[first];
    return old === undefined || old < 0 ? null : old;
  };
}

/** The page's folding state: the unfolded document, the opened folders and the current Folding. */
export class OrbitFolds<D extends FoldableDocument> {
  readonly #unfolded: D;
  readonly #limit: number;
  readonly #opened = new Set<string>();
  #folding: Folding<D>;

  constructor(unfolded: D, limit = ORBIT_LIMIT) {
    this.#unfolded = unfolded;
    this.#limit = limit;
    this.#folding = foldUnits(unfolded, limit, this.#opened);
  }

  get folding(): Folding<D> {
    return this.#folding;
  }

  get opened(): ReadonlySet<string> {
    return this.#opened;
  }

  /** Opens the folder orbit at this index of the current folding; false when it stands for a single file. */
  open(orbit: number, scene: OrbitSwapTarget<D>): boolean {
    const target = this.#folding.orbits[orbit];
    const key = target && openingKey(target);
    if (key === null || key === undefined) return false;
    this.#opened.add(key);
    this.#refold(scene);
    return true;
  }

  foldBack(scene: OrbitSwapTarget<D>): void {
    this.#opened.clear();
    this.#refold(scene);
  }

  #refold(scene: OrbitSwapTarget<D>): void {
    const next = foldUnits(this.#unfolded, this.#limit, this.#opened);
    scene.setOrbits(next.doc, orbitMapper(this.#folding, next));
    this.#folding = next;
  }
}
