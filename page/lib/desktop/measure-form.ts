// The measure form: a clone address or a folder in, the engine's progress on the bar, the document out to /open/.
import { MEASURED_KEY } from '../open/open-document.ts';
import { errorText, type Bridge, type ChannelHandle } from './bridge.ts';
import type { MeasureLog } from './measure-log.ts';
import { ProgressReader } from './progress.ts';
import { setFlag } from './tab-flags.ts';

export const MEASURED_UNREADABLE = 'The measurement came back in a shape this page cannot read.';
export const MEASURED_OK = 'Measured. Opening it…';

export interface MeasureParts {
  form: HTMLFormElement;
  target: HTMLInputElement;
  go: HTMLButtonElement;
  folder: HTMLButtonElement;
  file: HTMLInputElement;
  /** Shown while the engine runs: the progress block and the cancel button. */
  running: HTMLElement;
  progress: HTMLElement;
  bar: HTMLProgressElement;
  progressText: HTMLElement;
  cancel: HTMLButtonElement;
}

export interface MeasureDeps {
  bridge: Bridge;
  log: MeasureLog;
  tab: Storage;
  /** Store-and-open: nothing once the page is on its way to /open/, else the message to show. */
  open: (text: string, failure: string) => Promise<string | null>;
  openFile: (file: File) => void;
  /** Milliseconds on a clock that only moves forward. */
  now: () => number;
}

export function wireMeasureForm(p: MeasureParts, d: MeasureDeps): void {
  let running: ChannelHandle | null = null;

  const setBusy = (busy: boolean) => {
    for (const control of [p.target, p.go, p.folder]) control.disabled = busy;
    if (!busy) p.progress.hidden = true;
  };
  const setRunning = (channel: ChannelHandle | null) => {
    running = channel;
    p.running.hidden = channel === null;
    p.cancel.disabled = false;
  };

  const onStage = (reader: ProgressReader) => (message: unknown) => {
    const line = String(message);
    const progress = reader.read(line);
    if (progress === null) {
      d.log.line(line);
      p.progress.hidden = true;
      return;
    }
    p.bar.value = progress.fraction;
    p.progressText.textContent = progress.text;
    p.progress.hidden = false;
  };

  const measure = async () => {
    setBusy(true);
    d.log.show();
    d.log.clear();
    d.log.line(`measuring ${p.target.value.trim()}`);
    const stages = new d.bridge.Channel(onStage(new ProgressReader(d.now)));
    setRunning(stages);
    let text: unknown;
    try {
      text = await d.bridge.invoke('measure', { target: p.target.value, stages });
    } catch (error) {
      setRunning(null);
      d.log.line(errorText(error), 'bad');
      setBusy(false);
      return;
    }
    setRunning(null);
    d.log.line(MEASURED_OK, 'good');
    setFlag(d.tab, MEASURED_KEY, true);
    const message = await d.open(typeof text === 'string' ? text : '', MEASURED_UNREADABLE);
    if (message === null) return; // on its way to /open/: the form stays busy until the page leaves
    setFlag(d.tab, MEASURED_KEY, false);
    d.log.line(message, 'bad');
    setBusy(false);
  };

  p.form.addEventListener('submit', (e) => {
    e.preventDefault();
    if (!p.go.disabled) void measure();
  });
  p.folder.addEventListener('click', async () => {
    const chosen = await d.bridge.invoke('pick_folder').catch(() => null);
    if (typeof chosen === 'string') p.target.value = chosen;
  });
  p.file.addEventListener('change', () => {
    const file = p.file.files?.[0];
    p.file.value = '';
    if (file) d.openFile(file);
  });
  // The engine's end answers the running measure call with "Cancelled."; only a failure to ask shows here.
  p.cancel.addEventListener('click', async () => {
    if (running === null) return;
    p.cancel.disabled = true;
    try {
      await d.bridge.invoke('cancel_measurement', { stages: running });
    } catch (error) {
      d.log.line(errorText(error), 'bad');
      p.cancel.disabled = false;
    }
  });
}
