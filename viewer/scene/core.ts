// The scene's state in one record: what the document gives, what the timeline holds, what a frame drew.
// Exported whole so that the pointer and folding modules can read and steer it.
import type { Area, Commit, ComplexitySnapshot, Correction, Unit } from '../../data/document/types.ts';
import type { Rgb } from '../render/renderer.ts';
import { AliveTracker } from './alive-tracker.ts';
import { newCamera, newView, type Camera, type Projected, type View } from './camera.ts';
import { newFollow, type Follow } from './follow.ts';
import { beadColor, kindColours, NEUTRAL, parseHex, type KindColours } from './colour.ts';
import { BEAD_WIDTH, KNOT_WIDTH, newMarkList, type MarkList } from './marks.ts';
import type { OrbitState } from './orbit.ts';
import { axisOf, dayTicks, firstTouchOf, timesOf, type DayTick } from './timeline.ts';
import type { AreaInfo, HoldReport, CommitReport, SceneDocument, SceneState, Theme } from './types.ts';

export interface SceneCore {
  doc: SceneDocument;
  units: Unit[];
  commits: Commit[];
  complexity: readonly ComplexitySnapshot[];
  correction: Correction | undefined;
  N: number;
  areas: AreaInfo[];
  areaByName: Map<string, AreaInfo>;
  kinds: KindColours;
  /** Per commit: bead colour and the radii at s = 1. */
  beadRgb: Rgb[];
  beadRx: Float64Array;
  beadRy: Float64Array;
  /** Rewritten share of every commit at cursor rewrittenK. */
  rewritten: Float32Array;
  rewrittenK: number;
  axis: Float64Array;
  times: Float64Array;
  ticks: DayTick[];
  hours: number[];
  firstTouch: Int32Array;
  /** The alive map at each cursor position, kept between moves. */
  aliveTracker: AliveTracker;
  state: SceneState;
  orbits: Map<number, OrbitState>;
  held: number | null;
  pinned: number | null;
  lastReported: number | null;
  hidden: Set<string>;
  camera: Camera;
  follow: Follow;
  /** The pointer's last position relative to the stage, or null when it is not over the stage. */
  pointer: { x: number; y: number } | null;
  view: View;
  reducedMotion: boolean;
  theme: Theme;
  /** Per unit: 17 samples (x, y, d) of its trail as last drawn. */
  samples: Map<number, Float32Array>;
  /** Per unit: where its trail head was last drawn. */
  heads: Map<number, { x: number; y: number }>;
  /** Per OrbitState, this frame: its projected head (drawn or not), for depth order and partner arcs. */
  projectedHeads: Map<number, Projected>;
  /** Units of this frame's OrbitStates, farthest head first. */
  depthOrder: number[];
  knots: MarkList;
  beads: MarkList;
  onCommit: (report: CommitReport) => void;
  onHold: (report: HoldReport | null) => void;
}

function areaTable(areas: readonly Area[]): AreaInfo[] {
  return areas.map((a) => ({ ...a, rgb: parseHex(a.color) ?? NEUTRAL }));
}

/** Tables that depend on the units, commits and complexity: rebuilt when the document is swapped. */
export function applyDocument(core: SceneCore, doc: SceneDocument): void {
  core.doc = doc;
  core.units = doc.units;
  core.commits = doc.commits;
  core.complexity = doc.complexity ?? [];
  core.correction = doc.correction;
  core.N = doc.commits.length;
  core.firstTouch = firstTouchOf(doc.commits, doc.units.length);
  core.aliveTracker = new AliveTracker(doc.commits, doc.units.length);
  core.beadRgb = doc.commits.map((c) => beadColor(core.kinds, c));
  core.beadRx = Float64Array.from(doc.commits, (c) => 1.1 + 0.75 * Math.log2(1 + c.files));
  core.beadRy = Float64Array.from(doc.commits, (c) => 0.9 + Math.log2(1 + c.add + c.del) / 2.6);
  core.rewritten = new Float32Array(doc.commits.length);
  core.rewrittenK = -1;
}

export function createCore(
  doc: SceneDocument, theme: Theme, reducedMotion: boolean,
  onCommit: SceneCore['onCommit'], onHold: SceneCore['onHold'],
): SceneCore {
  const areas = areaTable(doc.areas);
  const axis = axisOf(doc.commits);
  const times = timesOf(doc.commits);
  const core = {
    areas,
    areaByName: new Map(areas.map((a) => [a.name, a])),
    kinds: kindColours(doc.areas),
    axis,
    times,
    ticks: dayTicks(doc.commits, times, axis),
    hours: doc.signature?.hours ?? [],
    state: { k: 0, alive: new Map(), playing: true, speed: 1, hover: null, hoverSet: null, acc: 0 },
    orbits: new Map(),
    held: null,
    pinned: null,
    lastReported: null,
    hidden: new Set(),
    camera: newCamera(),
    follow: newFollow(),
    pointer: null,
    view: newView(),
    reducedMotion,
    theme,
    samples: new Map(),
    heads: new Map(),
    projectedHeads: new Map(),
    depthOrder: [],
    knots: newMarkList(KNOT_WIDTH),
    beads: newMarkList(BEAD_WIDTH),
    onCommit,
    onHold,
  } as unknown as SceneCore;
  applyDocument(core, doc);
  return core;
}

export const areaOfUnit = (core: SceneCore, unit: number): AreaInfo | undefined =>
  core.areaByName.get(core.units[unit]?.area ?? '');

export const isHiddenUnit = (core: SceneCore, unit: number): boolean => {
  const area = core.units[unit]?.area;
  return area === undefined || core.hidden.has(area) || !core.areaByName.has(area);
};
