// The keep note under a measurement the shell handed over in this run, with saving it as one file.
import { errorText, type Invoke } from './bridge.ts';

export const savedTo = (path: string) => `Saved to ${path}.`;

export function showKeepNote(note: HTMLElement, save: HTMLButtonElement, saved: HTMLElement, invoke: Invoke): void {
  note.hidden = false;
  save.addEventListener('click', async () => {
    try {
      const path = await invoke('save_measurement');
      if (typeof path === 'string') saved.textContent = savedTo(path);
    } catch (error) {
      saved.textContent = errorText(error);
    }
  });
}
