// The desktop panel's set-up: only inside the program, where the shell's bridge exists.
import { MEASURED_KEY } from '../open/open-document.ts';
import { PRODUCT_SITE } from '../open/settings.ts';
import type { Bridge } from './bridge.ts';
import { installExternalLinks } from './external-links.ts';
import { showKeepNote } from './keep-note.ts';
import { KeptList } from './kept-list.ts';
import { wireMeasureForm } from './measure-form.ts';
import { MeasureLog } from './measure-log.ts';
import { openKept } from './open-kept.ts';
import { reopenLast } from './reopen.ts';
import { hasFlag } from './tab-flags.ts';
import { headerView, startUpdateNotice, type Clock } from './update-notice.ts';

export interface DesktopDeps {
  bridge: Bridge;
  doc: Document;
  win: Window;
  tab: Storage;
  producer: string;
  /** Store-and-open: nothing once the page is on its way to /open/, else the message to show. */
  open: (text: string, failure: string) => Promise<string | null>;
  openFile: (file: File) => void;
  go: (path: string) => void;
}

const windowClock = (win: Window): Clock => ({
  now: () => win.performance.now(),
  after: (ms, fn) => void win.setTimeout(fn, ms),
  every: (ms, fn) => void win.setInterval(fn, ms),
});

export function setupDesktop(d: DesktopDeps): void {
  const byId = <T extends HTMLElement = HTMLElement>(id: string) => d.doc.getElementById(id) as T;
  const { invoke } = d.bridge;
  const clock = windowClock(d.win);
  const localPage = d.producer === 'local';
  const form = byId<HTMLFormElement>('measure');
  form.hidden = false;

  const log = new MeasureLog(byId<HTMLOListElement>('measure-log'));
  const progress = byId('measure-progress');
  wireMeasureForm({
    form, target: byId<HTMLInputElement>('measure-target'), go: byId<HTMLButtonElement>('measure-go'),
    folder: byId<HTMLButtonElement>('measure-folder'), file: byId<HTMLInputElement>('measure-file'),
    running: byId('measure-running'), progress, bar: progress.querySelector('progress')!,
    progressText: progress.querySelector('span')!, cancel: byId<HTMLButtonElement>('measure-cancel'),
  }, { bridge: d.bridge, log, tab: d.tab, open: d.open, openFile: d.openFile, now: clock.now });

  const open = (key: string) => openKept(key, { invoke, log, tab: d.tab, open: d.open });
  const kept = new KeptList(byId('kept'), byId('kept-list'),
    { invoke, localPage, openKept: (key) => void open(key), go: d.go, after: clock.after });
  void kept.build();
  void reopenLast(invoke, d.tab, localPage, open);

  if (localPage && hasFlag(d.tab, MEASURED_KEY)) {
    showKeepNote(byId('measure-keep'), byId<HTMLButtonElement>('measure-save'), byId('measure-saved'), invoke);
  }
  startUpdateNotice(invoke, clock, headerView(byId('app-version'), byId<HTMLButtonElement>('update-app'), d.win), PRODUCT_SITE);
  installExternalLinks(d.doc, invoke);
}
