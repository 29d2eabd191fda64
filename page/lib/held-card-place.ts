// Where the held card goes: beside the trail's head, between the panels, steady while the head circles nearby.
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

export function cardPosition(anchor: Anchor, room: Room, card: { width: number; height: number }): { x: number; y: number } {
  const x = Math.min(Math.max(room.left + CARD_MARGIN, anchor.x + CARD_MARGIN), room.right - card.width - CARD_MARGIN);
  const y = Math.min(Math.max(CARD_MARGIN, anchor.y - card.height / 2), room.height - card.height - CARD_MARGIN);
  return { x: Math.round(x), y: Math.round(y) };
}

/** The card's box widened towards the trail, so that the pointer can travel to the card without losing it. */
export function pinZone(card: Box): Box {
  return { left: card.left - 48, right: card.right + 12, top: card.top - 24, bottom: card.bottom + 24 };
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
