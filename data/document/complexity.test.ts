import { test } from 'node:test';
import assert from 'node:assert/strict';
import fc from 'fast-check';
import { foldComplexity } from '../../viewer/fold/fold-history.ts';
import {
  complexityAt, complexityTrend, decodeComplexity, meanComplexitySeries, overLimitShareSeries,
} from './complexity.ts';
import { makeDocument } from './make-document.ts';
import { normaliseDocument } from './normalise.ts';
import type { ComplexityChange, ComplexitySnapshot, ComplexityTriple } from './types.ts';

const T = (peak: number, mean: number, long = 0): ComplexityTriple => [peak, mean, long];

test('change-encoded complexity decodes into whole, independent snapshots', () => {
  const entries: ComplexityChange[] = [
    { 0: T(3, 2), 1: T(5, 4) },
    { 1: null, 9: null },        // removal, and a null for a key that was never there
    {},                          // nothing changed
    { 1: T(7, 6), 0: T(4, 3) },  // back with a new value
  ];
  const snaps = decodeComplexity({ complexity: entries, complexity_as_changes: true });
  assert.deepEqual(snaps, [
    { 0: T(3, 2), 1: T(5, 4) },
    { 0: T(3, 2) },
    { 0: T(3, 2) },
    { 0: T(4, 3), 1: T(7, 6) },
  ]);
  assert.notEqual(snaps[1], snaps[2], 'each commit has its own snapshot object');
  assert.ok(snaps.every((s) => Object.isFrozen(s)));
});

test('complexity entries are whole snapshots unless the flag is exactly true', () => {
  const entries: ComplexitySnapshot[] = [{ 0: T(3, 2) }, { 1: T(5, 4) }];
  for (const flag of [undefined, false]) {
    assert.deepEqual(decodeComplexity({ complexity: entries, complexity_as_changes: flag }), entries);
  }
  assert.deepEqual(decodeComplexity({ complexity: undefined as never }), []);
});

test('load normalisation recolours only the tooling grey and is idempotent', () => {
  const doc = makeDocument([{ id: 'a', area: 'core' }], [{ changes: [[0, 1, 0, 1]] }, {}], {
    complexity: [{ 0: T(2, 2) }, { 0: null }],
    complexity_as_changes: true,
  });
  doc.areas.find((a) => a.name === 'tooling')!.color = '#9AA0A6';
  doc.areas.find((a) => a.name === 'docs')!.color = '#9aa0a6';
  normaliseDocument(doc);
  assert.equal(doc.areas.find((a) => a.name === 'tooling')!.color, '#8c6f58');
  assert.equal(doc.areas.find((a) => a.name === 'docs')!.color, '#9aa0a6');
  assert.equal(doc.complexity_as_changes, false);
  assert.deepEqual(doc.complexity, [{ 0: T(2, 2) }, {}]);
  const once = structuredClone(doc);
  normaliseDocument(doc);
  assert.deepEqual(doc, once);
});

test('complexity at reads snapshot max(0, k - 1)', () => {
  const doc = { complexity: [{ 0: T(3, 2, 1) }, { 0: T(12, 5, 2), 4: T(1, 1) }] as ComplexitySnapshot[] };
  const cases: [k: number, unit: number, want: ReturnType<typeof complexityAt>][] = [
    [0, 0, { max: 3, mean: 2, long: 1 }],
    [1, 0, { max: 3, mean: 2, long: 1 }],
    [2, 0, { max: 12, mean: 5, long: 2 }],
    [2, 4, { max: 1, mean: 1, long: 0 }],
    [1, 4, null],
    [9, 0, null],
  ];
  for (const [k, unit, want] of cases) assert.deepEqual(complexityAt(doc, k, unit), want, `k=${k} unit=${unit}`);
  assert.equal(complexityAt({}, 1, 0), null);
});

