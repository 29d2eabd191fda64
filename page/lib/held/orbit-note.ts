// Folder orbits: the note that says how many files they stand for, opening a folder, and folding back.
import type { FoldableDocument, Folding, Orbit, OrbitFolds } from '../../../viewer/index.ts';
import { countLabel } from '../labels.ts';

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
  /** Whether the scene draws folder orbits; already true of the new folding while the scene swaps it in. */
  grouped(): boolean;
  open(orbit: Orbit): void;
  foldBack(): void;
}

/** Wires the note over folds, the folding the scene was created with; doc is the unfolded document. */
export function createFolds<D extends FoldableDocument>(
  doc: D, folds: OrbitFolds<D>, scene: OrbitScene<NoInfer<D>>, note: { box: HTMLElement; text: HTMLElement; fold: HTMLElement },
): Folds<D> {
  let shown = folds.folding.doc;
  let name: string | null = null;
  // The scene reports the cursor while it swaps, before the new folding is current: the lists must already
  // read it as folded or not. An identity folding hands the scene the document itself.
  const target: OrbitScene<D> = {
    setOrbits(next, mapper) {
      shown = next;
      scene.setOrbits(next, mapper);
    },
  };
  const update = () => {
    note.text.textContent = noteText(folds.folding, doc.units.length, name);
    note.box.hidden = folds.folding.grouped === 0;
    note.fold.hidden = folds.opened.size === 0;
  };
  const foldBack = () => {
    name = null;
    folds.foldBack(target);
    update();
  };
  note.fold.addEventListener('click', foldBack);
  update();
  return {
    current: () => folds.folding,
    grouped: () => shown !== doc,
    open(orbit) {
      const index = folds.folding.orbits.indexOf(orbit);
      if (orbit.folder === null || index < 0) return;
      name = openedName(orbit.id);
      folds.open(index, target);
      update();
    },
    foldBack,
  };
}
/**
 * A double-click on the stage opens the held orbit when it stands for a folder. Each press of the double-click
 * releases the hold in the scene, so the orbit is the one the held card still names.
 */
export function wireStageOpen<D extends FoldableDocument>(stage: HTMLElement, held: () => number | null, folds: Folds<D>): void {
  stage.addEventListener('dblclick', () => {
    const unit = held();
    const orbit = unit === null ? undefined : folds.current().orbits[unit];
    if (orbit && orbit.folder !== null) folds.open(orbit);
  });
}
