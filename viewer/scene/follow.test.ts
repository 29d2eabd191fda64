import { test } from 'node:test';
import assert from 'node:assert/strict';
import { project, updateView } from './camera.ts';
import { moveCursor } from './cursor.ts';
import { followNewest, resumeFollow } from './follow.ts';
import { commitHeight, HELIX_RADIUS, helixFit } from './geometry.ts';
import { coreOver, units } from './test-support.ts';

// 1,200 commits a day apart, seen zoomed in three times: a helix far taller than an 800 × 600 stage.
const inputs = Array.from({ length: 1200 }, (_, n) => ({
  t: new Date(Date.UTC(2024, 0, 1) + n * 86_400_000).toISOString().replace('.000Z', '+00:00'),
  changes: [[n % 3, 5, 0, 5 + n] as [number, number, number, number]],
}));

function setUp(reducedMotion: boolean) {
  const { core } = coreOver(units('a.rs', 'b.rs', 'c.rs'), inputs, reducedMotion);
  moveCursor(core, 1000, 0);
  core.state.playing = true;
  core.camera.dist = 3;
  const frame = (dt = 0.016) => {
    updateView(core.view, core.camera, 800, 600);
    followNewest(core, dt);
  };
  const point = (n: number) => project(core.view, HELIX_RADIUS * Math.cos((n / 12) * 2 * Math.PI), commitHeight(core, n, helixFit(core)),
    HELIX_RADIUS * Math.sin((n / 12) * 2 * Math.PI), { x: 0, y: 0, d: 0 });
  const newestY = () => point(core.state.k - 1).y;
  return { core, frame, newestY, point };
}

test('while playing the view climbs the axis until the newest bead is on the stage, and slides back when paused', () => {
  const { core, frame, newestY, point } = setUp(false);
  updateView(core.view, core.camera, 800, 600);
  assert.ok(newestY() < 0, `at the default view the newest bead is above the stage (${newestY()})`);
  frame();
  assert.ok(newestY() >= 0.03 * 600 - 0.5 && newestY() < 0.12 * 600, `from the first frame on the bead is on the stage (${newestY()})`);
  for (let i = 0; i < 300; i++) frame();
  assert.ok(Math.abs(newestY() - 0.12 * 600) < 0.5, `then it stands just inside the top edge (${newestY()})`);
  // The view's centre moved, not the camera: the bead keeps its size, unlike a pan of a tilted view would give.
  assert.deepEqual([core.camera.tx, core.camera.ty], [0, 0]);
  const below = point(core.state.k - 13);
  assert.ok(Math.abs(below.x - point(core.state.k - 1).x) < 1, 'the turn below stands right under it');
  const climbed = core.view.cy;
  assert.ok(climbed > 50);
  core.state.playing = false;
  frame();
  assert.ok(core.view.cy <= 600 / core.view.scale + 1e-9 && core.view.cy > 0, 'pausing slides back, from a stage away at most');
  const sliding = core.view.cy;
  frame();
  assert.ok(core.view.cy < sliding && core.view.cy > 0, 'smoothly');
  for (let i = 0; i < 600; i++) frame();
  assert.equal(core.view.cy, 0, 'back at the whole-helix view');
});

test('a move of the user\'s own leaves the view where it is and stops following until the view is reset', () => {
  const { core, frame, newestY } = setUp(true);
  frame();
  assert.ok(Math.abs(newestY() - 72) < 0.5, 'with reduced motion the view goes straight there');
  const cy = core.view.cy;
  core.camera.ty += 10; // a pan between frames
  frame();
  assert.equal(core.follow.on, false);
  assert.equal(core.view.cy, cy, 'the view does not jump');
  moveCursor(core, 1199, 0);
  core.state.playing = false;
  frame();
  assert.equal(core.view.cy, cy, 'later commits and a pause leave it');
  core.camera.spin = true;
  core.camera.ty = 0;
  core.state.playing = true;
  resumeFollow(core.follow);
  frame();
  core.camera.yaw += 0.01; // auto-spin's own turn
  frame();
  assert.equal(core.follow.on, true, 'auto-spin is not the user');
  assert.ok(Math.abs(newestY() - 72) < 0.5);
});

test('at the default zoom a long history needs no following: the newest bead is on the stage with the view at the origin', () => {
  const { core, frame, newestY } = setUp(false);
  core.camera.dist = 1;
  for (const k of [1000, 1200]) {
    moveCursor(core, k, 0);
    for (const playing of [true, false]) {
      core.state.playing = playing;
      for (let i = 0; i < 30; i++) frame();
      assert.equal(core.view.cy, 0, `k ${k}, playing ${playing}`);
      assert.ok(newestY() > 0.12 * 600 && newestY() < 300, `k ${k}: the newest bead above the centre, on the stage (${newestY()})`);
    }
  }
});
