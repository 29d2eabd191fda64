import { test } from 'node:test';
import assert from 'node:assert/strict';
import type { CommitInput } from '../../data/document/make-document.ts';
import { moveCursor } from './cursor.ts';
import { newOrbitState } from './orbit.ts';
import { advanceOrbits, advancePlayback } from './motion.ts';
import { swapDocument } from './swap.ts';
import { coreOver, units } from './test-support.ts';
import { makeDocument } from '../../data/document/make-document.ts';
import { normaliseDocument } from '../../data/document/normalise.ts';

const history: CommitInput[] = [
  { changes: [[0, 10, 0, 10], [1, 30, 0, 30]] },
  { changes: [[0, 0, 10, 0]] },          // a.rs gone
  { changes: [[2, 5, 0, 5]], kind: 'tests' },
  { changes: [[0, 4, 0, 4], [2, 1, 0, 6]] }, // a.rs back
];
const ids = units('a.rs', 'b.rs', 'test_a.rs');

test('every cursor move reports, clamped, with the commit and the alive map', () => {
  const { core, commits } = coreOver(ids, history);
  for (const target of [0, 2, 2, 99, -5, 3]) moveCursor(core, target, 0);
  assert.deepEqual(commits.map((r) => r.k), [0, 2, 2, 4, 0, 3]);
  assert.deepEqual(commits.map((r) => r.commit?.s ?? null), [null, 'commit 2', 'commit 2', 'commit 4', null, 'commit 3']);
  assert.deepEqual([...commits[1].alive.keys()], [1]);
  assert.equal(commits[0].alive.size, 0);
});

test('pulses only on a move forward by exactly one', () => {
  const cases: { name: string; from: number; to: number; pulsed: number[] }[] = [
    { name: 'forward by one', from: 0, to: 1, pulsed: [0, 1] },
    { name: 'forward by one onto a revival', from: 3, to: 4, pulsed: [0, 2] },
    { name: 'a jump', from: 0, to: 2, pulsed: [] },
    { name: 'back by one', from: 2, to: 1, pulsed: [] },
    { name: 'the same commit', from: 1, to: 1, pulsed: [] },
  ];
  for (const c of cases) {
    const { core } = coreOver(ids, history);
    moveCursor(core, c.from, 0);
    for (const o of core.orbits.values()) o.pulse = 0;
    moveCursor(core, c.to, 10);
    const pulsed = [...core.orbits].filter(([, o]) => o.pulse > 0).map(([u]) => u).sort();
    assert.deepEqual(pulsed, c.pulsed, c.name);
  }
  const { core } = coreOver(ids, history);
  moveCursor(core, 1, 0);
  // 10 of 40 lines: 0.4 + 0.6 × min(1, 0.5); 30 of 40: full strength
  assert.ok(Math.abs(core.orbits.get(0)!.pulse - 0.7) < 1e-12);
  assert.equal(core.orbits.get(1)!.pulse, 1);
  assert.deepEqual(core.orbits.get(0)!.pulseColor, core.beadRgb[0]);
});

test('OrbitStates are born, die, fade for 1300 ms and are revived', () => {
  const { core } = coreOver(ids, history);
  moveCursor(core, 1, 100);
  const a = core.orbits.get(0)!;
  assert.equal(a.birth, 100);
  moveCursor(core, 2, 500);
  assert.equal(a.death, 500);
  advanceOrbits(core, 0.016, 1800);
  assert.equal(core.orbits.get(0), a, 'still fading at 1300 ms');
  moveCursor(core, 4, 1750);   // back before removal: revived
  assert.equal(a.death, null);
  assert.equal(a.birth, 1750);
  moveCursor(core, 2, 2000);
  advanceOrbits(core, 0.016, 3301);
  assert.equal(core.orbits.has(0), false, 'removed after 1300 ms');
  moveCursor(core, 4, 4000);
  assert.notEqual(core.orbits.get(0), a, 'a fresh state after removal');
  assert.deepEqual(core.orbits.get(0), newOrbitState('a.rs', core.areas[0], 4000), 'seeded at the same place');
});

