import { test } from 'node:test';
import assert from 'node:assert/strict';
import { hitTrail, segmentDistance2 } from './hit-test.ts';
import { resolveHover, type HoverWorld } from './hover.ts';
import { createGestureState, createHoldState, type GestureState, type HoldState } from './pointer-state.ts';

/** 17 samples along a horizontal trail from x 0 to 160 at height y. */
const trail = (y: number, depth: number) => Float64Array.from({ length: 51 }, (_, i) => [(i / 3) * 10, y, depth][i % 3]);

function world(trails: [number, Float64Array][], dead: number[] = [], hidden: number[] = []): HoverWorld {
  return {
    trails: new Map(trails),
    isAlive: (u) => !dead.includes(u),
    isHidden: (u) => hidden.includes(u),
  };
}

/** Gesture and hold state with the pointer resting at (x, y). */
function pointedAt(x: number, y: number, held: number | null = null): GestureState & HoldState {
  const state = { ...createGestureState(), ...createHoldState() };
  state.pointer = { x, y };
  state.held = held;
  return state;
}

const resolve = (state: GestureState & HoldState, w: HoverWorld) => resolveHover(state, state, w);

test('the hit test measures to the nearest of 16 segments, ends included', () => {
  const samples = trail(100, 3);
  assert.deepEqual(hitTrail(samples, 80, 104, { d2: 0, depth: 0 }), { d2: 16, depth: 3 });
  assert.equal(hitTrail(samples, 170, 100, { d2: 0, depth: 0 }).d2, 100);
  assert.equal(hitTrail([1, 2, 3], 0, 0, { d2: 0, depth: 0 }).d2, Infinity);
  assert.equal(segmentDistance2(5, 5, 0, 0, 0, 0), 50);
});

test('hover resolution takes hold of the trail under the pointer', async (t) => {
  const cases: [string, HoverWorld, [number, number], number | null][] = [
    ['of two trails as near on the stage the nearer to the viewer is held',
      world([[0, trail(100, 5)], [1, trail(108, 2)]]), [80, 104], 1],
    ['within 3 px of each other on the stage, depth still decides', world([[0, trail(100, 5)], [1, trail(107, 2)]]), [80, 102], 1],
    ['more than 3 px apart, the nearer on the stage wins', world([[0, trail(100, 5)], [1, trail(108, 2)]]), [80, 102], 0],
    ['on equal depth the first drawn wins', world([[0, trail(100, 2)], [1, trail(108, 2)]]), [80, 104], 0],
    ['15 px is within reach', world([[0, trail(100, 2)]]), [80, 115], 0],
    ['15.1 px is not', world([[0, trail(100, 2)]]), [80, 115.1], null],
    ['a trail that is not alive is not held', world([[0, trail(100, 2)]], [0]), [80, 100], null],
    ['a trail of a hidden area is not held', world([[0, trail(100, 2)], [1, trail(110, 9)]], [], [0]), [80, 100], 1],
  ];
  for (const [name, w, [x, y], held] of cases) {
    await t.test(name, () => {
      const state = pointedAt(x, y);
      assert.equal(resolve(state, w), true);
      assert.equal(state.held, held);
      assert.deepEqual(state.confirmed, held === null ? null : { x, y });
    });
  }
});

test('with a hundred orbits the trail the pointer is on is held, not one nearer the viewer a few px away', () => {
  // The pointer rests on unit 37; the other 99 trails pass 4 to 14.9 px from it, all nearer the viewer.
  const trails: [number, Float64Array][] = Array.from({ length: 100 }, (_, u) =>
    [u, u === 37 ? trail(300, 40) : trail(300 + (u % 2 ? 1 : -1) * (4 + (u % 50) * 0.22), 40 - 0.3 * (u + 1))]);
  const state = pointedAt(80, 300);
  resolve(state, world(trails));
  assert.equal(state.held, 37);
  // The rule this replaces, depth among everything within 15 px, holds another trail here.
  const byDepth = trails.filter(([, t]) => hitTrail(t, 80, 300, { d2: 0, depth: 0 }).d2 <= 225)
    .reduce((a, b) => (b[1][2] < a[1][2] ? b : a));
  assert.notEqual(byDepth[0], 37);
});

test('a held trail stays held within 25.5 px, even when another is nearer', () => {
  const w = world([[0, trail(100, 5)], [1, trail(132, 1)]]);
  const state = pointedAt(80, 125, 0);
  resolve(state, w);
  assert.equal(state.held, 0);
  state.pointer = { x: 80, y: 126 };
  state.confirmed = null;
  resolve(state, w);
  assert.equal(state.held, 1, 'past 25.5 px the nearest candidate takes over');
});

test('a hold the pointer has not moved from is kept without testing again', () => {
  const samples = trail(100, 5);
  const w = world([[0, samples]]);
  const state = pointedAt(80, 100);
  resolve(state, w);
  samples.fill(9999);
  resolve(state, w);
  assert.equal(state.held, 0);
  state.confirmed = null;
  resolve(state, w);
  assert.equal(state.held, null);
});

test('the pinned unit is held wherever the pointer is, until it dies or its area is hidden', () => {
  const state = pointedAt(0, 0);
  state.pinned = 3;
  state.mode = 'orbit';
  assert.equal(resolve(state, world([])), true);
  assert.equal(state.held, 3);
  resolve(state, world([], [], [3]));
  assert.equal(state.pinned, null, 'hiding its area unpins it');
  state.pinned = 3;
  resolve(state, world([], [3]));
  assert.equal(state.pinned, null, 'its death unpins it');
});

test('a gesture or a pointer off the stage releases the hold', () => {
  const w = world([[0, trail(100, 5)]]);
  const state = pointedAt(80, 100, 0);
  state.mode = 'pan';
  assert.equal(resolve(state, w), true);
  assert.equal(state.held, null);
  assert.equal(resolve(state, w), false, 'nothing to release, nothing to report');
  state.mode = 'none';
  state.pointer = null;
  state.held = 0;
  resolve(state, w);
  assert.equal(state.held, null);
});

test('hiding the held unit\'s area lets go of it even when the pointer is still', () => {
  const state = pointedAt(80, 100, 0);
  state.confirmed = { x: 80, y: 100 };
  resolve(state, world([[0, trail(100, 5)]], [], [0]));
  assert.equal(state.held, null);
});
