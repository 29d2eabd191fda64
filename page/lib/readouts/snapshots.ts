// The complexity snapshots as the readouts read them: entries of another shape count as absent.
import type { ComplexitySnapshot, ComplexityTriple } from '../../../data/document/index.ts';

const isTriple = (v: unknown): v is ComplexityTriple =>
  Array.isArray(v) && v.length >= 3 && v.slice(0, 3).every((n) => typeof n === 'number' && Number.isFinite(n));

export function cleanSnapshots(complexity: unknown): ComplexitySnapshot[] {
  if (!Array.isArray(complexity)) return [];
  return complexity.map((snap): ComplexitySnapshot => {
    if (snap === null || typeof snap !== 'object') return {};
    const entries = Object.entries(snap as Record<string, unknown>);
    if (entries.every(([, v]) => isTriple(v))) return snap as ComplexitySnapshot;
    return Object.fromEntries(entries.filter((e): e is [string, ComplexityTriple] => isTriple(e[1])));
  });
}
