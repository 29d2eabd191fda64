// The held card: follows the held trail, hides 350 ms after the hold ends, and pins the trail by itself while
// the pointer travels from the trail to the card.
import type { HoldReport, Orbit } from '../../../viewer/index.ts';
import { cardContent, contentKey, renderCard, type CardParts } from './held-card-content.ts';
import {
  cardPosition, choosePlacement, inBox, nextAnchor, pinZone, stageRoom, type Anchor, type Frame, type Placement, type Point,
} from './held-card-place.ts';

export const HIDE_MS = 350;

export interface HeldCardDeps {
  card: HTMLElement;
  stage: HTMLElement;
  /** The panels, header and footer over the stage, which the card keeps clear of. */
  panels: Frame;
  scene: { pin(unit: number | null): void };
  /** The orbit of the current folding. */
  orbit: (unit: number) => Orbit | undefined;
  hasCode: () => boolean;
  /** The code panel's part of every hold report; autoPinned says the card pinned the orbit by itself. */
  codePart?: (report: HoldReport | null, autoPinned: boolean) => void;
  /** The card's "View code": the code panel forgets that it was dismissed. */
  clearDismissed?: () => void;
  openFolder: (orbit: Orbit) => void;
  later?: (ms: number, run: () => void) => unknown;
  cancel?: (timer: unknown) => void;
}

export interface HeldCard {
  onHold(report: HoldReport | null): void;
  /** The orbit the card names: held, or released less than the hide delay ago; else null. */
  named(): number | null;
}

function cardParts(card: HTMLElement): CardParts {
  return {
    id: card.querySelector('#held-id')!, area: card.querySelector('#held-area')!, nums: card.querySelector('#held-nums')!,
    actions: card.querySelector('.held-actions')!, note: card.querySelector('.held-note')!,
  };
}

/** What the card knows between reports. */
interface CardState {
  /** The orbit of the last hold report, or null. */
  held: number | null;
  pinned: boolean;
  /** The orbit the page pinned by itself, or null. */
  auto: number | null;
  /** The orbit the card names: held, or released less than the hide delay ago. */
  candidate: number | null;
  key: string | null;
  anchor: Anchor | null;
  hideTimer: unknown;
  transform: string;
  placed: Placement;
  /** The pointer over the stage, in stage pixels; null when it is elsewhere. */
  pointer: Point | null;
}

interface Card {
  deps: HeldCardDeps;
  parts: CardParts;
  state: CardState;
  later: (ms: number, run: () => void) => unknown;
  cancel: (timer: unknown) => void;
}

export function createHeldCard(deps: HeldCardDeps): HeldCard {
  const card: Card = {
    deps,
    parts: cardParts(deps.card),
    state: {
      held: null, pinned: false, auto: null, candidate: null, key: null, anchor: null, hideTimer: null,
      transform: '', placed: { side: 'right', shift: 0 }, pointer: null,
    },
    later: deps.later ?? ((ms, run) => setTimeout(run, ms)),
    cancel: deps.cancel ?? ((t) => clearTimeout(t as ReturnType<typeof setTimeout>)),
  };
  wirePinZone(card);
  wireActions(card);
  const { state } = card;
  return {
    onHold: (report) => (report ? onUnit(card, report) : onNothing(card)),
    named: () => state.candidate,
  };
}

function cancelHide({ state, cancel }: Card): void {
  if (state.hideTimer !== null) cancel(state.hideTimer);
  state.hideTimer = null;
}

function show(el: HTMLElement): void {
  if (!el.hidden) return;
  el.hidden = false;
  // Replays the fade-in at the new place.
  el.style.animation = 'none';
  void el.offsetWidth;
  el.style.animation = '';
}

function place({ deps, state }: Card, report: HoldReport): void {
  const { card, stage } = deps;
  const previous = state.anchor;
  const anchor = (state.anchor = nextAnchor(state.anchor, report.unit, report.x, report.y));
  const room = stageRoom(stage, deps.panels);
  const size = { width: card.offsetWidth, height: card.offsetHeight };
  // The side is chosen where the hold begins, with the pointer on the trail, and kept while the pointer
  // travels to the card.
  if (anchor !== previous) state.placed = choosePlacement(anchor, room, size, state.pointer, report);
  const at = cardPosition(anchor, room, size, state.placed.side, state.placed.shift);
  const next = `translate(${at.x}px, ${at.y}px)`;
  if (next !== state.transform) card.style.transform = state.transform = next;
}

function onUnit(card: Card, report: HoldReport): void {
  const { deps, state } = card;
  cancelHide(card);
  state.held = state.candidate = report.unit;
  state.pinned = report.pinned;
  // A pin the page made and something else undid or replaced is no longer the page's to release.
  if (state.auto !== report.unit || !state.pinned) state.auto = null;
  deps.codePart?.(report, state.auto !== null);
  const nextKey = contentKey(report);
  if (nextKey !== state.key) {
    state.key = nextKey;
    const orbit = deps.orbit(report.unit);
    const folderFiles = orbit && orbit.folder !== null ? orbit.files.length : null;
    renderCard(card.parts, cardContent(report, folderFiles, deps.hasCode()));
    show(deps.card);
  }
  place(card, report);
}

function onNothing(card: Card): void {
  const { deps, state } = card;
  state.key = null;
  state.held = null;
  state.pinned = false;
  deps.codePart?.(null, state.auto !== null);
  cancelHide(card);
  state.hideTimer = card.later(HIDE_MS, () => {
    state.hideTimer = null;
    deps.card.hidden = true;
    state.anchor = null;
    state.candidate = null;
  });
}

/** The card pins the named orbit by itself while the pointer is inside the zone between trail and card. */
function wirePinZone(card: Card): void {
  const { deps, state } = card;
  const { stage, scene } = deps;
  const checkZone = (x: number, y: number) => {
    const s = stage.getBoundingClientRect();
    const r = deps.card.hidden ? null : deps.card.getBoundingClientRect();
    const box = r && { left: r.left - s.left, right: r.right - s.left, top: r.top - s.top, bottom: r.bottom - s.top };
    const inside = box !== null && inBox(pinZone(box, state.placed.side, state.anchor), x - s.left, y - s.top);
    if (inside && state.auto === null && !state.pinned && state.candidate !== null) {
      cancelHide(card);
      state.auto = state.candidate;
      scene.pin(state.candidate);
    } else if (!inside && state.auto !== null) {
      state.auto = null;
      scene.pin(null);
    }
  };
  stage.addEventListener('pointermove', (e) => {
    const box = stage.getBoundingClientRect();
    state.pointer = { x: e.clientX - box.left, y: e.clientY - box.top };
    checkZone(e.clientX, e.clientY);
  });
  stage.addEventListener('pointerleave', () => { state.pointer = null; });
  deps.card.addEventListener('pointerenter', (e) => checkZone(e.clientX, e.clientY));
  deps.card.addEventListener('pointerleave', (e) => checkZone(e.clientX, e.clientY));
}

/** "View code" and "Open folder" on the card. */
function wireActions({ deps, state }: Card): void {
  deps.card.addEventListener('click', (e) => {
    const act = (e.target as Element).closest?.<HTMLElement>('[data-act]')?.dataset.act;
    if (!act || state.held === null) return;
    const orbit = deps.orbit(state.held);
    state.auto = null;
    if (act === 'code') {
      deps.clearDismissed?.();
      deps.scene.pin(state.held);
    } else if (act === 'open' && orbit && orbit.folder !== null) {
      deps.scene.pin(null);
      deps.openFolder(orbit);
    }
  });
}
