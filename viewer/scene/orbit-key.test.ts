import { test } from 'node:test';
import assert from 'node:assert/strict';
import { makeDocument } from '../../data/document/make-document.ts';
import { normaliseDocument } from '../../data/document/normalise.ts';
import { foldUnits } from '../fold/fold-units.ts';
import { orbitMapper } from '../fold/orbit-folds.ts';
import { coChangePartners } from '../pointer/partners.ts';
import { moveCursor } from './cursor.ts';
import { holdReport } from './held.ts';
import { swapDocument } from './swap.ts';
import { coreOver } from './test-support.ts';

// lib/ holds files of two areas, so folding gives two orbits named "lib/": one in core, one in tests.
const units = [
  ...['a', 'b', 'c'].map((n) => ({ id: `lib/${n}.rs`, area: 'core' })),
  ...['t', 'u'].map((n) => ({ id: `lib/${n}_test.rs`, area: 'tests' })),
  ...['1', '2', '3'].map((n) => ({ id: `src/x/${n}.rs`, area: 'core' })),
  ...['1', '2', '3'].map((n) => ({ id: `src/y/${n}.rs`, area: 'core' })),
  { id: 'tests/t.rs', area: 'tests' },
];
const doc = normaliseDocument(makeDocument(units, [
  { changes: units.map((_, u): [number, number, number, number] => [u, 10, 0, 10]) },
  { changes: [[0, 1, 0, 11], [3, 1, 0, 11]] },
]));

test('a folder split across areas keeps one state per area through a refold, and its partner is named with its area', () => {
  const before = foldUnits(doc, 5, []);
  const lib = (f: typeof before) => f.orbits.flatMap((o, i) => (o.id === 'lib/' ? [[o.area, i] as const] : []));
  assert.deepEqual(lib(before).map(([area]) => area), ['core', 'tests'], 'the fixture folds lib/ twice');
  const { core } = coreOver(before.doc.units, before.doc.commits.map((c) => ({ changes: c.changes })));
  moveCursor(core, 2, 0);
  const stateOf = (f: typeof before) => new Map(lib(f).map(([area, i]) => [area, core.orbits.get(i)!]));
  const kept = stateOf(before);
  assert.notEqual(kept.get('core'), kept.get('tests'));

  const after = foldUnits(doc, 5, ['core:src/x']);
  swapDocument(core, after.doc, orbitMapper(before, after), { now: 5, random: () => 0.5, later: () => {}, forgetPartners: () => {} });
  const now = stateOf(after);
  assert.equal(now.get('core'), kept.get('core'), 'the core orbit keeps its own state');
  assert.equal(now.get('tests'), kept.get('tests'), 'and the tests orbit its own');
  for (const [name, orbit] of now) {
    const area = core.areaByName.get(name)!;
    assert.ok(Math.abs(orbit.r - area.r) <= area.jitter, `${name}: the radius still shows its area`);
  }

  const [[, coreLib], [, testsLib]] = lib(after);
  const partners = coChangePartners(core.commits, coreLib, 2, () => true);
  const report = holdReport(core, coreLib, partners);
  const twin = report.partners.find((p) => p.id === 'lib/')!;
  assert.deepEqual(twin, { id: 'lib/', area: 'tests', shared: true, times: 2 }, 'the other lib/ is told apart by its area');
  assert.ok(partners.some((p) => p.unit === testsLib));
  assert.ok(report.partners.filter((p) => p.id !== 'lib/').every((p) => !p.shared), 'ids of one orbit are not marked');
});
