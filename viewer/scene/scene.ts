// The scene object: built once per document over the two canvases, driven by the page through its operations.
import type { Commit } from '../../data/document/types.ts';
import { createPointerLink } from '../pointer/scene-link.ts';
import { createRenderer, type Renderer, type Rgb } from '../render/renderer.ts';
import { createTextLayer, observeStage, type StageSize } from '../render/text-layer.ts';
import { defaultPitch, resetCamera, zoomCamera } from './camera.ts';
import { beadColor } from './colour.ts';
import { createCore, type SceneCore } from './core.ts';
import type { SceneDocument } from './types.ts';
import { cxOf, moveCursor } from './cursor.ts';
import { resumeFollow } from './follow.ts';
import { frameStep } from './frame.ts';
import { reportHeld } from './held.ts';
import { beadsOf, knotsOf, type Bead, type Knot } from './marks.ts';
import { swapDocument } from './swap.ts';
import { readTheme, readThemeColours } from './theme.ts';

export const NO_WEBGL = 'This viewer needs WebGL2.';
const MAX_DT = 0.05;

export interface Scene {
  readonly N: number;
  start(): void;
  setK(k: number): void;
  step(delta: number): void;
  toggle(): boolean;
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
   * Takes the scene off the display's clock: only the driver's advance draws frames until release, and the
   * cursor, playback and camera operations do nothing meanwhile.
   */
  drive(): SceneDriver;
  /** The scene's state, for the pointer and folding modules and for inspection. */
  readonly core: SceneCore;
  readonly renderer: Renderer;
}

/** Steps the scene on a clock of its own, for frame-exact export. */
export interface SceneDriver {
  advance(seconds: number): void;
  release(): void;
}

export function createScene(
  valueCanvas: HTMLCanvasElement, textCanvas: HTMLCanvasElement, stage: HTMLElement, document: SceneDocument,
  onCommit: SceneCore['onCommit'], onHold: SceneCore['onHold'],
): Scene {
  const gpu = createRenderer(valueCanvas);
  if (!gpu) throw new Error(NO_WEBGL);
  const bodyStyle = () => getComputedStyle(stage.ownerDocument.body);
  const theme = readTheme(bodyStyle());
  const reducedMotion = window.matchMedia?.('(prefers-reduced-motion: reduce)').matches ?? false;
  const core = createCore(document, theme, reducedMotion, onCommit, onHold);
  const text = createTextLayer(textCanvas, theme.font);
  const size: StageSize = { width: 0, height: 0, ratio: 1 };
  observeStage(stage, valueCanvas, textCanvas, (s) => Object.assign(size, s));
  const pointer = createPointerLink(core, stage);
  const parts = { core, gpu, text, pointer, size };
  // While a driver holds the scene, its own time replaces the page's clock everywhere the scene reads it.
  let driven: { t: number } | null = null;
  const now = () => driven?.t ?? performance.now();
  const move = (k: number) => moveCursor(core, k, now());
  let started = false;
  let last: number | null = null;

  const frame = () => {
    if (driven === null) {
      const t = now();
      const dt = last === null ? 0 : Math.min(MAX_DT, Math.max(0, (t - last) / 1000));
      last = t;
      frameStep(parts, dt, t);
    }
    requestAnimationFrame(frame);
  };

  return {
    get N() { return core.N; },
    core,
    renderer: gpu,
    start() {
      core.camera.pitch = defaultPitch(size.width, size.height);
      resumeFollow(core.follow);
      move(0);
      if (!started) requestAnimationFrame(frame);
      started = true;
    },
    // While a driver holds the scene, the page's transport, camera buttons and keys leave it alone.
    setK: (k) => { if (driven === null) move(k); },
    step: (delta) => { if (driven === null) move(core.state.k + delta); },
    toggle() {
      if (driven !== null) return core.state.playing;
      if (core.state.k >= core.N) move(0);
      core.state.playing = !core.state.playing;
      return core.state.playing;
    },
    restart() {
      if (driven !== null) return;
      core.orbits.clear();
      resumeFollow(core.follow);
      move(0);
      core.state.playing = true;
    },
    setSpeed(factor) { if (driven === null) core.state.speed = factor; },
    playing: () => core.state.playing,
    zoom(factor) { if (driven === null) zoomCamera(core.camera, factor); },
    reset() {
      if (driven !== null) return;
      resetCamera(core.camera, size.width, size.height);
      resumeFollow(core.follow);
    },
    spin(on) {
      if (driven === null) core.camera.spin = on === undefined ? !core.camera.spin : on;
      return core.camera.spin;
    },
    setHidden(areas) { core.hidden = new Set(areas); },
    headOf(unit) {
      const head = core.heads.get(unit);
      return head ? { x: head.x, y: head.y } : null;
    },
    marksOf: () => ({ knots: knotsOf(core.knots), beads: beadsOf(core.beads) }),
    pin(unit) {
      core.pinned = unit;
      if (unit !== null) {
        core.held = unit;
        core.state.hover = unit;
      }
      reportHeld(core, (u) => pointer.partners(core, u));
    },
    hoverUnit(unit) {
      if (core.held === null) core.state.hover = unit;
    },
    setOrbits(doc, mapper) {
      swapDocument(core, doc, mapper, {
        now: now(), random: Math.random, later: (ms, run) => setTimeout(run, ms), forgetPartners: () => pointer.forget(),
      });
    },
    hoverCommit(commit) {
      core.state.hoverSet = commit === null ? null
        : { commit, units: new Set((core.commits[commit]?.changes ?? []).map((c) => c[0])) };
    },
    cxOf: (unit) => cxOf(core, unit),
    beadColor: (commit) => beadColor(core.kinds, commit),
    refreshTheme() { readThemeColours(bodyStyle(), core.theme); },
    drive() {
      const clock = { t: performance.now() };
      driven = clock;
      return {
        advance(seconds) {
          if (driven !== clock) return;
          clock.t += seconds * 1000;
          frameStep(parts, seconds, clock.t);
        },
        release() {
          if (driven !== clock) return;
          driven = null;
          last = null;
        },
      };
    },
  };
}
