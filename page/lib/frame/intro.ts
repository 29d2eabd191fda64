// The intro dialog: shown once per profile, closed by its button, Escape or a click on the backdrop.
export const INTRO_KEY = 'dw-intro-seen';

export interface IntroParts {
  dialog: HTMLDialogElement;
  go: HTMLElement;
  what: HTMLElement;
}

function open(dialog: HTMLDialogElement, go: HTMLElement): void {
  if (dialog.open) return;
  dialog.showModal();
  go.focus();
}

/** Wires closing and the "?" button, then shows the dialog unless it has been seen. */
export function setupIntro({ dialog, go, what }: IntroParts, storage: Storage): void {
  // Every way of closing ends in the close event, Escape included.
  dialog.addEventListener('close', () => {
    try {
      storage.setItem(INTRO_KEY, '1');
    } catch {
      // Without storage the intro simply shows again next time.
    }
  });
  go.addEventListener('click', () => dialog.close());
  // A click on the dialog element itself is a click on the backdrop around the card.
  dialog.addEventListener('click', (e) => {
    if (e.target === dialog) dialog.close();
  });
  what.addEventListener('click', () => open(dialog, go));
  let seen: string | null = null;
  try {
    seen = storage.getItem(INTRO_KEY);
  } catch {
    seen = null;
  }
  if (seen === null) open(dialog, go);
}
