// Colour rules the scene shares with the page: kind colours, bead colours, complexity colours.
import type { Area, Commit } from '../../data/document/types.ts';
import type { Rgb } from '../render/renderer.ts';

export const GREY: Rgb = [150, 152, 150];
export const COOL: Rgb = [112, 122, 128];
export const HOT: Rgb = [176, 80, 62];
/** Drawn for anything whose colour the document does not give. */
export const NEUTRAL: Rgb = [128, 128, 128];

export function parseHex(text: string): Rgb | null {
  const m = /^#([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(text.trim());
  return m ? [parseInt(m[1], 16), parseInt(m[2], 16), parseInt(m[3], 16)] : null;
}

/** A towards B by f, per channel, rounded half up. */
export function mix(a: Rgb, b: Rgb, f: number): Rgb {
  return [
    Math.floor(a[0] + (b[0] - a[0]) * f + 0.5),
    Math.floor(a[1] + (b[1] - a[1]) * f + 0.5),
    Math.floor(a[2] + (b[2] - a[2]) * f + 0.5),
  ];
}

export interface KindColours {
  core: Rgb;
  docs: Rgb;
  tests: Rgb;
  tooling: Rgb;
}

export function kindColours(areas: readonly Area[]): KindColours {
  const byName = (name: string) => parseHex(areas.find((a) => a.name === name)?.color ?? '') ?? NEUTRAL;
  return {
    core: parseHex(areas[0]?.color ?? '') ?? NEUTRAL,
    docs: byName('docs'),
    tests: byName('tests'),
    tooling: byName('tooling'),
  };
}

export function kindColour(kinds: KindColours, kind: string): Rgb {
  switch (kind) {
    case 'core': return kinds.core;
    case 'docs': return kinds.docs;
    case 'tests': return kinds.tests;
    default: return kinds.tooling;
  }
}

/** The kind colour greyed by the commit's whitespace-only share. */
export function beadColor(kinds: KindColours, commit: Pick<Commit, 'kind' | 'cos' | 'add' | 'del'>): Rgb {
  const changed = commit.add + commit.del;
  const cosmetic = changed > 0 ? commit.cos / changed : 0;
  return mix(kindColour(kinds, commit.kind), GREY, Math.min(1, 1.5 * cosmetic));
}

export function complexityLevel(cc: number): number {
  return Math.min(1, Math.max(0, (cc - 8) / 32));
}

export function complexityColor(cc: number): Rgb {
  return mix(COOL, HOT, complexityLevel(cc));
}
