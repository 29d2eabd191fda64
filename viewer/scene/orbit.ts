// A unit's orbit: its seeded state, its fade in and out, and the path its trail follows.
import type { AliveInfo } from './types.ts';
import { idHash, seededRandom } from './random.ts';
import type { Rgb } from '../render/renderer.ts';

export interface OrbitState {
  r: number;
  theta: number;
  dir: number;
  z0: number;
  amp: number;
  phi: number;
  phi2: number;
  birth: number;
  death: number | null;
  pulse: number;
  pulseColor: Rgb | null;
}

export interface Point3 {
  x: number;
  y: number;
  z: number;
}

export const FADE_IN_MS = 1500;
export const FADE_OUT_MS = 1200;
export const REMOVE_AFTER_MS = 1300;

export function newOrbitState(id: string, area: { r: number; jitter: number }, now: number): OrbitState {
  const draw = seededRandom(idHash(id));
  const u1 = draw();
  const u2 = draw();
  const u3 = draw();
  const u4 = draw();
  const u5 = draw();
  return {
    r: area.r + (u1 - 0.5) * 2 * area.jitter,
    theta: u2 * 2 * Math.PI,
    dir: 1,
    z0: (u3 - 0.5) * 18,
    amp: 11,
    phi: u4 * 2 * Math.PI,
    phi2: u5 * 2 * Math.PI,
    birth: now,
    death: null,
    pulse: 0,
    pulseColor: null,
  };
}

export function fadeOf(s: OrbitState, now: number): number {
  const x = Math.min(1, Math.max(0, (now - s.birth) / FADE_IN_MS));
  const g = 1 - (1 - x) ** 3;
  return s.death === null ? g : g * (1 - Math.min(1, Math.max(0, (now - s.death) / FADE_OUT_MS)));
}

/** The orbit point at angle theta; a unit that is no longer alive has no wave boost and no ripple. */
export function orbitPoint(s: OrbitState, theta: number, g: number, a: AliveInfo | undefined, out: Point3): Point3 {
  const rho = s.r * g;
  const turb = a ? a.turb : 0;
  const rip = a ? a.rip : 0;
  const w = s.amp * (1 + 2.2 * turb);
  const q = rip === 0 ? 0 : rip * 3 * Math.sin(9 * theta + s.phi2);
  out.x = rho * Math.cos(theta);
  out.y = (s.z0 + w * Math.sin(2 * theta + s.phi) + q) * g;
  out.z = rho * Math.sin(theta);
  return out;
}

/**
 * The same path at count evenly spaced angles theta0, theta0 + step, …, written as x, y, z triples into out.
 * Angle-addition steps stand in for four sines and cosines per point: trails need 65 points per unit per frame.
 */
export function orbitPoints(
  s: OrbitState, theta0: number, step: number, count: number, g: number, a: AliveInfo | undefined, out: Float64Array,
): Float64Array {
  const rho = s.r * g;
  const w = s.amp * (1 + 2.2 * (a ? a.turb : 0));
  const ripple = (a ? a.rip : 0) * 3;
  let c1 = Math.cos(theta0), s1 = Math.sin(theta0);
  let c2 = Math.cos(2 * theta0 + s.phi), s2 = Math.sin(2 * theta0 + s.phi);
  let c9 = Math.cos(9 * theta0 + s.phi2), s9 = Math.sin(9 * theta0 + s.phi2);
  const dc1 = Math.cos(step), ds1 = Math.sin(step);
  const dc2 = Math.cos(2 * step), ds2 = Math.sin(2 * step);
  const dc9 = Math.cos(9 * step), ds9 = Math.sin(9 * step);
  for (let j = 0, i = 0; j < count; j++, i += 3) {
    out[i] = rho * c1;
    out[i + 1] = (s.z0 + w * s2 + ripple * s9) * g;
    out[i + 2] = rho * s1;
    const n1 = c1 * dc1 - s1 * ds1;
    s1 = s1 * dc1 + c1 * ds1;
    c1 = n1;
    const n2 = c2 * dc2 - s2 * ds2;
    s2 = s2 * dc2 + c2 * ds2;
    c2 = n2;
    const n9 = c9 * dc9 - s9 * ds9;
    s9 = s9 * dc9 + c9 * ds9;
    c9 = n9;
  }
  return out;
}