test('trails turn by touch rate unless held or motion is reduced; pulses decay', () => {
  for (const reduced of [false, true]) {
    const { core } = coreOver(ids, history, reduced);
    moveCursor(core, 1, 0);
    const [a, b] = [core.orbits.get(0)!, core.orbits.get(1)!];
    const [ta, tb] = [a.theta, b.theta];
    core.held = 1;
    advanceOrbits(core, 0.05, 10);
    // rate 1/20: 0.05 + 2.6 × 0.1
    assert.ok(Math.abs(a.theta - (ta + (reduced ? 0 : 0.31 * 0.05))) < 1e-12, `turns, reduced=${reduced}`);
    assert.equal(b.theta, tb, 'the held unit stays');
    assert.ok(Math.abs(b.pulse - (1 - 0.035)) < 1e-12, 'pulses decay even with reduced motion');
  }
});

test('playback lands a commit every 1.4 s / speed and stops at the end', () => {
  const { core, commits } = coreOver(ids, history);
  moveCursor(core, 0, 0);
  let t = 0;
  const run = (seconds: number) => {
    for (let i = 0; i < seconds * 20; i++) advancePlayback(core, 0.05, (t += 50));
  };
  run(1.4);
  assert.equal(core.state.k, 0, 'acc must exceed 1400 ms');
  run(0.05);
  assert.equal(core.state.k, 1);
  core.state.speed = 2;
  run(0.75);
  assert.equal(core.state.k, 2);
  run(2.5);
  assert.equal(core.state.k, 4);
  assert.equal(core.state.playing, false, 'stops in the frame that reaches the end');
  const moves = commits.length;
  run(5);
  assert.equal(commits.length, moves);
});

test('setOrbits keeps states by id, drops the rest, and brings new units out of their folder', () => {
  const folded = makeDocument([{ id: 'src/', area: 'core' }, { id: 'test_a.rs', area: 'tests' }], [
    { changes: [[0, 40, 0, 40]] }, { changes: [[0, 0, 10, 30]] }, { changes: [[1, 5, 0, 5]] }, { changes: [[0, 4, 0, 34], [1, 1, 0, 6]] },
  ]);
  const opened = normaliseDocument(makeDocument([{ id: 'src/a.rs', area: 'core' }, { id: 'src/b.rs', area: 'core' }, { id: 'test_a.rs', area: 'tests' }], history));
  const { core, holds, commits } = coreOver(folded.units, folded.commits.map((c) => ({ changes: c.changes, kind: c.kind })));
  moveCursor(core, 3, 0);
  const folder = core.orbits.get(0)!;
  const tests = core.orbits.get(1)!;
  core.held = 0;
  core.pinned = 0;
  core.samples.set(0, new Float32Array(51));
  const timers: [number, () => void][] = [];
  swapDocument(core, opened, (u) => (u < 2 ? 0 : 1), {
    now: 10, random: () => 1, later: (ms, run) => timers.push([ms, run]), forgetPartners: () => {},
  });
  assert.equal(core.orbits.get(2), tests, 'same id keeps its state');
  assert.deepEqual([core.held, core.pinned, core.samples.size, holds.at(-1)], [null, null, 0, null]);
  assert.equal(commits.at(-1)!.k, 3);
  assert.deepEqual([...core.state.alive.keys()], [1, 2]);
  const b = core.orbits.get(1)!;
  assert.ok(Math.abs(b.theta - (folder.theta + 0.125)) < 1e-12);
  assert.deepEqual([b.pulse, b.pulseColor], [1, core.theme.gold]);
  assert.deepEqual([...core.state.hoverSet!.units], [1]);
  assert.equal(timers[0][0], 3000);
  timers[0][1]();
  assert.equal(core.state.hoverSet, null, 'focus ends after 3 s');
});

test('units of unknown areas and change entries beyond the units are skipped, not drawn', () => {
  const { core, commits } = coreOver([{ id: 'a.rs', area: 'core' }, { id: 'x', area: 'nowhere' }], [
    { changes: [[0, 1, 0, 1], [1, 2, 0, 2], [9, 3, 0, 3]] },
  ]);
  moveCursor(core, 1, 0);
  assert.deepEqual([...commits[0].alive.keys()], [0, 1], 'alive as measured');
  assert.deepEqual([...core.orbits.keys()], [0], 'but only drawable units get an orbit');
  advanceOrbits(core, 0.05, 10);
});
