// Beads: one per applied commit on the helix, sized by files and lines, filled by what survived.
import type { Renderer } from '../render/renderer.ts';
import { project, type Projected } from './camera.ts';
import type { SceneCore } from './core.ts';
import { commitHeight, helixFit, HELIX_COS, HELIX_PIECES, HELIX_RADIUS, HELIX_SIN, PER_TURN } from './geometry.ts';
import { pushMark } from './marks.ts';

/** On a long helix the compressed older history is context: its beads are drawn smaller and fainter. */
const OLDER_SIZE = 0.5;
const OLDER_ALPHA = 0.45;

/** How far out of its bead the ring of the newest or pointed-at commit runs, in pixels: the widest a bead draws. */
export const BEAD_RING = 5;

/** Beads shrink as the view zooms out but never grow past their size at distance 1. */
export const beadScale = (core: SceneCore): number => core.view.scale / Math.max(1, core.view.dist);

export function drawBeads(core: SceneCore, gpu: Renderer): void {
  const { state, kinds } = core;
  const beads = core.beads;
  beads.n = 0;
  const fit = helixFit(core);
  const s = beadScale(core);
  const outline = Math.max(1, 0.9 * s);
  const hovered = state.hoverSet?.commit ?? -1;
  const p: Projected = { x: 0, y: 0, d: 0 };
  for (let n = 0; n < state.k; n++) {
    const j = (n % PER_TURN) * HELIX_PIECES;
    project(core.view, HELIX_RADIUS * HELIX_COS[j], commitHeight(core, n, fit), HELIX_RADIUS * HELIX_SIN[j], p);
    const older = fit.compressed && core.axis[n] < fit.knee;
    const f = older ? OLDER_SIZE : 1;
    const alpha = older ? OLDER_ALPHA : 0.78;
    const rx = core.beadRx[n] * s * f;
    const ry = core.beadRy[n] * s * f;
    const rgb = core.beadRgb[n];
    const share = core.rewrittenShares.shares[n];
    if (share > 0) {
      gpu.ellipse(p.x, p.y, rx, ry, rgb, alpha, outline);
      const e = Math.sqrt(1 - share);
      if (e > 0.02) gpu.ellipse(p.x, p.y, rx * e, ry * e, rgb, alpha);
    } else {
      gpu.ellipse(p.x, p.y, rx, ry, rgb, alpha);
    }
    if (core.commits[n].tc) gpu.ellipse(p.x, p.y, rx + 2.2 * f, ry + 2.2 * f, kinds.tests, older ? 0.5 : 0.95, 1.4 * f);
    const i = pushMark(beads);
    beads.data[i] = p.x; beads.data[i + 1] = p.y; beads.data[i + 2] = rx; beads.data[i + 3] = ry;
    if (n === state.k - 1 || n === hovered) {
      const r = Math.max(rx, ry) + BEAD_RING;
      gpu.ellipse(p.x, p.y, r, r, rgb, 0.35, 1);
    }
  }
}
