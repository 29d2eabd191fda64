// One frame of the scene, in its fixed order: motion, playback, backdrop, trails, pointer, beads.
import type { Renderer } from '../render/renderer.ts';
import type { StageSize, TextLayer } from '../render/text-layer.ts';
import { drawBackdrop } from './backdrop.ts';
import { drawBeads } from './beads.ts';
import { autoSpin, updateView } from './camera.ts';
import type { SceneCore } from './core.ts';
import { followNewest } from './follow.ts';
import { advanceOrbits, advancePlayback } from './motion.ts';
import type { PointerLink } from '../pointer/scene-link.ts';
import { drawTrails } from './trails.ts';

export interface FrameParts {
  core: SceneCore;
  gpu: Renderer;
  text: TextLayer;
  pointer: PointerLink;
  size: StageSize;
}

/** dt in seconds since the previous frame (already capped by the caller), now on the page's clock. */
export function frameStep(parts: FrameParts, dt: number, now: number): void {
  const { core, gpu, text, pointer, size } = parts;
  autoSpin(core.camera, dt, core.reducedMotion, core.held !== null);
  updateView(core.view, core.camera, size.width, size.height);
  advanceOrbits(core, dt, now);
  advancePlayback(core, dt, now);
  followNewest(core, dt);
  gpu.begin(size.width, size.height, size.ratio);
  text.clear(size);
  drawBackdrop(core, gpu, text);
  drawTrails(core, gpu, now);
  pointer.resolve(core, gpu);
  drawBeads(core, gpu);
  gpu.end();
}
