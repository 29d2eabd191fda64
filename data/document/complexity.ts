// Complexity snapshots: decoding the change encoding and the series the readouts draw from them.
import type {
  ComplexityChange, ComplexitySnapshot, ComplexityTriple, MeasurementDocument,
} from './types.ts';
import { ComplexityHistory, followChanges, historyOf, snapshotList } from './complexity-history.ts';

/** One whole snapshot per commit; each is a frozen record that later ones never change, made when it is read. */
export function decodeComplexity(doc: Pick<MeasurementDocument, 'complexity' | 'complexity_as_changes'>): ComplexitySnapshot[] {
  const entries = doc.complexity ?? [];
  if (doc.complexity_as_changes !== true) return entries as ComplexitySnapshot[];
  return snapshotList(new ComplexityHistory(entries as ComplexityChange[]));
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
  const snaps = doc.complexity;
  const at = Math.max(0, k - 1);
  const history = snaps && historyOf(snaps);
  const triple = history ? (at < history.length ? history.get(at, String(unit)) : undefined) : snaps?.[at]?.[String(unit)];
  if (!triple) return null;
  return { max: triple[0], mean: triple[1], long: triple[2] };
}

/** Per snapshot: the number of its units and the sum of f over them, followed through the changes when it can. */
function sumsOf(snaps: readonly ComplexitySnapshot[], f: (t: ComplexityTriple) => number): { n: number; sum: number }[] {
  const history = historyOf(snaps);
  if (!history) {
    return snaps.map((snap) => {
      const triples = Object.values(snap);
      return { n: triples.length, sum: triples.reduce((sum, t) => sum + f(t), 0) };
    });
  }
  // Sums in millionths stay exact as units come and go, where adding and taking away floats would drift.
  const out: { n: number; sum: number }[] = [];
  let n = 0;
  let sum = 0;
  followChanges(history, (_, before, after) => {
    if (before) { n -= 1; sum -= Math.round(f(before) * 1e6); }
    if (after) { n += 1; sum += Math.round(f(after) * 1e6); }
  }, () => out.push({ n, sum: sum / 1e6 }));
  return out;
}

/** Mean over units of each unit's mean complexity; null for a snapshot without units. */
export function meanComplexitySeries(snaps: readonly ComplexitySnapshot[]): (number | null)[] {
  return sumsOf(snaps, (t) => t[1]).map(({ n, sum }) => (n === 0 ? null : sum / n));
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
  return sumsOf(snaps, (t) => (t[0] > 10 ? 1 : 0)).map(({ n, sum }) => (n === 0 ? null : sum / n));
}
