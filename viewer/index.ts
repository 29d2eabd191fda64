// The viewer: the one module the page imports, for the scene, its records and the folding of orbits.
export { createScene, NO_WEBGL, type InspectableScene, type Scene, type SceneDriver } from './scene/scene.ts';
export { aliveAt } from './scene/alive.ts';
export { STEP_MS } from './scene/motion.ts';
export { AliveTracker } from './scene/alive-tracker.ts';
export { beadColor, complexityColor, complexityLevel, kindColours, type KindColours } from './scene/colour.ts';
export { idHash, seededRandom } from './scene/random.ts';
export type {
  AliveInfo, AreaInfo, CommitReport, HoldReport, HoverSet, Partner, SceneDocument, SceneState, Theme,
} from './scene/types.ts';
export type { SceneCore } from './scene/core.ts';
export type { Camera, Projected, View } from './scene/camera.ts';
export type { Bead, Knot, MarkList } from './scene/marks.ts';
export type { OrbitState } from './scene/orbit.ts';
export type { PointerLink } from './pointer/scene-link.ts';
export type { Renderer, Rgb } from './render/renderer.ts';
export { OrbitFolds } from './fold/orbit-folds.ts';
export { identityFolding } from './fold/fold-units.ts';
export type { FoldableDocument, Folding, Orbit } from './fold/folding-types.ts';
