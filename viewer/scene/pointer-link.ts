// The one seam between the scene and the pointer module: gestures, hover resolution and partners live
// there (viewer/pointer).
import { createPointerLink } from '../pointer/scene-link.ts';
import type { Renderer } from '../render/renderer.ts';
import { isHiddenUnit, type Partner, type SceneCore } from './core.ts';
import { reportHeld } from './held.ts';

export interface PointerLink {
  /** Frame step 8: partner arcs, then hover resolution and the report of the held unit. */
  resolve(core: SceneCore, renderer: Renderer): void;
  /** Co-change partners of a unit at the cursor. */
  partners(core: SceneCore, unit: number): readonly Partner[];
  /** Drop cached partners (the document was swapped). */
  forget(): void;
}

/** Hover resolution without a pointer: a pinned, alive, visible unit is held; anything else is released. */
export function resolveWithoutPointer(core: SceneCore, partners: (unit: number) => readonly Partner[]): void {
  const pinned = core.pinned;
  if (pinned !== null && core.state.alive.has(pinned) && !isHiddenUnit(core, pinned)) {
    core.held = pinned;
    core.state.hover = pinned;
    reportHeld(core, partners);
    return;
  }
  core.pinned = null;
  if (core.held !== null) {
    core.held = null;
    core.state.hover = null;
    reportHeld(core, partners);
  }
}

/** Called once at construction, with the stage that receives pointer input. */
export function attachPointer(core: SceneCore, stage: HTMLElement): PointerLink {
  return createPointerLink(core, stage);
}