test('mean and over-limit series count each unit once; peak 10 is not over', () => {
  const snaps: ComplexitySnapshot[] = [{}, { 0: T(10, 2), 1: T(11, 4) }, { 0: T(40, 9), 1: T(2, 1), 2: T(3, 2) }];
  assert.deepEqual(meanComplexitySeries(snaps), [null, 3, 4]);
  assert.deepEqual(overLimitShareSeries(snaps), [null, 0.5, 1 / 3]);
});

test('complexity trend compares the first and last fifths', () => {
  const series = (means: (number | null)[]): ComplexitySnapshot[] => means.map((m) => (m === null ? {} : { 0: T(1, m) }) as ComplexitySnapshot);
  const ramp = (n: number) => series(Array.from({ length: n }, (_, i) => i + 1));
  const cases: { name: string; snaps: ComplexitySnapshot[]; want: ReturnType<typeof complexityTrend> }[] = [
    { name: '12 snapshots: 2 against 2', snaps: ramp(12), want: { first: 1.5, last: 11.5, change: 10 / 1.5 } },
    { name: '13 snapshots: 3 against 3', snaps: ramp(13), want: { first: 2, last: 12, change: 5 } },
    { name: 'one snapshot', snaps: ramp(1), want: { first: 1, last: 1, change: 0 } },
    { name: 'first fifth without units', snaps: series([null, null, 3, 4, 5, 6, 7, 8, 9, 10]), want: null },
    { name: 'first-fifth mean 0', snaps: series([0, 0, 1, 1, 1, 1, 1, 1, 1, 1]), want: null },
    { name: 'gaps inside a stretch', snaps: series([null, 2, null, 5, 5, 5, 5, 5, 5, 5, 4, 5, null, 8, 8]), want: { first: 2, last: 8, change: 3 } },
    { name: 'no snapshots', snaps: [], want: null },
  ];
  for (const c of cases) {
    const got = complexityTrend(c.snaps);
    if (c.want === null || got === null) assert.equal(got, c.want, c.name);
    else for (const key of ['first', 'last', 'change'] as const) assert.ok(Math.abs(got[key] - c.want[key]) < 1e-12, `${c.name} ${key}`);
  }
});

test('snapshots made from the change log read as the whole snapshots, and the series and folding follow them', () => {
  const triple = fc.tuple(fc.integer({ min: 0, max: 40 }), fc.integer({ min: 0, max: 400 }), fc.integer({ min: 0, max: 3 }))
    .map(([peak, tenths, long]): ComplexityTriple => [peak, Math.min(peak, tenths / 10), long]);
  const entry = fc.dictionary(fc.constantFrom('0', '1', '2', '3', '4', '5'), fc.option(triple, { nil: null }), { maxKeys: 4 });
  fc.assert(fc.property(fc.array(entry, { minLength: 1, maxLength: 14 }), fc.array(fc.integer({ min: -1, max: 2 }), { minLength: 6, maxLength: 6 }),
    (entries, orbitOf) => {
      // The whole snapshots, made the plain way.
      const whole: ComplexitySnapshot[] = [];
      let prev: Record<string, ComplexityTriple> = {};
      for (const e of entries) {
        const next = { ...prev };
        for (const [key, value] of Object.entries(e)) {
          if (value === null) delete next[key];
          else next[key] = value;
        }
        whole.push(next);
        prev = next;
      }
      const decoded = decodeComplexity({ complexity: entries, complexity_as_changes: true });
      assert.deepEqual([...decoded], whole);
      for (let k = 0; k <= entries.length + 1; k++) {
        for (let u = 0; u < 6; u++) assert.deepEqual(complexityAt({ complexity: decoded }, k, u), complexityAt({ complexity: whole }, k, u));
      }
      const close = (a: (number | null)[], b: (number | null)[]) => a.forEach((x, i) => assert.ok(x === b[i] || Math.abs(x! - b[i]!) < 1e-9));
      close(meanComplexitySeries(decoded), meanComplexitySeries(whole));
      close(overLimitShareSeries(decoded), overLimitShareSeries(whole));
      assert.deepEqual([...foldComplexity(decoded, orbitOf)], foldComplexity(whole, orbitOf));
    }), { numRuns: 300, seed: 5 });
});
