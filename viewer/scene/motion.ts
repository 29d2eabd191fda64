// Per-frame motion: trails turn by their touch rate, pulses decay, faded orbits leave, playback advances.
import type { SceneCore } from './core.ts';
import { moveCursor } from './cursor.ts';
import { REMOVE_AFTER_MS } from './orbit.ts';

export const STEP_MS = 1400;

export function advanceOrbits(core: SceneCore, dt: number, now: number): void {
  const still = core.reducedMotion;
  for (const [u, orbit] of core.orbits) {
    if (!still && u !== core.held) {
      const rate = core.state.alive.get(u)?.rate ?? 0;
      orbit.theta += (0.05 + 2.6 * Math.min(1, rate / 0.5)) * orbit.dir * dt;
    }
    orbit.pulse = Math.max(0, orbit.pulse - 0.7 * dt);
    if (orbit.death !== null && now - orbit.death > REMOVE_AFTER_MS) core.orbits.delete(u);
  }
}

/** One commit every 1.4 s at speed 1; playback stops in the frame that reaches the last commit. */
export function advancePlayback(core: SceneCore, dt: number, now: number): void {
  const { state } = core;
  if (!state.playing) return;
  state.acc += dt * 1000;
  if (state.acc > STEP_MS / state.speed) {
    state.acc = 0;
    if (state.k < core.N) moveCursor(core, state.k + 1, now);
  }
  if (state.k >= core.N) state.playing = false;
}
