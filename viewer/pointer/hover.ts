// Which trail is held in this frame: the pinned one, the one the pointer stays near, or the one under the
// pointer among those within reach. Runs once per frame after the trails are drawn.
import { hitTrail, type TrailHit, type TrailSamples } from './hit-test.ts';
import type { GestureState, HoldState } from './pointer-state.ts';

/** 15 px: how near the pointer must come to take hold of a trail. */
const TAKE_HOLD_D2 = 15 * 15;
/** 25.5 px: how far the pointer may stray before a held trail lets go. */
const KEEP_HOLD_D2 = 25.5 * 25.5;
/** Trails this much farther on the stage than the nearest one still tie with it; depth then decides. */
const TIE_PX = 3;

export interface HoverWorld {
  /** Trail samples per unit, in the order in which units were first drawn. */
  readonly trails: ReadonlyMap<number, TrailSamples>;
  isAlive(unit: number): boolean;
  /** The unit's area is hidden. */
  isHidden(unit: number): boolean;
}

/**
 * Resolves the held unit. True when the scene must set its focus to the held unit and report it;
 * false when nothing changed and nothing is to be reported.
 */
export function resolveHover(
  gesture: GestureState, hold: HoldState, world: HoverWorld, hit: TrailHit = { d2: 0, depth: 0 },
): boolean {
  const visible = (unit: number) => world.isAlive(unit) && !world.isHidden(unit);
  if (hold.pinned !== null && visible(hold.pinned)) {
    hold.held = hold.pinned;
    return true;
  }
  hold.pinned = null;
  const at = hold.pointer;
  if (at === null || gesture.mode !== 'none') {
    if (hold.held === null) return false;
    hold.held = null;
    return true;
  }
  const held = hold.held;
  if (held !== null && visible(held) && gesture.confirmed?.x === at.x && gesture.confirmed.y === at.y) return true;
  if (held !== null && world.isHidden(held)) hold.held = null;
  const heldTrail = hold.held === null ? undefined : world.trails.get(hold.held);
  if (hold.held !== null && heldTrail && world.isAlive(hold.held) && hitTrail(heldTrail, at.x, at.y, hit).d2 < KEEP_HOLD_D2) {
    gesture.confirmed = at;
    return true;
  }
  hold.held = nearestTrail(world, at.x, at.y, hit);
  gesture.confirmed = hold.held === null ? null : at;
  return true;
}

/**
 * The trail nearest the pointer on the stage wins; only trails within TIE_PX of that distance compete with it,
 * and among those the one nearest the viewer, the first drawn on equal depth. With a hundred orbits many trails
 * pass within reach, and letting depth alone decide among all of them would hold one the pointer is not on.
 */
function nearestTrail(world: HoverWorld, x: number, y: number, hit: TrailHit): number | null {
  let nearest = Infinity;
  const reached: { unit: number; d: number; depth: number }[] = [];
  for (const [unit, samples] of world.trails) {
    if (!world.isAlive(unit) || world.isHidden(unit)) continue;
    hitTrail(samples, x, y, hit);
    if (hit.d2 > TAKE_HOLD_D2) continue;
    const d = Math.sqrt(hit.d2);
    reached.push({ unit, d, depth: hit.depth });
    nearest = Math.min(nearest, d);
  }
  let winner: number | null = null;
  let winnerDepth = Infinity;
  for (const r of reached) {
    if (r.d <= nearest + TIE_PX && r.depth < winnerDepth) {
      winner = r.unit;
      winnerDepth = r.depth;
    }
  }
  return winner;
}
