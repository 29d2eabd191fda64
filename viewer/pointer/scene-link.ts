// Joins the pointer rules to the scene: stage input steers the scene's camera and hold, and each frame
// draws the held unit's partner marks, resolves the hover and reports the held unit.
import type { Renderer } from '../render/renderer.ts';
import type { SceneCore } from '../scene/core.ts';
import { areaOfUnit, isHiddenUnit } from '../scene/tables.ts';
import { reportHeld } from '../scene/held.ts';
import type { TrailHit } from './hit-test.ts';
import { resolveHover, type HoverWorld } from './hover.ts';
import { drawPartnerArcs, drawPartnerRings } from './partner-marks.ts';
import { PartnerCache, type Partner } from './partners.ts';
import { createGestureState } from './pointer-state.ts';
import { attachStageInput } from './stage-input.ts';

/** The one seam between the scene and the pointer rules. */
export interface PointerLink {
  /** Each frame, after the trails: partner arcs, then hover resolution and the report of the held unit. */
  resolve(core: SceneCore, renderer: Renderer): void;
  /** Co-change partners of a unit at the cursor. */
  partners(core: SceneCore, unit: number): readonly Partner[];
  /** Drop cached partners (the document was swapped). */
  forget(): void;
}

/** Called once at construction, with the stage that receives pointer input and whether its camera is locked. */
export function createPointerLink(core: SceneCore, stage: HTMLElement, locked: () => boolean): PointerLink {
  const gesture = createGestureState();
  attachStageInput(stage, gesture, core, core.camera, locked);
  const cache = new PartnerCache();
  const hit: TrailHit = { d2: 0, depth: 0 };
  const visible = (unit: number) => core.state.alive.has(unit) && !isHiddenUnit(core, unit);
  const world: HoverWorld = {
    get trails() { return core.samples; },
    isAlive: (unit) => core.state.alive.has(unit),
    isHidden: (unit) => isHiddenUnit(core, unit),
  };
  const partners = (unit: number): readonly Partner[] =>
    cache.of(core.commits, unit, core.state.k, core.hidden, visible);

  return {
    resolve(scene, gpu) {
      drawHeldPartners(scene, gpu, partners);
      if (resolveHover(gesture, scene, world, hit)) {
        scene.state.hover = scene.held;
        reportHeld(scene, partners);
      }
    },
    partners: (_scene, unit) => partners(unit),
    forget: () => cache.clear(),
  };
}

/** Arcs and end rings of the held unit's partners, from the heads projected for this frame's depth order. */
function drawHeldPartners(core: SceneCore, gpu: Renderer, partners: (unit: number) => readonly Partner[]): void {
  const held = core.held;
  const from = held === null ? undefined : core.projectedHeads.get(held);
  const area = held === null ? undefined : areaOfUnit(core, held);
  if (held === null || !from || !area) return;
  const list = partners(held);
  const headOf = (unit: number) => core.projectedHeads.get(unit) ?? null;
  const origin = { x: core.view.width / 2 + core.view.tx, y: core.view.height / 2 + core.view.ty };
  drawPartnerArcs(gpu, from, list, headOf, origin, area.rgb);
  drawPartnerRings(gpu, list, headOf, area.rgb);
}
