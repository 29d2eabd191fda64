// The scene object: built once per document over the two canvases, driven by the page through its operations.
import type { Commit } from '../../data/document/types.ts';
import { createPointerLink } from '../pointer/scene-link.ts';
import { createRenderer, type Renderer, type Rgb } from '../render/renderer.ts';
import { createTextLayer, observeStage, type StageSize } from '../render/text-layer.ts';
import { defaultPitch, resetCamera, zoomCamera } from './camera.ts';
import { beadColor } from './colour.ts';
import { createCore, type SceneCore } from './core.ts';
import { cxOf, moveCursor } from './cursor.ts';
import { resumeFollow } from './follow.ts';
import { frameStep, type FrameParts } from './frame.ts';
import { reportHeld } from './held.ts';
import { beadsOf, knotsOf, type Bead, type Knot } from './marks.ts';
import { createSceneClock, type SceneDriver } from './scene-clock.ts';
import { swapDocument } from './swap.ts';
import { readTheme, readThemeColours } from './theme.ts';
import type { CommitReport, HoldReport, SceneDocument } from './types.ts';

export type { SceneDriver } from './scene-clock.ts';

export const NO_WEBGL = 'This viewer needs WebGL2.';

/** What the page may do with the scene. */
export interface Scene {
  readonly N: number;
  start(): void;
  /** The cursor: how many commits are applied. */
  position(): number;
  setK(k: number): void;
  step(delta: number): void;
  toggle(): boolean;
  /** Back to the first commit, playing, with the step clock at zero and no orbit left from before. */
  restart(): void;
  setSpeed(factor: number): void;
  playing(): boolean;
  zoom(factor: number): void;
  reset(): void;
  spin(on?: boolean): boolean;
  setHidden(areas: Iterable<string>): void;
  headOf(unit: number): { x: number; y: number } | null;
  marksOf(): { knots: Knot[]; beads: Bead[] };
  pin(unit: number | null): void;
  hoverUnit(unit: number | null): void;
  setOrbits(doc: SceneDocument, mapper: (unit: number) => number | null): void;
  hoverCommit(commit: number | null): void;
  cxOf(unit: number): { max: number; mean: number; long: number } | null;
  beadColor(commit: Pick<Commit, 'kind' | 'cos' | 'add' | 'del'>): Rgb;
  refreshTheme(): void;
  /**
   * Takes the scene off the display's clock: only the driver's advance draws frames until release, from the view
   * a fresh page shows and at the speed given. Meanwhile the cursor, playback and camera operations and the
   * pointer's drags, pinches and wheel do nothing; release gives back the view and the speed the driver found.
   */
  drive(speed?: number): SceneDriver;
}

/** The scene as createScene returns it: its state and renderer stay readable for tests and benchmarks. */
export interface InspectableScene extends Scene {
  readonly core: SceneCore;
  readonly renderer: Renderer;
}

export function createScene(
  valueCanvas: HTMLCanvasElement, textCanvas: HTMLCanvasElement, stage: HTMLElement, document: SceneDocument,
  onCommit: (report: CommitReport) => void, onHold: (report: HoldReport | null) => void,
): InspectableScene {
  const gpu = createRenderer(valueCanvas);
  if (!gpu) throw new Error(NO_WEBGL);
  const bodyStyle = () => getComputedStyle(stage.ownerDocument.body);
  const theme = readTheme(bodyStyle());
  const reducedMotion = window.matchMedia?.('(prefers-reduced-motion: reduce)').matches ?? false;
  const core = createCore(document, theme, reducedMotion, onCommit, onHold);
  const size: StageSize = { width: 0, height: 0, ratio: 1 };
  observeStage(stage, valueCanvas, textCanvas, (s) => Object.assign(size, s));
  const pointer = createPointerLink(core, stage, () => clock.driven());
  const parts: FrameParts = { core, gpu, text: createTextLayer(textCanvas, theme.font), pointer, size };
  const clock = createSceneClock((dt, now) => frameStep(parts, dt, now));
  const move = (k: number) => moveCursor(core, k, clock.now());
  return {
    get N() { return core.N; },
    core,
    renderer: gpu,
    ...playbackOperations(core, clock, move, size),
    ...viewOperations(core, clock, size),
    ...holdOperations(parts),
    setOrbits(doc, mapper) {
      swapDocument(core, doc, mapper, {
        now: clock.now(), random: Math.random, later: (ms, run) => setTimeout(run, ms), forgetPartners: () => parts.pointer.forget(),
      });
    },
    cxOf: (unit) => cxOf(core, unit),
    beadColor: (commit) => beadColor(core.kinds, commit),
    refreshTheme() { readThemeColours(bodyStyle(), core.theme); },
    drive: (speed) => driveFromStart(core, clock, size, speed),
  };
}

