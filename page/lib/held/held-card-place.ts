// Where the held card goes: beside the trail's head, clear of the open panels and inside the window, steady
// while the head circles nearby, and never over the pointer or the head.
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
  /** The stage's size, in stage pixels. */
  width: number;
  height: number;
  /** The rows between the header and the footer, which lie over the stage's top and bottom. */
  top: number;
  bottom: number;
  /** The open panels over the stage, in stage pixels: the card is not seen where it runs under one. */
  obstacles: Box[];
}

/** Which side of the trail's head the card stands on. */
export type Side = 'right' | 'left' | 'above' | 'below';
const SIDES: Side[] = ['right', 'left', 'above', 'below'];

export interface Point {
  x: number;
  y: number;
}

const clamp = (v: number, lo: number, hi: number) => Math.max(lo, Math.min(v, hi));

/** The stretches of the stage's width that no obstacle covers in the rows from top to bottom. */
function freeSpans(room: Room, top: number, bottom: number): [number, number][] {
  const blocks = room.obstacles.filter((o) => o.top < bottom && o.bottom > top).sort((a, b) => a.left - b.left);
  const spans: [number, number][] = [];
  let from = 0;
  for (const o of blocks) {
    if (o.left > from) spans.push([from, Math.min(o.left, room.width)]);
    from = Math.max(from, o.right);
  }
  if (from < room.width) spans.push([from, room.width]);
  return spans;
}

/**
 * The card on this side of the anchor, moved sideways as little as it takes into a free stretch between the
 * panels; where no stretch is wide enough, over the widest one, so the most of it shows. Always inside the window.
 */
export function cardPosition(
  anchor: Anchor, room: Room, card: { width: number; height: number }, side: Side = 'right', shift = 0,
): { x: number; y: number } {
  const m = CARD_MARGIN;
  const w = card.width;
  const wanted = {
    right: { x: anchor.x + m, y: anchor.y - card.height / 2 + shift },
    left: { x: anchor.x - m - w, y: anchor.y - card.height / 2 + shift },
    above: { x: anchor.x - w / 2 + shift, y: anchor.y - m - card.height },
    below: { x: anchor.x - w / 2 + shift, y: anchor.y + m },
  }[side];
  const y = Math.max(room.top + m, Math.min(wanted.y, room.bottom - card.height - m));
  const spans = freeSpans(room, y, y + card.height);
  const wide = spans.filter(([a, b]) => b - a >= w + 2 * m);
  let x = wanted.x;
  if (wide.length > 0) {
    const into = wide.map(([a, b]) => clamp(wanted.x, a + m, b - w - m));
    x = into.reduce((best, at) => (Math.abs(at - wanted.x) < Math.abs(best - wanted.x) ? at : best));
  } else if (spans.length > 0) {
    const [a, b] = spans.reduce((best, s) => (s[1] - s[0] > best[1] - best[0] ? s : best));
    x = clamp(wanted.x, b - w, a);
  }
  x = Math.max(m, Math.min(x, room.width - w - m));
  return { x: Math.round(x), y: Math.round(y) };
}

