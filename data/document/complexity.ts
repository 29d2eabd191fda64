// Complexity snapshots: decoding the change encoding and the series the readouts draw from them.
import type {
  ComplexityChange, ComplexitySnapshot, ComplexityTriple, MeasurementDocument,
} from './types.ts';

/** One whole snapshot per commit; each is a fresh frozen object that later ones never change. */
export function decodeComplexity(doc: Pick<MeasurementDocument, 'complexity' | 'complexity_as_changes'>): ComplexitySnapshot[] {
  const entries = doc.complexity ?? [];
  if (doc.complexity_as_changes !== true) return entries as ComplexitySnapshot[];
  const out: ComplexitySnapshot[] = [];
  let prev: Record<string, ComplexityTriple> = {};
  for (const entry of entries as ComplexityChange[]) {
    const next: Record<string, ComplexityTriple> = { ...prev };
    for (const [key, value] of Object.entries(entry ?? {})) {
      if (value === null) delete next[key];
      else next[key] = value;
    }
    out.push(Object.freeze(next));
    prev = next;
  }
  return out;
}

export interface ComplexityAt {
  max: number;
  mean: number;
  long: number;
}

/** The unit's triple in the snapshot after commit k − 1 (the first snapshot at k = 0). */
export function complexityAt(
  doc: { complexity?: readonly ComplexitySnapshot[] }, k: number, unit: number,
): ComplexityAt | null {
  const snap = doc.complexity?.[Math.max(0, k - 1)];
  const triple = snap?.[String(unit)];
  if (!triple) return null;
  return { max: triple[0], mean: triple[1], long: triple[2] };
}

/** Mean over units of each unit's mean complexity; null for a snapshot without units. */
export function meanComplexitySeries(snaps: readonly ComplexitySnapshot[]): (number | null)[] {
  return snaps.map((snap) => {
    const triples = Object.values(snap);
    if (triples.length === 0) return null;
    return triples.reduce((sum, t) => sum + t[1], 0) / triples.length;
  });
}

export interface ComplexityTrend {
  first: number;
  last: number;
  change: number;
}

const meanOfPresent = (values: readonly (number | null)[]): number | null => {
  const present = values.filter((v): v is number => v !== null);
  return present.length === 0 ? null : present.reduce((a, b) => a + b, 0) / present.length;
};

/** First-fifth mean against last-fifth mean of the mean series. */
export function complexityTrend(snaps: readonly ComplexitySnapshot[]): ComplexityTrend | null {
  const m = meanComplexitySeries(snaps);
  const n = Math.max(1, Math.round(m.length / 5));
  const first = meanOfPresent(m.slice(0, n));
  const last = meanOfPresent(m.slice(Math.max(0, m.length - n)));
  if (first === null || last === null || first === 0) return null;
  return { first, last, change: (last - first) / first };
}

/** Share of a snapshot's units whose peak is over 10 paths. */
export function overLimitShareSeries(snaps: readonly ComplexitySnapshot[]): (number | null)[] {
  return snaps.map((snap) => {
    const triples = Object.values(snap);
    if (triples.length === 0) return null;
    return triples.filter((t) => t[0] > 10).length / triples.length;
  });
}
