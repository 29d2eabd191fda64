// The header's update notice: the shell's update state, polled while it is changing, shown as a version
// line or as the button that installs the new version.
import { errorText, type Invoke } from './bridge.ts';

export const POLL_MS = 2000;
export const RECHECK_EVERY_MS = 1_800_000;
export const RECHECK_GAP_MS = 600_000;

export interface UpdateRecord {
  current?: unknown;
  looking?: unknown;
  ready?: unknown;
  failed?: unknown;
  version?: unknown;
  asks_password?: unknown;
}

export type Notice =
  | { kind: 'button'; version: string; asks: boolean }
  | { kind: 'line'; text: string; tooltip: string; link: boolean; pollAgain: boolean };

/** What the header shows for a record of the shell's update state; the rows are tried from the top. */
export function noticeFor(r: UpdateRecord): Notice {
  const c = String(r.current ?? '');
  const version = typeof r.version === 'string' ? r.version : null;
  if (r.ready === true && version !== null) return { kind: 'button', version, asks: r.asks_password === true };
  if (r.looking === true) {
    return { kind: 'line', text: `${c} · checking for updates…`, tooltip: 'Asking the site for a newer version.', link: false, pollAgain: true };
  }
  if (version !== null) {
    return {
      kind: 'line', text: `${c} · downloading ${version}…`, link: false, pollAgain: true,
      tooltip: `Driftwork ${version} is downloading; a button to restart into it appears here when it is ready.`,
    };
  }
  if (r.failed === true) {
    return {
      kind: 'line', text: `${c} · could not check for updates`, link: true, pollAgain: false,
      tooltip: 'The site did not answer. Click to open it and download the latest version.',
    };
  }
  return { kind: 'line', text: `${c} · up to date`, tooltip: `Driftwork ${c} is the latest version.`, link: false, pollAgain: false };
}

export function installFace(version: string, asks: boolean): { text: string; tooltip: string } {
  return asks
    ? { text: `Install ${version}`, tooltip: `Driftwork ${version} is downloaded and checked. Installing it asks for this computer's administrator password.` }
    : { text: `Restart to update to ${version}`, tooltip: `Driftwork ${version} is downloaded and checked. It installs when the app closes; this restarts into it now.` };
}

export const UPDATING = 'Updating…';
export const FROM_THE_SITE = 'Download it from the site';

/** The header's two elements, as the notice drives them. */
export interface NoticeView {
  line(text: string, tooltip: string, link: boolean): void;
  button(text: string, tooltip: string, enabled: boolean): void;
  onLineClick(fn: () => void): void;
  onButtonClick(fn: () => void): void;
  onFocus(fn: () => void): void;
}

export interface Clock {
  now(): number;
  after(ms: number, fn: () => void): void;
  every(ms: number, fn: () => void): void;
}

export function startUpdateNotice(invoke: Invoke, clock: Clock, view: NoticeView, site: string): void {
  let lastRecheck = clock.now();
  let lineIsLink = false;
  let installing: { tooltip: string } | null = null; // the button's install offer; null once only the site is left
  const openSite = () => void invoke('open_link', { url: site }).catch(() => {});

  const poll = async (): Promise<void> => {
    let record: unknown;
    try {
      record = await invoke('update_state');
    } catch {
      return;
    }
    if (typeof record !== 'object' || record === null) return;
    const notice = noticeFor(record as UpdateRecord);
    if (notice.kind === 'button') {
      const face = installFace(notice.version, notice.asks);
      installing = { tooltip: face.tooltip };
      view.button(face.text, face.tooltip, true);
      return;
    }
    lineIsLink = notice.link;
    view.line(notice.text, notice.tooltip, notice.link);
    if (notice.pollAgain) clock.after(POLL_MS, () => void poll());
  };

  const recheck = async (): Promise<void> => {
    if (clock.now() - lastRecheck < RECHECK_GAP_MS) return;
    lastRecheck = clock.now();
    try {
      await invoke('update_recheck');
    } catch {
      return;
    }
    await poll();
  };

  view.onLineClick(() => {
    if (lineIsLink) openSite();
  });
  view.onButtonClick(async () => {
    if (installing === null) return openSite();
    view.button(UPDATING, installing.tooltip, false);
    try {
      await invoke('update_install');
    } catch (error) {
      installing = null;
      view.button(FROM_THE_SITE, errorText(error), true);
    }
  });
  view.onFocus(() => void recheck());
  clock.every(RECHECK_EVERY_MS, () => void recheck());
  void poll();
}

/** The notice on the header's version line and update button. */
export function headerView(version: HTMLElement, button: HTMLButtonElement, win: Window): NoticeView {
  return {
    line(text, tooltip, link) {
      version.textContent = text;
      version.title = tooltip;
      version.classList.toggle('link', link);
      version.hidden = false;
    },
    button(text, tooltip, enabled) {
      version.hidden = true;
      button.textContent = text;
      button.title = tooltip;
      button.disabled = !enabled;
      button.hidden = false;
    },
    onLineClick: (fn) => version.addEventListener('click', fn),
    onButtonClick: (fn) => button.addEventListener('click', fn),
    onFocus: (fn) => win.addEventListener('focus', fn),
  };
}
