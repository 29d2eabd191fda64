// The measurement document as the page reads it. Fields the page never reads are left open.

/** [unit number, lines added, lines deleted, lines after the commit]. */
export type ChangeEntry = [unit: number, added: number, deleted: number, lines: number];

/** [peak, mean, long-function count] of one unit after one commit. */
export type ComplexityTriple = [peak: number, mean: number, long: number];

/** Unit number in decimal → triple. Decoded snapshots are never changed once made. */
export type ComplexitySnapshot = Readonly<Record<string, ComplexityTriple>>;

/** A change-encoded entry: null marks a unit that left the snapshot. */
export type ComplexityChange = Readonly<Record<string, ComplexityTriple | null>>;

export interface Unit {
  id: string;
  area: string;
}

export interface Area {
  name: string;
  label: string;
  color: string;
  r: number;
  jitter: number;
  [more: string]: unknown;
}

export interface Commit {
  h: string;
  t: string;
  s: string;
  kind: string;
  files: number;
  add: number;
  del: number;
  cos: number;
  hunks: number;
  young: number;
  tc: number;
  msg: number;
  gap: number | null;
  changes: ChangeEntry[];
}

export interface Correction {
  added_by_commit?: number[];
  rewritten_by?: [later: number, lines: number][][];
  [more: string]: unknown;
}

export interface Signature {
  hours: number[];
  [more: string]: unknown;
}

export interface MeasurementDocument {
  repo: string;
  units: Unit[];
  areas: Area[];
  commits: Commit[];
  signature: Signature;
  complexity: (ComplexitySnapshot | ComplexityChange)[];
  complexity_as_changes?: boolean;
  validation: Record<string, unknown>;
  quality: Record<string, unknown>;
  correction: Correction;
  [more: string]: unknown;
}

/** A document after the load normalisation: every complexity entry is a whole snapshot. */
export interface NormalisedDocument extends MeasurementDocument {
  complexity: ComplexitySnapshot[];
  complexity_as_changes: false;
}
