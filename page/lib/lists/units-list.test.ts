import { test } from 'node:test';
import assert from 'node:assert/strict';
import { makeDocument } from '../../../data/document/make-document.ts';
import { aliveAt } from '../../../viewer/index.ts';
import { logLine } from './log-list.ts';
import { cxText, summariseUnits } from './units-list.ts';

test('units group by area in document order, largest first, 150 rows at most, every line counted', () => {
  const units = [
    ...Array.from({ length: 160 }, (_, i) => ({ id: `src/f${i}.rs`, area: 'core' })),
    { id: 'docs/a.md', area: 'docs' }, { id: 't/a.rs', area: 'tests' }, { id: 't/b.rs', area: 'tests' }, { id: 'odd', area: 'nowhere' },
  ];
  const changes = units.map((_, u) => [u, u + 1, 0, u + 1] as [number, number, number, number]);
  const doc = makeDocument(units, [{ changes: changes.slice(0, 100) }, { changes: changes.slice(100) }]);
  const view = { k: 2, commit: doc.commits[1], alive: aliveAt(doc.commits, 2), cx: () => null };
  const s = summariseUnits(view, doc);
  assert.deepEqual(s.groups.map((g) => [g.label, g.count, g.rows.length, g.more]), [['core', 160, 150, 10], ['tests', 2, 2, 0], ['docs', 1, 1, 0]]);
  assert.equal(s.groups[0].rows[0].id, 'src/f159.rs');
  assert.deepEqual(s.groups[1].rows.map((r) => r.id), ['t/b.rs', 't/a.rs']);
  // Lines of the named areas only; the unit in an unnamed area still counts among the units.
  assert.equal(s.lines, (160 * 161) / 2 + 161 + 162 + 163);
  assert.deepEqual([s.units, s.tests, s.docs], [164, 2, 1]);
  assert.deepEqual(s.groups[0].rows.map((r) => r.hot).slice(0, 60).every(Boolean), true, 'units of the current commit are hot');
  assert.equal(s.groups[0].rows[60].hot, false);
  const bars = s.groups[0].rows.map((r) => r.bar);
  assert.ok(Math.abs(bars[0] - (Math.log2(161) / Math.log2(165)) * 100) < 1e-9, 'bar against the largest unit anywhere');
  assert.ok(bars.every((b) => b >= 3));
});

test('the complexity cell', () => {
  const cases: [{ max: number; mean: number; long: number } | null, ReturnType<typeof cxText>][] = [
    [null, null],
    [{ max: 10, mean: 3.5, long: 0 }, { text: '10 · 3.5', bad: false }],
    [{ max: 11, mean: 4, long: 2 }, { text: '11 · 4 · 2L', bad: true }],
  ];
  for (const [cx, want] of cases) assert.deepEqual(cxText(cx), want);
});

test('the log line, with and without a gap, and a gap that runs backwards', () => {
  const [a, b, c, d] = makeDocument([{ id: 'a', area: 'core' }], [
    { t: '2024-03-05T10:12:00+01:00', changes: [[0, 3, 1, 3]] }, { t: '2024-03-05T10:12:00+01:00', gap: 0 }, { gap: 200 }, { gap: -1112 },
  ]).commits;
  assert.equal(logLine(a, 0), '#1 · 2024-03-05 10:12 · 0000000 · 1 files · 1 hunks');
  assert.equal(logLine(b, 1), '#2 · 2024-03-05 10:12 · 0000001 · 0 files · 0 hunks · +0\u00a0min');
  assert.match(logLine(c, 2), / · \+3\.3\u00a0h$/);
  assert.match(logLine(d, 3), / · −18\.5\u00a0h$/);
});
