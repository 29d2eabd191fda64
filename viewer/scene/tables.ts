// The tables the scene derives from its document: per commit and per unit, and per area. The document's
// tables are rebuilt when a re-folded document is swapped in; the area tables stay.
import type { Area, Commit, ComplexitySnapshot, Correction, Unit } from '../../data/document/types.ts';
import type { Rgb } from '../render/renderer.ts';
import { RewrittenShares } from '../../data/document/rewritten.ts';
import { AliveTracker } from './alive-tracker.ts';
import { beadColor, kindColours, NEUTRAL, parseHex, type KindColours } from './colour.ts';
import { firstTouchOf } from './timeline.ts';
import type { AreaInfo, SceneDocument } from './types.ts';

export interface DocumentTables {
  doc: SceneDocument;
  units: Unit[];
  commits: Commit[];
  complexity: readonly ComplexitySnapshot[];
  correction: Correction | undefined;
  N: number;
  /** Per commit: bead colour and the radii at s = 1. */
  beadRgb: Rgb[];
  beadRx: Float64Array;
  beadRy: Float64Array;
  /** Per commit: the widest bead radius at s = 1 from the first commit up to it. */
  widestRx: Float64Array;
  /** Rewritten share of every commit at the cursor, kept as it moves. */
  rewrittenShares: RewrittenShares;
  firstTouch: Int32Array;
  /** The alive map at each cursor position, kept between moves. */
  aliveTracker: AliveTracker;
}

export interface AreaTables {
  areas: AreaInfo[];
  areaByName: Map<string, AreaInfo>;
  kinds: KindColours;
  /** Areas the user has hidden. */
  hidden: Set<string>;
}

export function documentTables(doc: SceneDocument, kinds: KindColours): DocumentTables {
  const beadRx = Float64Array.from(doc.commits, (c) => 1.1 + 0.75 * Math.log2(1 + c.files));
  return {
    doc,
    units: doc.units,
    commits: doc.commits,
    complexity: doc.complexity ?? [],
    correction: doc.correction,
    N: doc.commits.length,
    beadRgb: doc.commits.map((c) => beadColor(kinds, c)),
    beadRx,
    beadRy: Float64Array.from(doc.commits, (c) => 0.9 + Math.log2(1 + c.add + c.del) / 2.6),
    widestRx: runningMax(beadRx),
    rewrittenShares: new RewrittenShares(doc, doc.commits.length),
    firstTouch: firstTouchOf(doc.commits, doc.units.length),
    aliveTracker: new AliveTracker(doc.commits, doc.units.length),
  };
}

/** Entry n is the largest of the values up to n. */
function runningMax(values: Float64Array): Float64Array {
  const out = new Float64Array(values.length);
  for (let n = 0, top = -Infinity; n < values.length; n++) out[n] = top = Math.max(top, values[n]);
  return out;
}

/** Swaps in the tables of another document over the same areas. */
export function applyDocument(tables: DocumentTables & Pick<AreaTables, 'kinds'>, doc: SceneDocument): void {
  Object.assign(tables, documentTables(doc, tables.kinds));
}

export function areaTables(areas: readonly Area[]): AreaTables {
  const infos = areas.map((a) => ({ ...a, rgb: parseHex(a.color) ?? NEUTRAL }));
  return { areas: infos, areaByName: new Map(infos.map((a) => [a.name, a])), kinds: kindColours(areas), hidden: new Set() };
}

type UnitAreas = Pick<DocumentTables, 'units'> & Pick<AreaTables, 'areaByName' | 'hidden'>;

export const areaOfUnit = (tables: Omit<UnitAreas, 'hidden'>, unit: number): AreaInfo | undefined =>
  tables.areaByName.get(tables.units[unit]?.area ?? '');

export const isHiddenUnit = (tables: UnitAreas, unit: number): boolean => {
  const area = tables.units[unit]?.area;
  return area === undefined || tables.hidden.has(area) || !tables.areaByName.has(area);
};
