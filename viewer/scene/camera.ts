// The camera, the per-frame projection values and the projection of scene points onto the stage.

export interface Camera {
  yaw: number;
  pitch: number;
  dist: number;
  tx: number;
  ty: number;
  spin: boolean;
}

/** Values computed once per frame from the camera and the stage size. */
export interface View {
  width: number;
  height: number;
  /** Stage pixels per scene unit. */
  scale: number;
  dist: number;
  tx: number;
  ty: number;
  /** Height on the axis that the view is centred on, in scene units: 0 but while following the newest bead. */
  cy: number;
  cosYaw: number;
  sinYaw: number;
  cosPitch: number;
  sinPitch: number;
}

export interface Projected {
  x: number;
  y: number;
  /** Depth in scene units; positive is farther from the viewer. */
  d: number;
}

export const MIN_DIST = 0.25;
export const MAX_DIST = 14;

export const newCamera = (): Camera => ({ yaw: 0, pitch: 0.38, dist: 1, tx: 0, ty: 0, spin: false });

export function defaultPitch(width: number, height: number): number {
  return height > 1.3 * width ? 0.85 : 0.38;
}

export function resetCamera(cam: Camera, width: number, height: number): void {
  Object.assign(cam, { yaw: 0, pitch: defaultPitch(width, height), dist: 1, tx: 0, ty: 0, spin: false });
}

export const newView = (): View => ({
  width: 0, height: 0, scale: 0, dist: 1, tx: 0, ty: 0, cy: 0, cosYaw: 1, sinYaw: 0, cosPitch: 1, sinPitch: 0,
});

export function updateView(view: View, cam: Camera, width: number, height: number): View {
  view.width = width;
  view.height = height;
  view.scale = (Math.min(width, height) / 470) * cam.dist;
  view.dist = cam.dist;
  view.tx = cam.tx;
  view.ty = cam.ty;
  view.cosYaw = Math.cos(cam.yaw);
  view.sinYaw = Math.sin(cam.yaw);
  view.cosPitch = Math.cos(cam.pitch);
  view.sinPitch = Math.sin(cam.pitch);
  return view;
}

/** Writes the stage position and depth of (x, y, z) into out. */
export function project(v: View, x: number, y: number, z: number, out: Projected): Projected {
  const x1 = x * v.cosYaw - z * v.sinYaw;
  const z1 = x * v.sinYaw + z * v.cosYaw;
  const yc = y - v.cy;
  const y2 = yc * v.cosPitch + z1 * v.sinPitch;
  const d = -yc * v.sinPitch + z1 * v.cosPitch;
  const f = 900 / Math.max(120, 900 + d * v.scale);
  out.x = v.width / 2 + v.tx + x1 * v.scale * f;
  out.y = v.height / 2 + v.ty - y2 * v.scale * f;
  out.d = d;
  return out;
}

export function depthAlpha(v: View, d: number): number {
  return Math.min(1, Math.max(0.12, 1 - (d * v.scale) / 900));
}

export function labelSize(s: number): number {
  return Math.round(Math.min(22, Math.max(8, s)));
}

export function zoomCamera(cam: Camera, factor: number): void {
  cam.dist = Math.min(MAX_DIST, Math.max(MIN_DIST, cam.dist * factor));
}

/** Auto-spin turns the view while nothing is held and motion is allowed. */
export function autoSpin(cam: Camera, dt: number, reducedMotion: boolean, holding: boolean): void {
  if (cam.spin && !reducedMotion && !holding) cam.yaw += 0.09 * dt;
}
