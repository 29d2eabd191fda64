// Moving the commit cursor: the alive map, OrbitState births, deaths and revivals, and pulses.
import { complexityAt } from '../../data/document/complexity.ts';
import type { SceneCore } from './core.ts';
import { areaOfUnit } from './tables.ts';
import { newOrbitState } from './orbit.ts';

export function moveCursor(core: SceneCore, target: number, now: number): void {
  const { state, orbits } = core;
  const previous = state.k;
  state.k = Math.min(core.N, Math.max(0, Math.round(Number.isFinite(target) ? target : 0)));
  state.alive = core.aliveTracker.at(state.k);
  for (const [u, orbit] of orbits) if (!state.alive.has(u) && orbit.death === null) orbit.death = now;
  for (const u of state.alive.keys()) {
    const orbit = orbits.get(u);
    if (!orbit) {
      const area = areaOfUnit(core, u);
      if (area) orbits.set(u, newOrbitState(core.units[u].id, area, now));
    } else if (orbit.death !== null) {
      orbit.death = null;
      orbit.birth = now;
    }
  }
  if (state.k === previous + 1) raisePulses(core);
  updateRewritten(core);
  core.onCommit({ k: state.k, commit: state.k > 0 ? core.commits[state.k - 1] : null, alive: state.alive });
}

/** Units of the commit just applied flash in its bead colour, by their share of its lines. */
function raisePulses(core: SceneCore): void {
  const n = core.state.k - 1;
  const commit = core.commits[n];
  const total = commit.add + commit.del || 1;
  for (const [u, added, deleted] of commit.changes) {
    const orbit = core.orbits.get(u);
    if (!orbit) continue;
    orbit.pulse = Math.max(orbit.pulse, 0.4 + 0.6 * Math.min(1, (2 * (added + deleted)) / total));
    orbit.pulseColor = core.beadRgb[n];
  }
}

export function updateRewritten(core: SceneCore): void {
  core.rewrittenShares.moveTo(core.state.k);
}

export const cxOf = (core: SceneCore, unit: number) => complexityAt(core, core.state.k, unit);
