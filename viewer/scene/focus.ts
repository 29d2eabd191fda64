// Focus: the hovered unit, else the hovered set, is in focus and everything else dims.
import type { SceneCore } from './core.ts';

export const IN_FOCUS = 1;
export const OUT_OF_FOCUS = 0.08;
export const NO_FOCUS = 0.7;

export function focusFactor(core: SceneCore, unit: number): number {
  const { hover, hoverSet } = core.state;
  if (hover !== null) return unit === hover ? IN_FOCUS : OUT_OF_FOCUS;
  if (hoverSet !== null) return hoverSet.units.has(unit) ? IN_FOCUS : OUT_OF_FOCUS;
  return NO_FOCUS;
}
