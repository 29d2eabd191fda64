import { test } from 'node:test';
import assert from 'node:assert/strict';
import { makeDocument } from '../../../data/document/make-document.ts';
import { aliveAt } from '../../../viewer/index.ts';
import { logLine } from './log-ink.ts';
import { cxText, rowLabel, UnitsAt } from './units-list.ts';
import { rowInk, type UnitRow } from './units-ink.ts';
import { UnitOrder } from './unit-order.ts';
import { normaliseDocument } from '../../../data/document/normalise.ts';
import { generateDocument } from '../../../bench/scene/generate-document.ts';

function unitsAt(doc: ReturnType<typeof makeDocument>, k: number, order = new UnitOrder((u) => doc.units[u].area)): UnitsAt {
  const view = { k, commit: doc.commits[k - 1] ?? null, alive: aliveAt(doc.commits, k), cx: () => null };
  order.update(view.alive);
  return new UnitsAt(view, doc, order);
}

test('units group by area in document order, largest first, 150 rows at most', () => {
  const units = [
    ...Array.from({ length: 160 }, (_, i) => ({ id: `src/f${i}.rs`, area: 'core' })),
    { id: 'docs/a.md', area: 'docs' }, { id: 't/a.rs', area: 'tests' }, { id: 't/b.rs', area: 'tests' }, { id: 'odd', area: 'nowhere' },
  ];
  const changes = units.map((_, u) => [u, u + 1, 0, u + 1] as [number, number, number, number]);
  const doc = makeDocument(units, [{ changes: changes.slice(0, 100) }, { changes: changes.slice(100) }]);
  const at = unitsAt(doc, 2);
  assert.deepEqual(at.groups.map((g) => [g.label, g.units.length, g.rows, g.more]), [['core', 160, 150, 10], ['tests', 2, 2, 0], ['docs', 1, 1, 0]]);
  assert.equal(doc.units[at.groups[0].units[0]].id, 'src/f159.rs');
  assert.deepEqual(at.groups[1].units.map((u) => doc.units[u].id), ['t/b.rs', 't/a.rs']);
  const rows = at.groups[0].units.slice(0, 150).map((u) => at.row(u));
  assert.deepEqual(rows.map((r) => r.hot).slice(0, 60).every(Boolean), true, 'units of the current commit are hot');
  assert.equal(rows[60].hot, false);
  assert.ok(Math.abs(rows[0].bar - (Math.log2(161) / Math.log2(165)) * 100) < 1e-9, 'bar against the largest unit anywhere');
  assert.ok(rows.every((r) => r.bar >= 3));
  assert.deepEqual(unitsAt(doc, 0).groups, [], 'nothing alive, no group');
});

test('the order carried across moves is the order a fresh sort gives', () => {
  const doc = normaliseDocument(generateDocument(600, 120, 7));
  const fresh = (k: number) => {
    const alive = aliveAt(doc.commits, k);
    return ['core', 'tests', 'docs', 'tooling'].map((area) => [...alive.keys()].filter((u) => doc.units[u].area === area)
      .sort((a, b) => alive.get(b)!.tot - alive.get(a)!.tot || a - b));
  };
  const order = new UnitOrder((u) => doc.units[u].area);
  // Steps forward and back move a few units; jumps move most of them.
  const moves = [5, 6, 7, 8, 150, 151, 152, 151, 150, 400, 12, 599, 600, 598, 0, 300, 301];
  for (const k of moves) {
    order.update(aliveAt(doc.commits, k));
    assert.deepEqual(['core', 'tests', 'docs', 'tooling'].map((area) => order.units(area)), fresh(k), `at ${k}`);
  }
});

test('the complexity cell', () => {
  const cases: [{ max: number; mean: number; long: number } | null, ReturnType<typeof cxText>][] = [
    [null, null],
    [{ max: 10, mean: 3.5, long: 0 }, { text: '10 · 3.5', bad: false }],
    [{ max: 11, mean: 4, long: 2 }, { text: '11 · 4 · 2L', bad: true }],
  ];
  for (const [cx, want] of cases) assert.deepEqual(cxText(cx), want);
});

test('a painted row: size at the end in its fixed column, complexity before it, the name in what is left', () => {
  // Monospace at 7 px a character, the bold complexity a little wider.
  const measure = (text: string, weight: string) => text.length * (weight === 'bold' ? 7.5 : 7);
  const row = (tot: number, cx: UnitRow['cx'], bar = 50): UnitRow => ({ unit: 0, id: 'src/a.c', tot, hot: false, bar, cx });
  const cases: [string, UnitRow, number, { idMax: number; cx: [number, number] | null; totX: number; bar: number }][] = [
    ['no complexity', row(1234, null), 300, { idMax: 222, cx: null, totX: 264, bar: 140.5 }],
    ['high complexity', row(1234, { text: '11 · 4 · 2L', bad: true }, 100), 300, { idMax: 133.5, cx: [154.5, 82.5], totX: 264, bar: 281 }],
    ['a size wider than its column', row(12345678, { text: '3 · 1', bad: false }), 300, { idMax: 174, cx: [195, 35], totX: 236, bar: 140.5 }],
    ['no room left for the name', row(5, { text: '3 · 1', bad: false }), 60, { idMax: 0, cx: [-38, 35], totX: 45, bar: 20.5 }],
  ];
  for (const [what, r, width, want] of cases) {
    const ink = rowInk(r, width, measure);
    assert.deepEqual({ idMax: ink.id.max, cx: ink.cx && [ink.cx.x, ink.cx.width], totX: ink.tot.x, bar: ink.bar.width }, want, what);
    assert.equal(ink.tot.text, String(r.tot), what);
  }
  assert.deepEqual([row(1234, null), row(1234, { text: '11 · 4', bad: true }), row(7, { text: '3 · 1', bad: false })].map(rowLabel),
    ['src/a.c, 1,234 lines', 'src/a.c, 1,234 lines, complexity 11 · 4, high', 'src/a.c, 7 lines, complexity 3 · 1']);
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
