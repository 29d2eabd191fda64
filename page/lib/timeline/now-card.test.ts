import { test } from 'node:test';
import assert from 'node:assert/strict';
import { makeDocument } from '../../../data/document/make-document.ts';
import { aliveAt } from '../../../viewer/index.ts';
import { elapsedLabel, recentOf, sofarOf } from './now-card.ts';

const units = [{ id: 'src/a.rs', area: 'core' }, { id: 't/a.rs', area: 'tests' }, { id: 'README', area: 'docs' }, { id: 'x', area: 'elsewhere' }];
// 25 commits: odd ones touch core and tests, every fifth is whitespace-only docs, the 7th changes no line at all.
const inputs = Array.from({ length: 25 }, (_, i) => {
  if (i === 6) return { changes: [] };
  if (i % 5 === 4) return { changes: [[2, 2, 2, 10 + i] as [number, number, number, number]], cos: 4 };
  return { changes: [[0, 10, i, 100 + i], [1, 3, 1, 20 + i], [3, 5, 0, 5 + i]] as [number, number, number, number][], tc: i % 2 };
});
const doc = makeDocument(units, inputs);
const at = (k: number) => ({ k, alive: aliveAt(doc.commits, k) });
const rows = (k: number) => Object.fromEntries(recentOf(at(k), doc).rows.map((r) => [r.label, r.value]));

test('the recent window covers at most the last 20 commits up to the position', () => {
  assert.equal(rows(3)['Commits'], '3');
  assert.equal(rows(25)['Commits'], '20');
  // Commits 6 to 25 (indices 5..24): added lines 10+3+5 per code commit, 2 per docs commit.
  const window = doc.commits.slice(5, 25);
  const added = window.reduce((s, c) => s + c.add, 0);
  assert.equal(rows(25)['Lines added'], added.toLocaleString('en-US'));
  assert.equal(rows(25)['Commits carrying code and tests'], `${window.filter((c) => c.tc).length} of 20`);
  assert.equal(rows(25)['Units touched'], '4 of 4');
});

test('shares, area volumes and their order', () => {
  const r = recentOf(at(5), doc);
  const values = Object.fromEntries(r.rows.map((row) => [row.label, row.value]));
  // Indices 0..4: deleted 0+1+2+3 (core) + 4×1 (tests) + 2 (docs) = 12 of 12+72 = 84 lines moved.
  assert.equal(values['Of the change, deletion'], '14 %');
  assert.equal(values['Of the change, whitespace only'], '5 %');
  assert.deepEqual(r.volumes.map((v) => [v.area.name, v.volume]), [['core', 46], ['tests', 16], ['docs', 4]]);
  assert.equal(r.top, 46);
  assert.equal(r.rows.find((row) => row.label === 'Units touched')!.note, 'the rest are drifting to a stop');
});

test('a window in which nothing changed reads 0 %, not a division error', () => {
  const still = makeDocument(units, [{ changes: [] }, { changes: [] }]);
  const r = recentOf({ k: 2, alive: new Map() }, still);
  assert.deepEqual(r.rows.slice(2, 6).map((row) => row.value), ['0', '0', '0 %', '0 %']);
  assert.deepEqual(r.volumes, []);
  assert.equal(r.top, 1);
});

test('since the first commit: counts, standing lines and elapsed time', () => {
  const sofar = Object.fromEntries(sofarOf(at(25), doc).map((r) => [r.label, r.value]));
  assert.equal(sofar['Commits'], '25 of 25');
  assert.equal(sofar['Units alive'], '4');
  assert.equal(sofar['Lines standing'], String(123 + 43 + 34 + 28));
  assert.equal(sofarOf(at(1), doc)[1].value, '0.0\u00a0h');
  const cases: [string, string, string][] = [
    ['2024-03-05T10:00:00+00:00', '2024-03-05T13:30:00+00:00', '3.5\u00a0h'],
    ['2024-03-05T10:00:00+01:00', '2024-03-06T08:57:00+00:00', '24.0\u00a0h'],
    ['2024-03-05T10:00:00Z', '2024-03-06T10:00:00Z', '1.0\u00a0days'],
    ['2024-03-05T10:00:00Z', '2024-03-15T22:00:00Z', '10.5\u00a0days'],
  ];
  for (const [from, to, want] of cases) assert.equal(elapsedLabel(from, to), want, `${from} → ${to}`);
});
