// The viewer scene: what the page imports.
export { createScene, NO_WEBGL, type Scene } from './scene/scene.ts';
export { aliveAt, type AliveInfo } from './scene/alive.ts';
export { STEP_MS } from './scene/motion.ts';
export { AliveTracker } from './scene/alive-tracker.ts';
export { beadColor, complexityColor, complexityLevel, kindColours, type KindColours } from './scene/colour.ts';
export { idHash, seededRandom } from './scene/random.ts';
export type {
  AreaInfo, CommitReport, HoldReport, HoverSet, Partner, SceneCore, SceneDocument, SceneState, Theme,
} from './scene/core.ts';
export type { Camera, Projected, View } from './scene/camera.ts';
export type { Bead, Knot, MarkList } from './scene/marks.ts';
export type { OrbitState } from './scene/orbit.ts';
export type { PointerLink } from './scene/pointer-link.ts';
export type { Renderer, Rgb } from './render/renderer.ts';