function driveFromStart(core: SceneCore, clock: Clock, size: StageSize, speed: number | undefined): SceneDriver {
  const found = { camera: { ...core.camera }, follow: { ...core.follow }, speed: core.state.speed };
  resetCamera(core.camera, size.width, size.height);
  resumeFollow(core.follow);
  if (speed !== undefined) core.state.speed = speed;
  const driver = clock.drive();
  let held = true;
  return {
    advance: (seconds) => driver.advance(seconds),
    release() {
      driver.release();
      if (!held) return;
      held = false;
      Object.assign(core.camera, found.camera);
      Object.assign(core.follow, found.follow);
      core.state.speed = found.speed;
    },
  };
}

type Clock = ReturnType<typeof createSceneClock>;

function playbackOperations(core: SceneCore, clock: Clock, move: (k: number) => void, size: StageSize) {
  return {
    start() {
      core.camera.pitch = defaultPitch(size.width, size.height);
      resumeFollow(core.follow);
      move(0);
      clock.start();
    },
    position: () => core.state.k,
    // While a driver holds the scene, the page's transport and keys leave it alone.
    setK: (k: number) => { if (!clock.driven()) move(k); },
    step: (delta: number) => { if (!clock.driven()) move(core.state.k + delta); },
    toggle() {
      if (clock.driven()) return core.state.playing;
      if (core.state.k >= core.N) move(0);
      core.state.playing = !core.state.playing;
      return core.state.playing;
    },
    restart() {
      if (clock.driven()) return;
      core.orbits.clear();
      resumeFollow(core.follow);
      move(0);
      core.state.acc = 0;
      core.state.playing = true;
    },
    setSpeed(factor: number) { if (!clock.driven()) core.state.speed = factor; },
    playing: () => core.state.playing,
  } satisfies Partial<Scene>;
}

function viewOperations(core: SceneCore, clock: Clock, size: StageSize) {
  return {
    zoom(factor: number) { if (!clock.driven()) zoomCamera(core.camera, factor); },
    reset() {
      if (clock.driven()) return;
      resetCamera(core.camera, size.width, size.height);
      resumeFollow(core.follow);
    },
    spin(on?: boolean) {
      if (!clock.driven()) core.camera.spin = on === undefined ? !core.camera.spin : on;
      return core.camera.spin;
    },
    setHidden(areas: Iterable<string>) { core.hidden = new Set(areas); },
    headOf(unit: number) {
      const head = core.heads.get(unit);
      return head ? { x: head.x, y: head.y } : null;
    },
    marksOf: () => ({ knots: knotsOf(core.knots), beads: beadsOf(core.beads) }),
  } satisfies Partial<Scene>;
}

function holdOperations({ core, pointer }: FrameParts) {
  return {
    pin(unit: number | null) {
      core.pinned = unit;
      if (unit !== null) {
        core.held = unit;
        core.state.hover = unit;
      }
      reportHeld(core, (u) => pointer.partners(core, u));
    },
    hoverUnit(unit: number | null) {
      if (core.held === null) core.state.hover = unit;
    },
    hoverCommit(commit: number | null) {
      core.state.hoverSet = commit === null ? null
        : { commit, units: new Set((core.commits[commit]?.changes ?? []).map((c) => c[0])) };
    },
  } satisfies Partial<Scene>;
}
