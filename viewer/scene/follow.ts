// Keeping the newest bead on the stage while the history plays: the view slides up the helix just far enough,
// smoothly, and slides back when playback pauses. A turn, pan or zoom of the user's own keeps the view where
// it is until the view is reset.
import { project, type Camera, type Projected } from './camera.ts';
import type { SceneCore } from './core.ts';
import { commitHeight, HELIX_COS, HELIX_PIECES, HELIX_RADIUS, HELIX_SIN, helixHeight, PER_TURN } from './geometry.ts';

export interface Follow {
  /** Stage pixels the view is moved down by, on top of the camera's own pan. */
  offset: number;
  on: boolean;
  /** The camera as the last frame left it, to tell the user's own moves; null after the scene moved it. */
  seen: Pick<Camera, 'yaw' | 'pitch' | 'dist' | 'tx' | 'ty'> | null;
}

export const newFollow = (): Follow => ({ offset: 0, on: true, seen: null });

/** Per second: the share of the remaining distance covered is 1 − e^(−RATE·dt). */
const RATE = 3;
/** The newest bead is kept at least this share of the stage's height below its top edge. */
const MARGIN = 0.12;
/**
 * The most the view may trail its target, in stage heights: following, less than the margin, so the bead never
 * leaves the stage even after a long jump; sliding back, one stage, since a longer slide reads as a jump anyway.
 */
const LAG_FOLLOWING = 0.1;
const LAG_RETURNING = 1;

/** After `start`, `reset` and `restart`: follow again from the camera as the scene set it. */
export function resumeFollow(follow: Follow): void {
  follow.on = true;
  follow.seen = null;
}

function movedByUser(cam: Camera, seen: Follow['seen']): boolean {
  if (seen === null) return false;
  // Auto-spin turns the view between frames; a turn of the user's own switches auto-spin off first.
  const turned = !cam.spin && cam.yaw !== seen.yaw;
  return turned || cam.pitch !== seen.pitch || cam.dist !== seen.dist || cam.tx !== seen.tx || cam.ty !== seen.ty;
}

const at: Projected = { x: 0, y: 0, d: 0 };

/** How far down the view must move for the newest bead to stand inside the margin; 0 when it already does. */
function needed(core: SceneCore): number {
  const k = core.state.k;
  if (k === 0) return 0;
  const j = ((k - 1) % PER_TURN) * HELIX_PIECES;
  project(core.view, HELIX_RADIUS * HELIX_COS[j], commitHeight(core, k - 1, helixHeight(core)), HELIX_RADIUS * HELIX_SIN[j], at);
  return Math.max(0, MARGIN * core.view.height - at.y);
}

/** Frame step after the view values: moves the view's centre and remembers the camera. */
export function followNewest(core: SceneCore, dt: number): void {
  const { follow, camera } = core;
  if (movedByUser(camera, follow.seen)) {
    // Hand the offset to the camera's pan so that nothing jumps, and stop following.
    camera.ty += follow.offset;
    core.view.ty = camera.ty;
    follow.offset = 0;
    follow.on = false;
  }
  const following = follow.on && core.state.playing;
  const target = following ? needed(core) : 0;
  const lag = (following ? LAG_FOLLOWING : LAG_RETURNING) * core.view.height;
  const eased = core.reducedMotion ? target : follow.offset + (target - follow.offset) * (1 - Math.exp(-RATE * dt));
  follow.offset = Math.min(target + lag, Math.max(target - lag, eased));
  if (Math.abs(follow.offset) < 0.5) follow.offset = 0;
  core.view.ty = camera.ty + follow.offset;
  follow.seen = { yaw: camera.yaw, pitch: camera.pitch, dist: camera.dist, tx: camera.tx, ty: camera.ty };
}