/** How much of the box shows: the share of it inside the window, between header and footer, under no panel. */
export function visibleShare(box: Box, room: Room): number {
  const area = (box.right - box.left) * (box.bottom - box.top);
  const cut = (b: Box): Box => ({
    left: Math.max(b.left, box.left, 0), right: Math.min(b.right, box.right, room.width),
    top: Math.max(b.top, box.top, room.top), bottom: Math.min(b.bottom, box.bottom, room.bottom),
  });
  const view = cut(box);
  if (area <= 0 || view.right <= view.left || view.bottom <= view.top) return 0;
  const covers = room.obstacles.map(cut).filter((c) => c.right > c.left && c.bottom > c.top);
  const xs = [...new Set([view.left, view.right, ...covers.flatMap((c) => [c.left, c.right])])].sort((a, b) => a - b);
  let seen = 0;
  // Column by column between the obstacles' edges, the card's height less the union of what covers it there.
  for (let i = 0; i + 1 < xs.length; i++) {
    const [x0, x1] = [xs[i], xs[i + 1]];
    const rows = covers.filter((c) => c.left <= x0 && c.right >= x1).map((c) => [c.top, c.bottom]).sort((a, b) => a[0] - b[0]);
    let covered = 0;
    let reach = -Infinity;
    for (const [t, b] of rows) {
      covered += Math.max(0, b - Math.max(t, reach));
      reach = Math.max(reach, b);
    }
    seen += (x1 - x0) * (view.bottom - view.top - covered);
  }
  return seen / area;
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

/** Where the card stands: its side of the head, and how far it slides along that side from the middle. */
export interface Placement {
  side: Side;
  shift: number;
}

/** Slides tried along each side when the card in the middle of every side would cover the pointer or the head. */
function shiftsOf(card: { width: number; height: number }): { across: number[]; along: number[] } {
  const a = card.height / 2 + CARD_MARGIN + 24;
  const b = card.width / 2 + CARD_MARGIN + 24;
  return { across: [0, -a, a], along: [0, -b, b] };
}

/**
 * The first placement, right, left, above or below, in the middle of the side and then slid to either end of it,
 * where the card shows whole between the panels, neither the card nor its pin zone covers the pointer and the
 * card leaves the head uncovered: a pointer resting on the trail must reach the trail, not the card, or its
 * click pins nothing. When none does all that, keeping the pointer and the head clear comes first (else at
 * least the pointer), then showing the most of the card.
 */
export function choosePlacement(
  anchor: Anchor, room: Room, card: { width: number; height: number }, pointer: Point | null, head: Point,
): Placement {
  const clearOf = (box: Box, p: Point | null) => p === null || !inBox(box, p.x, p.y);
  const rank = (side: Side, shift: number) => {
    const at = cardPosition(anchor, room, card, side, shift);
    const box = { left: at.x, top: at.y, right: at.x + card.width, bottom: at.y + card.height };
    const clear = clearOf(pinZone(box, side, anchor), pointer) && clearOf(box, head) ? 2 : clearOf(box, pointer) ? 1 : 0;
    return { side, shift, clear, share: visibleShare(box, room) };
  };
  const better = (a: ReturnType<typeof rank>, b: ReturnType<typeof rank>) =>
    b.clear > a.clear || (b.clear === a.clear && b.share > a.share + 1e-9) ? b : a;
  const { across, along } = shiftsOf(card);
  const middle = SIDES.map((side) => rank(side, 0)).reduce(better);
  if (middle.clear === 2 && middle.share >= 1 - 1e-9) return { side: middle.side, shift: 0 };
  const slid = SIDES.flatMap((side) => (side === 'right' || side === 'left' ? across : along).slice(1).map((shift) => rank(side, shift)));
  // A slide must do better than the middle of a side: a card that fits as it is stays beside the head.
  const best = slid.reduce(better, middle);
  return { side: best.side, shift: best.shift };
}

/** The side of choosePlacement. */
export function chooseSide(
  anchor: Anchor, room: Room, card: { width: number; height: number }, pointer: Point | null, head: Point,
): Side {
  return choosePlacement(anchor, room, card, pointer, head).side;
}

export const inBox = (box: Box, x: number, y: number) => x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;

/** A panel that is shown and open, as a box relative to the stage; null when hidden or shut. */
function openBox(el: HTMLElement | null, stage: DOMRect): Box | null {
  if (!el || el.hidden || el.classList.contains('shut')) return null;
  const r = el.getBoundingClientRect();
  if (r.width === 0 && r.height === 0) return null;
  return { left: r.left - stage.left, right: r.right - stage.left, top: r.top - stage.top, bottom: r.bottom - stage.top };
}

export interface Frame {
  left: HTMLElement;
  right: HTMLElement;
  code: HTMLElement | null;
  /** The orbit note above the footer: the card keeps clear of it too. */
  note?: HTMLElement | null;
  header?: HTMLElement | null;
  footer?: HTMLElement | null;
}

/** The stage's size, the rows the header and footer leave it, and the panels open over it. */
export function stageRoom(stage: HTMLElement, frame: Frame): Room {
  const s = stage.getBoundingClientRect();
  // A shut side panel still shows its handle.
  const handles = [frame.left, frame.right].map((el) => el.querySelector<HTMLElement>('.handle'));
  const obstacles = [frame.left, frame.right, frame.code, frame.note ?? null, ...handles]
    .map((el) => openBox(el, s)).filter((b): b is Box => b !== null);
  const header = frame.header ? frame.header.getBoundingClientRect().bottom - s.top : 0;
  const footer = frame.footer ? frame.footer.getBoundingClientRect().top - s.top : s.height;
  return { width: s.width, height: s.height, top: Math.max(0, header), bottom: Math.min(s.height, footer), obstacles };
}
