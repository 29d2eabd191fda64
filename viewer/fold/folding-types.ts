// The shapes that folding reads from a measurement document and the Folding it gives back. Only the fields
// folding needs are named, so any document type that has them folds, and every other field passes through.

import type { ChangeEntry, ComplexitySnapshot } from '../../data/document/types.ts';

export type { ChangeEntry, ComplexitySnapshot, ComplexityTriple } from '../../data/document/types.ts';

export interface FoldableUnit {
  id: string;
  area: string;
}

export interface FoldableCommit {
  changes: ChangeEntry[];
}

export interface FoldableDocument {
  units: FoldableUnit[];
  commits: FoldableCommit[];
  /** Expanded: one whole snapshot per commit. */
  complexity?: ComplexitySnapshot[];
}

export interface Orbit {
  id: string;
  area: string;
  /** Units of the unfolded document that the orbit stands for. */
  files: number[];
  /** The folder path of a folder or partial-folder orbit ('' for an area's top level); null for a single file. */
  folder: string | null;
}

export interface Folding<D extends FoldableDocument = FoldableDocument> {
  doc: D;
  orbits: Orbit[];
  /** For every unit of the unfolded document, the index of its orbit. */
  orbitOf: number[];
  /** Orbits that stand for a folder. */
  grouped: number;
}
