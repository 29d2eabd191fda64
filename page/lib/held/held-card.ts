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
  /** The code panel's part of every hold report. */
  codePart?: (report: HoldReport | null) => void;
  /** The card's "View code": the code panel forgets that it was dismissed. */
  clearDismissed?: () => void;
  openFolder: (orbit: Orbit) => void;
  later?: (ms: number, run: () => void) => unknown;
  cancel?: (timer: unknown) => void;
}

export interface HeldCard {
  onHold(report: HoldReport | null): void;
  /** Whether the page itself pinned the held orbit. */
  autoPinned(): boolean;
  /** The orbit of the last hold report, or null. */
  held(): number | null;
  /** The orbit the card names: held, or released less than the hide delay ago; else null. */
  named(): number | null;
}

function cardParts(card: HTMLElement): CardParts {
  return {
    id: card.querySelector('#held-id')!, area: card.querySelector('#held-area')!, nums: card.querySelector('#held-nums')!,
    actions: card.querySelector('.held-actions')!, note: card.querySelector('.held-note')!,
  };
}

export function createHeldCard(deps: HeldCardDeps): HeldCard {
  const { card, stage, scene } = deps;
  const later = deps.later ?? ((ms, run) => setTimeout(run, ms));
  const cancel = deps.cancel ?? ((t) => clearTimeout(t as ReturnType<typeof setTimeout>));
  const parts = cardParts(card);
  let held: number | null = null;
  let pinned = false;
  /** The orbit the page pinned by itself, or null. */
  let auto: number | null = null;
  let candidate: number | null = null;
  let key: string | null = null;
  let anchor: Anchor | null = null;
  let hideTimer: unknown = null;
  let transform = '';
  let placed: Placement = { side: 'right', shift: 0 };
  /** The pointer over the stage, in stage pixels; null when it is elsewhere. */
  let pointer: Point | null = null;

  const cancelHide = () => {
    if (hideTimer !== null) cancel(hideTimer);
    hideTimer = null;
  };
  const show = () => {
    if (!card.hidden) return;
    card.hidden = false;
    // Replays the fade-in at the new place.
    card.style.animation = 'none';
    void card.offsetWidth;
    card.style.animation = '';
  };
  const place = (report: HoldReport) => {
    const previous = anchor;
    anchor = nextAnchor(anchor, report.unit, report.x, report.y);
    const room = stageRoom(stage, deps.panels);
    const size = { width: card.offsetWidth, height: card.offsetHeight };
    // The side is chosen where the hold begins, with the pointer on the trail, and kept while the pointer
    // travels to the card.
    if (anchor !== previous) placed = choosePlacement(anchor, room, size, pointer, report);
    const at = cardPosition(anchor, room, size, placed.side, placed.shift);
    const next = `translate(${at.x}px, ${at.y}px)`;
    if (next !== transform) card.style.transform = transform = next;
  };

  const onUnit = (report: HoldReport) => {
    cancelHide();
    held = candidate = report.unit;
    pinned = report.pinned;
    // A pin the page made and something else undid or replaced is no longer the page's to release.
    if (auto !== report.unit || !pinned) auto = null;
    deps.codePart?.(report);
    const nextKey = contentKey(report);
    if (nextKey !== key) {
      key = nextKey;
      const orbit = deps.orbit(report.unit);
      const folderFiles = orbit && orbit.folder !== null ? orbit.files.length : null;
      renderCard(parts, cardContent(report, folderFiles, deps.hasCode()));
      show();
    }
    place(report);
  };
  const onNothing = () => {
    key = null;
    held = null;
    pinned = false;
    deps.codePart?.(null);
    cancelHide();
    hideTimer = later(HIDE_MS, () => {
      hideTimer = null;
      card.hidden = true;
      anchor = null;
      candidate = null;
    });
  };

  const checkZone = (x: number, y: number) => {
    const s = stage.getBoundingClientRect();
    const r = card.hidden ? null : card.getBoundingClientRect();
    const box = r && { left: r.left - s.left, right: r.right - s.left, top: r.top - s.top, bottom: r.bottom - s.top };
    const inside = box !== null && inBox(pinZone(box, placed.side, anchor), x - s.left, y - s.top);
    if (inside && auto === null && !pinned && candidate !== null) {
      cancelHide();
      auto = candidate;
      scene.pin(candidate);
    } else if (!inside && auto !== null) {
      auto = null;
      scene.pin(null);
    }
  };
  stage.addEventListener('pointermove', (e) => {
    const box = stage.getBoundingClientRect();
    pointer = { x: e.clientX - box.left, y: e.clientY - box.top };
    checkZone(e.clientX, e.clientY);
  });
  stage.addEventListener('pointerleave', () => { pointer = null; });
  card.addEventListener('pointerenter', (e) => checkZone(e.clientX, e.clientY));
  card.addEventListener('pointerleave', (e) => checkZone(e.clientX, e.clientY));

  card.addEventListener('click', (e) => {
    const act = (e.target as Element).closest?.<HTMLElement>('[data-act]')?.dataset.act;
    if (!act || held === null) return;
    const orbit = deps.orbit(held);
    auto = null;
    if (act === 'code') {
      deps.clearDismissed?.();
      scene.pin(held);
    } else if (act === 'open' && orbit && orbit.folder !== null) {
      scene.pin(null);
      deps.openFolder(orbit);
    }
  });

  return {
    onHold: (report) => (report ? onUnit(report) : onNothing()),
    autoPinned: () => auto !== null,
    held: () => held,
    named: () => candidate,
  };
}
