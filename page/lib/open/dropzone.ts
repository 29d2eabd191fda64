// The drop zone: only drags that carry files count; a failure shows in the zone for five seconds.
export const DROP_TEXT = 'Drop it to read it here';
export const FAILURE_MS = 5000;

const carriesFiles = (e: DragEvent) => Array.from(e.dataTransfer?.types ?? []).includes('Files');

export interface DropZone {
  showFailure: (message: string) => void;
}

export function wireDropzone(win: Window, zone: HTMLElement, open: (file: File) => void): DropZone {
  const text = zone.querySelector('p') ?? zone;
  let depth = 0;
  let hideTimer: ReturnType<typeof setTimeout> | undefined;
  const cancelHide = () => {
    if (hideTimer !== undefined) clearTimeout(hideTimer);
    hideTimer = undefined;
  };
  const hide = () => {
    cancelHide();
    zone.hidden = true;
  };

  win.addEventListener('dragenter', (e) => {
    if (!carriesFiles(e)) return;
    depth += 1;
    cancelHide();
    text.textContent = DROP_TEXT;
    zone.classList.remove('bad');
    zone.hidden = false;
  });
  win.addEventListener('dragleave', (e) => {
    if (!carriesFiles(e)) return;
    depth -= 1;
    if (depth <= 0) {
      depth = 0;
      zone.hidden = true;
    }
  });
  win.addEventListener('dragover', (e) => {
    if (!carriesFiles(e)) return;
    e.preventDefault();
    if (e.dataTransfer) e.dataTransfer.dropEffect = 'copy';
  });
  win.addEventListener('drop', (e) => {
    if (!carriesFiles(e)) return;
    e.preventDefault();
    depth = 0;
    zone.hidden = true;
    const file = e.dataTransfer?.files[0];
    if (file) open(file);
  });
  zone.addEventListener('click', () => {
    if (zone.classList.contains('bad')) hide();
  });

  return {
    showFailure(message) {
      cancelHide();
      text.textContent = message;
      zone.classList.add('bad');
      zone.hidden = false;
      hideTimer = setTimeout(hide, FAILURE_MS);
    },
  };
}
