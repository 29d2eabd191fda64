// Swapping in a re-folded document: orbits keep their state by area and id, new ones come out of their old folder.
import type { SceneCore } from './core.ts';
import { clearDrawn } from './drawn.ts';
import { applyDocument } from './tables.ts';
import type { SceneDocument } from './types.ts';
import { moveCursor } from './cursor.ts';
import type { OrbitState } from './orbit.ts';
import { orbitKey } from './orbit-key.ts';

export const NEW_FOCUS_MS = 3000;

export interface SwapEffects {
  now: number;
  /** Fresh, unseeded randomness in [0, 1). */
  random: () => number;
  /** Clears the focus on the new units later. */
  later: (ms: number, run: () => void) => void;
  forgetPartners: () => void;
}

export function swapDocument(
  core: SceneCore, doc: SceneDocument, mapper: (unit: number) => number | null, fx: SwapEffects,
): void {
  const byKey = new Map<string, OrbitState>();
  const byOld = new Map<number, OrbitState>();
  for (const [u, orbit] of core.orbits) {
    const unit = core.units[u];
    if (unit !== undefined) byKey.set(orbitKey(unit), orbit);
    byOld.set(u, orbit);
  }
  applyDocument(core, doc);
  core.orbits = new Map();
  doc.units.forEach((unit, u) => {
    const kept = byKey.get(orbitKey(unit));
    if (kept) core.orbits.set(u, kept);
  });
  clearDrawn(core);
  core.held = null;
  core.pinned = null;
  core.state.hover = null;
  core.state.hoverSet = null;
  fx.forgetPartners();
  core.lastReported = null;
  core.onHold(null);
  moveCursor(core, core.state.k, fx.now);
  const fresh: number[] = [];
  for (const u of core.state.alive.keys()) {
    if (byKey.has(orbitKey(doc.units[u]))) continue;
    fresh.push(u);
    const old = mapper(u);
    const from = old === null ? undefined : byOld.get(old);
    const orbit = core.orbits.get(u);
    if (from && orbit) {
      orbit.theta = from.theta + (fx.random() - 0.5) * 0.25;
      orbit.pulse = 1;
      orbit.pulseColor = core.theme.gold;
    }
  }
  if (fresh.length === 0) return;
  const focus = { commit: -1, units: new Set(fresh) };
  core.state.hoverSet = focus;
  fx.later(NEW_FOCUS_MS, () => {
    if (core.state.hoverSet === focus) core.state.hoverSet = null;
  });
}
