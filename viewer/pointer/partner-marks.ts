// Arcs from the held trail's head to each partner's head, bowed towards the axis, and a ring at each partner.
import type { Point } from './pointer-state.ts';
import type { Rgb } from '../render/renderer.ts';
import type { Partner } from './partners.ts';

/** The two renderer primitives the marks use. */
export interface MarkPainter {
  capsule(x0: number, y0: number, x1: number, y1: number, halfWidth: number, rgb: Rgb, alpha: number): void;
  ellipse(cx: number, cy: number, rx: number, ry: number, rgb: Rgb, alpha: number, edge?: number): void;
}

const ARC_STEPS = 20;
const BOW = 0.45;

const strength = (partner: Partner) => Math.min(1, partner.times / 16);

/** Strokes; call after the trails so the arcs lie over them. */
export function drawPartnerArcs(
  paint: MarkPainter, from: Point, partners: readonly Partner[], headOf: (unit: number) => Point | null,
  origin: Point, rgb: Rgb,
): void {
  for (const partner of partners) {
    const to = headOf(partner.unit);
    if (!to) continue;
    const halfWidth = 0.3 + 1.1 * strength(partner);
    const cx = (from.x + to.x) / 2;
    const cy = (from.y + to.y) / 2;
    const ctrlX = cx + (origin.x - cx) * BOW;
    const ctrlY = cy + (origin.y - cy) * BOW;
    let px = from.x;
    let py = from.y;
    for (let j = 1; j <= ARC_STEPS; j++) {
      const t = j / ARC_STEPS;
      const s = 1 - t;
      const x = s * s * from.x + 2 * s * t * ctrlX + t * t * to.x;
      const y = s * s * from.y + 2 * s * t * ctrlY + t * t * to.y;
      paint.capsule(px, py, x, y, halfWidth, rgb, 0.5);
      px = x;
      py = y;
    }
  }
}

/** Ellipses; call after the knots so the rings lie over them. */
export function drawPartnerRings(
  paint: MarkPainter, partners: readonly Partner[], headOf: (unit: number) => Point | null, rgb: Rgb,
): void {
  for (const partner of partners) {
    const at = headOf(partner.unit);
    if (!at) continue;
    const s = strength(partner);
    const r = 3 + 2 * s;
    paint.ellipse(at.x, at.y, r, r, rgb, 0.5 + 0.4 * s, 1);
  }
}
