// The plain records the scene's modules, the pointer module and the page share: what the scene reads and what
// it reports. Nothing here imports a scene module, so any of them can import it.
import type {
  Commit, ComplexitySnapshot, Correction, MeasurementDocument, Area,
} from '../../data/document/types.ts';
import type { Rgb } from '../render/renderer.ts';

export interface AliveInfo {
  /** Lines after the latest change. */
  tot: number;
  /** Rework: decay-weighted mean deletion share of the last six changes that moved lines. */
  turb: number;
  /** Ripple: how scattered the latest touching commit was. */
  rip: number;
  /** Share of the last 20 commits that touched the unit. */
  rate: number;
}

/** The document as the scene reads it (possibly folded). */
export type SceneDocument = Pick<MeasurementDocument, 'units' | 'areas' | 'commits' | 'signature'> & {
  complexity?: readonly ComplexitySnapshot[];
  correction?: Correction;
};

export interface AreaInfo extends Area {
  rgb: Rgb;
}

export interface HoverSet {
  commit: number;
  units: Set<number>;
}

export interface SceneState {
  k: number;
  alive: Map<number, AliveInfo>;
  playing: boolean;
  speed: number;
  hover: number | null;
  hoverSet: HoverSet | null;
  acc: number;
}

export interface Theme {
  ink: Rgb;
  gold: Rgb;
  font: string;
}

export interface CommitReport {
  k: number;
  commit: Commit | null;
  alive: Map<number, AliveInfo>;
}

export interface Partner {
  unit: number;
  times: number;
}

export interface HoldReport {
  unit: number;
  pinned: boolean;
  id: string;
  area: string;
  lines: number;
  rate: number;
  rework: number;
  cc: { max: number; mean: number; long: number } | null;
  x: number;
  y: number;
  /** area is the partner's area label; shared says its id also names another orbit, in another area. */
  partners: { id: string; area: string; shared: boolean; times: number }[];
}
