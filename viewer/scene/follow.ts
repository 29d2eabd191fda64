// Keeping the newest bead on the stage while the history plays: the view's centre climbs the axis just far
// enough, smoothly, and slides back down when playback pauses. A turn, pan or zoom of the user's own leaves
// the view where it is until the view is reset.
import { project, type Camera, type Projected, type View } from './camera.ts';
import { HELIX_COS, HELIX_PIECES, HELIX_RADIUS, HELIX_SIN, helixHeight, PER_TURN, type HelixSource } from './geometry.ts';
import type { SceneState } from './types.ts';

export interface Follow {
  on: boolean;
  /** The camera as the last frame left it, to tell the user's own moves; null after the scene moved it. */
  seen: Pick<Camera, 'yaw' | 'pitch' | 'dist' | 'tx' | 'ty'> | null;
}

/** What following reads and moves: the helix, the camera and the view, and whether playback runs. */
export interface FollowScene extends HelixSource {
  follow: Follow;
  camera: Camera;
  view: View;
  reducedMotion: boolean;
  state: Pick<SceneState, 'k' | 'playing'>;
}

export const newFollow = (): Follow => ({ on: true, seen: null });

/** Per second: the share of the remaining distance covered is 1 − e^(−RATE·dt). */
const RATE = 3;
/** The newest bead is kept at least this share of the stage's height below its top edge... */
const MARGIN = 0.12;
/** ...and never closer to it than this, however far behind the easing is. */
const EDGE = 0.03;
/** Sliding back, the view trails its target by at most this many stage heights: a longer slide reads as a jump. */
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

/** Stage y of the newest bead with the view centred on height cy. */
function beadY(core: FollowScene, cy: number): number {
  const n = core.state.k - 1;
  const j = (n % PER_TURN) * HELIX_PIECES;
  core.view.cy = cy;
  return project(core.view, HELIX_RADIUS * HELIX_COS[j], helixHeight(core) / 2, HELIX_RADIUS * HELIX_SIN[j], at).y;
}

/** The lowest centre height that puts the newest bead at least `share` of the stage below its top edge. */
function centreFor(core: FollowScene, share: number): number {
  const top = core.state.k > 0 ? helixHeight(core) / 2 : 0;
  const line = share * core.view.height;
  if (top === 0 || beadY(core, 0) >= line) return 0;
  // The bead sinks on the stage as the centre climbs: bisect between the origin and the bead's own height.
  let lo = 0;
  let hi = top;
  for (let i = 0; i < 30; i++) {
    const mid = (lo + hi) / 2;
    if (beadY(core, mid) >= line) hi = mid;
    else lo = mid;
  }
  return hi;
}

/** Each frame, after the view values: moves the view's centre up or down the axis and remembers the camera. */
export function followNewest(core: FollowScene, dt: number): void {
  const { follow, camera, view } = core;
  const previous = view.cy;
  if (movedByUser(camera, follow.seen)) follow.on = false;
  let cy = previous;
  if (follow.on) {
    const playing = core.state.playing;
    const target = playing ? centreFor(core, MARGIN) : 0;
    cy = core.reducedMotion ? target : previous + (target - previous) * (1 - Math.exp(-RATE * dt));
    if (playing) cy = Math.max(cy, centreFor(core, EDGE));
    else cy = Math.min(cy, (LAG_RETURNING * view.height) / Math.max(1e-9, view.scale));
    if (Math.abs(cy - target) < 1e-3) cy = target;
  }
  view.cy = cy;
  follow.seen = { yaw: camera.yaw, pitch: camera.pitch, dist: camera.dist, tx: camera.tx, ty: camera.ty };
}
