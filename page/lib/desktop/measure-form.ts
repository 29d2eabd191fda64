// The measure form: a clone address or a folder in, the engine's progress on the bar, the document out to /open/.
import { MEASURED_KEY } from '../open/open-document.ts';
import { errorText, type Bridge, type ChannelHandle } from './bridge.ts';
import type { MeasureLog } from './measure-log.ts';
import { ProgressReader, readWindow } from './progress.ts';
import { setFlag } from './tab-flags.ts';
import type { WindowAsk, WindowChoice } from './window-choice.ts';

export const MEASURED_UNREADABLE = 'The measurement came back in a shape this page cannot read.';
export const MEASURED_OK = 'Measured. Opening it…';
/** The last lines of a measurement this page follows (one a page before it started): kept, or why not. */
export const FOLLOWED_KEPT = '[kept]';
export const FOLLOWED_FAILED = '[failed] ';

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
  /** Which commits the engine said it measures, shown above the bar. */
  windowNote: HTMLElement;
  cancel: HTMLButtonElement;
  window: WindowChoice;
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
  /** Opens the measurement the shell holds as current (a followed one, once kept). */
  openCurrent: () => Promise<void>;
}

/** Starts a measurement as the form does, with its progress, Cancel and opening; false while one runs. */
export type StartMeasuring = (target: string, window: WindowAsk | null) => boolean;

export function wireMeasureForm(p: MeasureParts, d: MeasureDeps): StartMeasuring {
  let running: ChannelHandle | null = null;

  const setBusy = (busy: boolean) => {
    for (const control of [p.target, p.go, p.folder]) control.disabled = busy;
    p.window.setDisabled(busy);
    if (!busy) p.progress.hidden = true;
  };
  const setRunning = (channel: ChannelHandle | null) => {
    running = channel;
    p.running.hidden = channel === null;
    p.cancel.disabled = false;
    if (channel !== null) p.windowNote.hidden = true;
  };

  const onStage = (reader: ProgressReader) => (message: unknown) => {
    const line = String(message);
    const measuring = readWindow(line);
    if (measuring !== null) {
      p.windowNote.textContent = measuring;
      p.windowNote.hidden = false;
      return;
    }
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

  const measure = async (target: string, window: WindowAsk | null) => {
    setBusy(true);
    d.log.show();
    d.log.clear();
    d.log.line(`measuring ${target.trim()}`);
    const stages = new d.bridge.Channel(onStage(new ProgressReader(d.now)));
    setRunning(stages);
    let text: unknown;
    try {
      text = await d.bridge.invoke('measure', { target, stages, ...(window ? { window } : {}) });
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

  // A measurement started on the page before this one goes on: its progress and Cancel move here.
  const follow = async () => {
    const reader = new ProgressReader(d.now);
    const onLine = onStage(reader);
    const stages = new d.bridge.Channel((message) => {
      const line = String(message);
      if (line === FOLLOWED_KEPT) {
        setRunning(null);
        d.log.line(MEASURED_OK, 'good');
        void d.openCurrent();
      } else if (line.startsWith(FOLLOWED_FAILED)) {
        setRunning(null);
        d.log.line(line.slice(FOLLOWED_FAILED.length), 'bad');
        setBusy(false);
      } else {
        onLine(message);
      }
    });
    const target = await d.bridge.invoke('follow_measurement', { stages }).catch(() => null);
    if (typeof target !== 'string') return;
    setBusy(true);
    d.log.show();
    d.log.clear();
    d.log.line(`measuring ${target}`);
    setRunning(stages);
  };
  void follow();

  p.form.addEventListener('submit', (e) => {
    e.preventDefault();
    if (p.go.disabled) return;
    const asked = p.window.read();
    if (typeof asked === 'string') {
      d.log.failure(asked);
      return;
    }
    void measure(p.target.value, asked);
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
  return (target, window) => {
    if (p.go.disabled) return false;
    void measure(target, window);
    return true;
  };
}
