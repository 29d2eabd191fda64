// Where the held card goes: beside the trail's head, between the panels, steady while the head circles nearby,
// and never over the pointer or the head.
export const CARD_MARGIN = 12;
/** A head that stays this close to where the card was placed from leaves the card where it is. */
export const ANCHOR_SLACK = 24;

export interface Anchor {
  unit: number;
  x: number;
  y: number;
}

export interface Box {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

export function nextAnchor(anchor: Anchor | null, unit: number, x: number, y: number): Anchor {
  if (anchor && anchor.unit === unit && Math.hypot(x - anchor.x, y - anchor.y) <= ANCHOR_SLACK) return anchor;
  return { unit, x, y };
}

export interface Room {
  /** Left and right bounds between the panels, in stage pixels. */
  left: number;
  right: number;
  height: number;
}

/** Which side of the trail's head the card stands on. */
export type Side = 'right' | 'left' | 'above' | 'below';
const SIDES: Side[] = ['right', 'left', 'above', 'below'];

export interface Point {
  x: number;
  y: number;
}

export function cardPosition(
  anchor: Anchor, room: Room, card: { width: number; height: number }, side: Side = 'right',
): { x: number; y: number } {
  const m = CARD_MARGIN;
  const wanted = {
    right: { x: anchor.x + m, y: anchor.y - card.height / 2 },
    left: { x: anchor.x - m - card.width, y: anchor.y - card.height / 2 },
    above: { x: anchor.x - card.width / 2, y: anchor.y - m - card.height },
    below: { x: anchor.x - card.width / 2, y: anchor.y + m },
  }[side];
  const x = Math.min(Math.max(room.left + m, wanted.x), room.right - card.width - m);
  const y = Math.min(Math.max(m, wanted.y), room.height - card.height - m);
  return { x: Math.round(x), y: Math.round(y) };
}

/**
 * The card's box widened towards the trail, so that the pointer can travel to the card without losing it,
 * but never up to the head: a pointer beside the head on the far side from the card is on the trail, not on its way.
 */
export function pinZone(card: Box, side: Side = 'right', head: Point | null = null): Box {
  const toward = 48;
  const zone = {
    left: card.left - (side === 'right' ? toward : side === 'left' ? 12 : 24),
    right: card.right + (side === 'left' ? toward : side === 'right' ? 12 : 24),
    top: card.top - (side === 'below' ? toward : 24),
    bottom: card.bottom + (side === 'above' ? toward : 24),
  };
  if (head === null) return zone;
  if (side === 'right') zone.left = Math.max(zone.left, Math.min(card.left, head.x + 1));
  if (side === 'left') zone.right = Math.min(zone.right, Math.max(card.right, head.x - 1));
  if (side === 'below') zone.top = Math.max(zone.top, Math.min(card.top, head.y + 1));
  if (side === 'above') zone.bottom = Math.min(zone.bottom, Math.max(card.bottom, head.y - 1));
  return zone;
}

/**
 * The first side, right, left, above or below, where neither the card nor its pin zone covers the pointer
 * and the card leaves the head uncovered: a pointer resting on the trail must reach the trail, not the card,
 * or its click pins nothing. When no side keeps both clear, the first that keeps the pointer off the card.
 */
export function chooseSide(
  anchor: Anchor, room: Room, card: { width: number; height: number }, pointer: Point | null, head: Point,
): Side {
  const boxOf = (side: Side): Box => {
    const at = cardPosition(anchor, room, card, side);
    return { left: at.x, top: at.y, right: at.x + card.width, bottom: at.y + card.height };
  };
  const clearOf = (box: Box, p: Point | null) => p === null || !inBox(box, p.x, p.y);
  const fine = SIDES.find((side) => clearOf(pinZone(boxOf(side), side, anchor), pointer) && clearOf(boxOf(side), head));
  return fine ?? SIDES.find((side) => clearOf(boxOf(side), pointer)) ?? 'right';
}

export const inBox = (box: Box, x: number, y: number) => x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;

/** A panel that is shown and open, as a box relative to the stage; null when hidden or shut. */
function openBox(el: HTMLElement | null, stage: DOMRect): Box | null {
  if (!el || el.hidden || el.classList.contains('shut')) return null;
  const r = el.getBoundingClientRect();
  if (r.width === 0 && r.height === 0) return null;
  return { left: r.left - stage.left, right: r.right - stage.left, top: r.top - stage.top, bottom: r.bottom - stage.top };
}

export function roomBetween(stage: HTMLElement, panels: { left: HTMLElement; right: HTMLElement; code: HTMLElement | null }): Room {
  const s = stage.getBoundingClientRect();
  const left = openBox(panels.left, s);
  const right = openBox(panels.right, s);
  const code = openBox(panels.code, s);
  return {
    left: left ? left.right : 0,
    right: Math.min(right ? right.left : s.width, code ? code.left : s.width),
    height: s.height,
  };
}
