import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  clickPin, pointerCancel, pointerDown, pointerMove, pointerUp, wheelZoom, zoomAbout, type PointerInput,
} from './gestures.ts';
import { createGestureState, createHoldState, type GestureCamera } from './pointer-state.ts';

const box = { left: 100, top: 50, width: 800, height: 600 };
const hold = createHoldState();
const camera = (): GestureCamera => ({ yaw: 0, pitch: 0, dist: 1, tx: 0, ty: 0, spin: true });
const at = (x: number, y: number, time = 0, id = 1, extra: Partial<PointerInput> = {}): PointerInput =>
  ({ id, x, y, time, secondary: false, shift: false, ...extra });

test('a pointer up is a click only when near, soon and alone', async (t) => {
  const cases: [string, PointerInput, boolean][] = [
    ['4 px within 599 ms', at(504, 400, 599), true],
    ['5 px', at(505, 400, 100), false],
    ['600 ms', at(500, 400, 600), false],
  ];
  for (const [name, up, clicked] of cases) {
    await t.test(name, () => {
      const state = createGestureState();
      const cam = camera();
      pointerDown(state, hold, cam, at(500, 400, 0));
      pointerMove(state, hold, cam, up, box);
      assert.equal(pointerUp(state, up) !== null, clicked);
      assert.equal(state.mode, 'none');
      assert.equal(state.click, null);
    });
  }
  await t.test('lifting one finger of a pinch is no click and ends the pinch', () => {
    const state = createGestureState();
    pointerDown(state, hold, camera(), at(500, 400, 0, 1));
    pointerDown(state, hold, camera(), at(520, 400, 10, 2));
    assert.equal(pointerUp(state, at(520, 400, 20, 2)), null);
    assert.equal(state.mode, 'none');
    assert.equal(pointerUp(state, at(500, 400, 30, 1)), null);
  });
});

test('a pointer down chooses the mode and stops auto-spin', async (t) => {
  const cases: [string, Partial<PointerInput>, string][] = [
    ['primary button turns', {}, 'orbit'],
    ['secondary button pans', { secondary: true }, 'pan'],
    ['Shift pans', { shift: true }, 'pan'],
  ];
  for (const [name, extra, mode] of cases) {
    await t.test(name, () => {
      const state = createGestureState();
      const cam = camera();
      pointerDown(state, hold, cam, at(0, 0, 0, 1, extra));
      assert.equal(state.mode, mode);
      assert.equal(cam.spin, false);
    });
  }
  await t.test('a third finger stops the gesture', () => {
    const state = createGestureState();
    const cam = camera();
    [1, 2, 3].forEach((id) => pointerDown(state, hold, cam, at(id * 10, 0, 0, id)));
    assert.equal(state.mode, 'none');
    const before = { ...cam };
    pointerMove(state, hold, cam, at(60, 30, 5, 1), box);
    assert.deepEqual(cam, before);
  });
});

test('orbit turns and clamps pitch; pan moves the view', () => {
  const state = createGestureState();
  const cam = camera();
  pointerDown(state, hold, cam, at(500, 400));
  pointerMove(state, hold, cam, at(600, 380), box);
  assert.ok(Math.abs(cam.yaw - 0.6) < 1e-12);
  assert.ok(Math.abs(cam.pitch - 0.1) < 1e-12);
  pointerMove(state, hold, cam, at(600, -2000), box);
  assert.equal(cam.pitch, 1.45);
  pointerMove(state, hold, cam, at(600, 5000), box);
  assert.equal(cam.pitch, -1.45);
  pointerUp(state, at(600, 5000));

  pointerDown(state, hold, cam, at(500, 400, 0, 1, { shift: true }));
  pointerMove(state, hold, cam, at(530, 390), box);
  assert.deepEqual([cam.tx, cam.ty], [30, -10]);
});

test('a move records the pointer relative to the stage and clears the confirmation', () => {
  const state = createGestureState();
  const held = createHoldState();
  state.confirmed = { x: 1, y: 1 };
  pointerMove(state, held, camera(), at(130, 70), box);
  assert.deepEqual(held.pointer, { x: 30, y: 20 });
  assert.equal(state.confirmed, null);
});

test('zoom about a point keeps that point in place and clamps the distance', () => {
  const cam = camera();
  zoomAbout(cam, 2, { x: 600, y: 350 }, box);
  assert.equal(cam.dist, 2);
  assert.deepEqual([cam.tx, cam.ty], [-100, 0]);
  zoomAbout(cam, 100, { x: 500, y: 350 }, box);
  assert.equal(cam.dist, 14);
  wheelZoom(cam, 1e6, { x: 500, y: 350 }, box);
  assert.equal(cam.dist, 0.25);
  const c = camera();
  wheelZoom(c, -100, { x: 500, y: 350 }, box);
  assert.ok(Math.abs(c.dist - Math.exp(0.12)) < 1e-12);
});

test('a pinch zooms by the change of finger distance and pans by the midpoint', () => {
  const state = createGestureState();
  const cam = camera();
  pointerDown(state, hold, cam, at(450, 350, 0, 1));
  pointerDown(state, hold, cam, at(550, 350, 0, 2));
  pointerMove(state, hold, cam, at(650, 450, 10, 2), box);
  const c = Math.hypot(200, 100) / 100;
  assert.ok(Math.abs(cam.dist - c) < 1e-12);
  // Zoom about the new midpoint (550, 400), 50 px right of and below the origin, then follow it by 50 px.
  assert.ok(Math.abs(cam.tx - (-50 * (c - 1) + 50)) < 1e-9);
  assert.ok(Math.abs(cam.ty - (-50 * (c - 1) + 50)) < 1e-9);
  for (let i = 0; i < 10; i++) pointerMove(state, hold, cam, at(650 + 400 * (i + 1), 350, 20, 2), box);
  assert.equal(cam.dist, 14);
});

test('cancel forgets every pointer', () => {
  const state = createGestureState();
  pointerDown(state, hold, camera(), at(0, 0, 0, 1));
  pointerDown(state, hold, camera(), at(9, 0, 0, 2));
  pointerCancel(state);
  assert.equal(state.active.size, 0);
  assert.equal(state.mode, 'none');
});

test('a click pins the unit held when it began, and the next click unpins wherever it lands', () => {
  const state = createGestureState();
  const held = createHoldState();
  const click = (unit: number | null, time: number) => {
    held.held = unit;
    pointerDown(state, held, camera(), at(10, 10, time));
    held.held = null; // the gesture releases the hold while it runs
    const up = pointerUp(state, at(11, 10, time + 50));
    assert.ok(up);
    clickPin(held, up);
  };
  click(4, 0);
  assert.equal(held.pinned, 4);
  click(7, 1000);
  assert.equal(held.pinned, null);
  click(null, 2000);
  assert.equal(held.pinned, null);
  click(7, 3000);
  assert.equal(held.pinned, 7);
});
