// Folder orbits: the note that says how many files they stand for, opening a folder, and folding back.
import { foldUnits, ORBIT_LIMIT } from '../../viewer/fold/fold-units.ts';
import type { FoldableDocument, Folding, Orbit } from '../../viewer/fold/folding-types.ts';
import { countLabel } from './labels.ts';

/** The key under which folding opens an orbit's folder. */
export const openingKey = (orbit: Orbit) => `${orbit.area}:${orbit.folder}`;

/** "c/" from "a/b/c/"; any other id is remembered whole. */
export function openedName(id: string): string {
  const m = /\/([^/]+\/)$/.exec(id);
  return m ? m[1] : id;
}

export function noteText(folding: Folding, files: number, opened: string | null): string {
  const head = `${folding.orbits.length} orbits for ${countLabel(files)} files: ${folding.grouped} of them stand for a folder. `;
  return head + (opened !== null ? `Opened ${opened}.` : 'Double-click one to open it.');
}

export interface OrbitScene<D> {
  setOrbits(doc: D, mapper: (orbit: number) => number | null): void;
}

export interface Folds<D extends FoldableDocument> {
  current(): Folding<D>;
  open(orbit: Orbit): void;
  foldBack(): void;
}

export function createFolds<D extends FoldableDocument>(
  doc: D, first: Folding<D>, scene: () => OrbitScene<NoInfer<D>>, note: { box: HTMLElement; text: HTMLElement; fold: HTMLElement },
): Folds<D> {
  let folding = first;
  const opened = new Set<string>();
  let name: string | null = null;

  const update = () => {
    note.text.textContent = noteText(folding, doc.units.length, name);
    note.box.hidden = folding.grouped === 0;
    note.fold.hidden = opened.size === 0;
  };
  const refold = () => {
    const old = folding;
    folding = foldUnits(doc, ORBIT_LIMIT, opened);
    // The scene reports at once while it swaps, so the new folding is current before it does.
    const next = folding;
    scene().setOrbits(next.doc, (o) => old.orbitOf[next.orbits[o]?.files[0]] ?? null);
    update();
  };
  const foldBack = () => {
    opened.clear();
    name = null;
    refold();
  };
  note.fold.addEventListener('click', foldBack);
  update();
  return {
    current: () => folding,
    open(orbit) {
      if (orbit.folder === null) return;
      opened.add(openingKey(orbit));
      name = openedName(orbit.id);
      refold();
    },
    foldBack,
  };
}

/** A double-click on the stage opens the held orbit when it stands for a folder. */
export function wireStageOpen<D extends FoldableDocument>(stage: HTMLElement, held: () => number | null, folds: Folds<D>): void {
  stage.addEventListener('dblclick', () => {
    const unit = held();
    const orbit = unit === null ? undefined : folds.current().orbits[unit];
    if (orbit && orbit.folder !== null) folds.open(orbit);
  });
}
