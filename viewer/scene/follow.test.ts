import { test } from 'node:test';
import assert from 'node:assert/strict';
import { updateView } from './camera.ts';
import { moveCursor } from './cursor.ts';
import { followNewest, resumeFollow } from './follow.ts';
import { commitHeight, HELIX_RADIUS, helixHeight } from './geometry.ts';
import { project } from './camera.ts';
import { coreOver, units } from './test-support.ts';

// 1,200 commits a day apart: a helix far taller than an 800 × 600 stage.
const specs = Array.from({ length: 1200 }, (_, n) => ({
  t: new Date(Date.UTC(2024, 0, 1) + n * 86_400_000).toISOString().replace('.000Z', '+00:00'),
  changes: [[n % 3, 5, 0, 5 + n] as [number, number, number, number]],
}));

function setUp(reducedMotion: boolean) {
  const { core } = coreOver(units('a.rs', 'b.rs', 'c.rs'), specs, reducedMotion);
  moveCursor(core, 1000, 0);
  core.state.playing = true;
  const frame = (dt = 0.016) => {
    updateView(core.view, core.camera, 800, 600);
    followNewest(core, dt);
  };
  const newestY = () => {
    const n = core.state.k - 1;
    return project(core.view, HELIX_RADIUS * Math.cos((n / 12) * 2 * Math.PI), commitHeight(core, n, helixHeight(core)),
      HELIX_RADIUS * Math.sin((n / 12) * 2 * Math.PI), { x: 0, y: 0, d: 0 }).y;
  };
  return { core, frame, newestY };
}

test('while playing the view slides until the newest bead is on the stage, and back when paused', () => {
  const { core, frame, newestY } = setUp(false);
  updateView(core.view, core.camera, 800, 600);
  assert.ok(newestY() < 0, `at the default view the newest bead is above the stage (${newestY()})`);
  frame();
  assert.ok(newestY() > 0 && newestY() < 0.12 * 600, `from the first frame on the bead is on the stage (${newestY()})`);
  for (let i = 0; i < 300; i++) frame();
  assert.ok(Math.abs(newestY() - 0.12 * 600) < 1, `the bead stands just inside the top edge (${newestY()})`);
  const offset = core.follow.offset;
  assert.equal(core.camera.ty, 0, 'the camera itself is not moved');
  core.state.playing = false;
  frame();
  assert.ok(core.follow.offset <= 600 && core.follow.offset > 0, 'pausing slides back, from a stage away at most');
  const sliding = core.follow.offset;
  frame();
  assert.ok(core.follow.offset < sliding && core.follow.offset > 0, 'smoothly');
  assert.ok(offset > 600);
  for (let i = 0; i < 400; i++) frame();
  assert.equal(core.follow.offset, 0);
});

test('a move of the user\'s own keeps the view and stops following until the view is reset', () => {
  const { core, frame, newestY } = setUp(true);
  frame();
  assert.ok(Math.abs(newestY() - 72) < 1, 'with reduced motion the view jumps');
  const before = core.view.ty;
  core.camera.ty += 10; // a pan between frames
  frame();
  assert.equal(core.follow.on, false);
  assert.equal(core.view.ty, before + 10, 'the view does not jump');
  moveCursor(core, 1199, 0);
  frame();
  assert.equal(core.view.ty, before + 10, 'later commits no longer move the view');
  core.camera.spin = true;
  core.camera.yaw += 0.5; // auto-spin's own turn
  resumeFollow(core.follow);
  core.camera.ty = 0;
  frame();
  core.camera.yaw += 0.01;
  frame();
  assert.equal(core.follow.on, true, 'auto-spin is not the user');
  assert.ok(Math.abs(newestY() - 72) < 1);
});
