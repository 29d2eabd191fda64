// Binds the stage's pointer, wheel and touch events to the gesture rules, and sets the stage up so that
// the browser's own gestures (scrolling, text selection, context menu, touch callout) stay out of the way.
import {
  clickPin, pointerCancel, pointerDown, pointerLeave, pointerMove, pointerUp, wheelZoom,
  type PointerInput, type StageBox,
} from './gestures.ts';
import type { GestureCamera, GestureState, HoldState } from './pointer-state.ts';

export function prepareStage(stage: HTMLElement): void {
  const style = stage.style as CSSStyleDeclaration & { webkitUserSelect: string; webkitTouchCallout: string };
  style.cursor = 'grab';
  style.touchAction = 'none';
  style.userSelect = 'none';
  style.webkitUserSelect = 'none';
  style.webkitTouchCallout = 'none';
  const cancel = (e: Event) => e.preventDefault();
  stage.addEventListener('touchstart', cancel, { passive: false });
  stage.addEventListener('touchmove', cancel, { passive: false });
  stage.addEventListener('contextmenu', cancel);
}

/** `locked` says when the camera belongs to someone else (an export): then gestures neither start nor move it. */
export function attachStageInput(
  stage: HTMLElement, state: GestureState, hold: HoldState, camera: GestureCamera, locked: () => boolean,
): void {
  prepareStage(stage);
  const box = (): StageBox => stage.getBoundingClientRect();
  const input = (e: PointerEvent): PointerInput => ({
    id: e.pointerId, x: e.clientX, y: e.clientY, time: performance.now(), secondary: e.button === 2, shift: e.shiftKey,
  });
  const settleCursor = () => {
    if (state.active.size === 0) stage.style.cursor = 'grab';
  };
  stage.addEventListener('pointerdown', (e) => {
    if (locked()) return;
    try {
      stage.setPointerCapture(e.pointerId);
    } catch {
      // A pointer that is already gone cannot be captured; the gesture still runs while it lasts.
    }
    pointerDown(state, hold, camera, input(e));
    if (state.mode === 'orbit' || state.mode === 'pan') stage.style.cursor = 'grabbing';
  });
  stage.addEventListener('pointermove', (e) => {
    // A drag begun before the lock ends here; the pointer still tracks for the hover.
    if (locked() && state.active.size > 0) {
      pointerCancel(state);
      settleCursor();
    }
    pointerMove(state, hold, camera, input(e), box());
  });
  stage.addEventListener('pointerup', (e) => {
    const click = pointerUp(state, input(e));
    if (click) clickPin(hold, click);
    settleCursor();
  });
  stage.addEventListener('pointercancel', () => {
    pointerCancel(state);
    settleCursor();
  });
  stage.addEventListener('pointerleave', () => pointerLeave(hold));
  stage.addEventListener('wheel', (e) => {
    e.preventDefault();
    if (!locked()) wheelZoom(camera, e.deltaY, { x: e.clientX, y: e.clientY }, box());
  }, { passive: false });
}
