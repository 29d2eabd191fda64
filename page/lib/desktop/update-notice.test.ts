import { test } from 'node:test';
import assert from 'node:assert/strict';
import { startUpdateNotice, type Clock, type NoticeView } from './update-notice.ts';

const SITE = 'https://product.example';
const settle = () => new Promise((r) => setImmediate(r));

/** Timers that run only when the test moves time on. */
class FakeClock implements Clock {
  t = 0;
  private timers: { at: number; fn: () => void; every?: number }[] = [];
  now = () => this.t;
  after = (ms: number, fn: () => void) => void this.timers.push({ at: this.t + ms, fn });
  every = (ms: number, fn: () => void) => void this.timers.push({ at: this.t + ms, fn, every: ms });
  async advance(ms: number): Promise<void> {
    const end = this.t + ms;
    for (;;) {
      await settle();
      const due = this.timers.filter((x) => x.at <= end).sort((a, b) => a.at - b.at)[0];
      if (!due) break;
      this.t = due.at;
      if (due.every) due.at += due.every;
      else this.timers.splice(this.timers.indexOf(due), 1);
      due.fn();
    }
    this.t = end;
    await settle();
  }
}

/** The shell's side of the update commands: each call takes the next scripted answer for its command. */
function shell(script: Record<string, unknown[]>) {
  const calls: string[] = [];
  const invoke = async (command: string, args?: Record<string, unknown>) => {
    calls.push(args ? `${command} ${JSON.stringify(args)}` : command);
    const answers = script[command] ?? [];
    const answer = answers.length > 1 ? answers.shift() : answers[0];
    if (answer instanceof Error) throw answer.message;
    return answer ?? null;
  };
  return { invoke, calls };
}

/** The header as the user sees it. */
function header() {
  const state = { line: null as null | { text: string; tooltip: string; link: boolean }, button: null as null | { text: string; tooltip: string; enabled: boolean } };
  const handlers: Record<string, () => void> = {};
  const view: NoticeView = {
    line: (text, tooltip, link) => void (state.line = { text, tooltip, link }),
    button: (text, tooltip, enabled) => {
      state.line = null;
      state.button = { text, tooltip, enabled };
    },
    onLineClick: (fn) => void (handlers.line = fn),
    onButtonClick: (fn) => void (handlers.button = fn),
    onFocus: (fn) => void (handlers.focus = fn),
  };
  return { state, handlers, view };
}

function start(script: Record<string, unknown[]>) {
  const clock = new FakeClock();
  const s = shell(script);
  const h = header();
  startUpdateNotice(s.invoke, clock, h.view, SITE);
  return { clock, ...s, ...h };
}

const polls = (calls: string[]) => calls.filter((c) => c === 'update_state').length;

test('each update state shows its line or button, and only a changing one is polled again', async () => {
  const restart = 'Driftwork 1.3.0 is downloaded and checked. It installs when the app closes; this restarts into it now.';
  const install = "Driftwork 1.3.0 is downloaded and checked. Installing it asks for this computer's administrator password.";
  // [record, what the header shows, polls within the first 4.5 s]
  const cases: [unknown, object, number][] = [
    [{ current: '1.2.0', ready: true, version: '1.3.0' }, { button: { text: 'Restart to update to 1.3.0', tooltip: restart, enabled: true } }, 1],
    [{ current: '1.2.0', ready: true, version: '1.3.0', asks_password: true }, { button: { text: 'Install 1.3.0', tooltip: install, enabled: true } }, 1],
    [{ current: '1.2.0', looking: true }, { line: { text: '1.2.0 · checking for updates…', tooltip: 'Asking the site for a newer version.', link: false } }, 3],
    [{ current: '1.2.0', looking: true, version: '1.3.0' }, { line: { text: '1.2.0 · checking for updates…', tooltip: 'Asking the site for a newer version.', link: false } }, 3],
    [{ current: '1.2.0', version: '1.3.0' }, { line: { text: '1.2.0 · downloading 1.3.0…', tooltip: 'Driftwork 1.3.0 is downloading; a button to restart into it appears here when it is ready.', link: false } }, 3],
    [{ current: '1.2.0', ready: true }, { line: { text: '1.2.0 · up to date', tooltip: 'Driftwork 1.2.0 is the latest version.', link: false } }, 1],
    [{ current: '1.2.0', failed: true }, { line: { text: '1.2.0 · could not check for updates', tooltip: 'The site did not answer. Click to open it and download the latest version.', link: true } }, 1],
    [{ current: '1.2.0' }, { line: { text: '1.2.0 · up to date', tooltip: 'Driftwork 1.2.0 is the latest version.', link: false } }, 1],
    [null, {}, 1],
    [new Error('There is no command named "update_state".'), {}, 1],
  ];
  for (const [record, shown, pollCount] of cases) {
    const run = start({ update_state: [record] });
    await run.clock.advance(4500);
    const seen = Object.fromEntries(Object.entries(run.state).filter(([, v]) => v !== null));
    assert.deepEqual(seen, shown, JSON.stringify(record));
    assert.equal(polls(run.calls), pollCount, JSON.stringify(record));
  }
});

test('a download is followed to its button', async () => {
  const run = start({ update_state: [{ current: '1', looking: true }, { current: '1', version: '2' }, { current: '1', version: '2', ready: true }] });
  await run.clock.advance(0);
  assert.equal(run.state.line?.text, '1 · checking for updates…');
  await run.clock.advance(2000);
  assert.equal(run.state.line?.text, '1 · downloading 2…');
  await run.clock.advance(2000);
  assert.equal(run.state.button?.text, 'Restart to update to 2');
  await run.clock.advance(60_000);
  assert.equal(polls(run.calls), 3);
});

test('the version line opens the site only when it says the check failed', async () => {
  for (const [record, opened] of [[{ current: '1', failed: true }, true], [{ current: '1' }, false]] as const) {
    const run = start({ update_state: [record] });
    await run.clock.advance(0);
    run.handlers.line();
    await run.clock.advance(0);
    assert.deepEqual(run.calls.filter((c) => c.startsWith('open_link')), opened ? [`open_link {"url":"${SITE}"}`] : []);
  }
});

test('installing: the button waits, and after a failure it sends the user to the site', async () => {
  const failed = 'The update could not be installed. The site has the new version to download.';
  const run = start({ update_state: [{ current: '1', version: '2', ready: true }], update_install: [new Error(failed)] });
  await run.clock.advance(0);
  const tooltip = run.state.button!.tooltip;
  run.handlers.button();
  assert.deepEqual(run.state.button, { text: 'Updating…', tooltip, enabled: false });
  await run.clock.advance(0);
  assert.deepEqual(run.state.button, { text: 'Download it from the site', tooltip: failed, enabled: true });
  run.handlers.button();
  await run.clock.advance(0);
  assert.deepEqual(run.calls.filter((c) => c.startsWith('update_install') || c.startsWith('open_link')),
    ['update_install', `open_link {"url":"${SITE}"}`]);
});

test('rechecks: on focus and every 30 minutes, never within 10 minutes of the last', async () => {
  const rechecks = (calls: string[]) => calls.filter((c) => c === 'update_recheck').length;
  const run = start({ update_state: [{ current: '1' }] });
  await run.clock.advance(0);
  run.handlers.focus();
  await run.clock.advance(599_999);
  run.handlers.focus();
  await run.clock.advance(0);
  assert.equal(rechecks(run.calls), 0, 'within 10 minutes of set-up');
  await run.clock.advance(1);
  run.handlers.focus();
  await run.clock.advance(0);
  assert.deepEqual([rechecks(run.calls), polls(run.calls)], [1, 2], 'a recheck polls again');
  await run.clock.advance(1_800_000 - 600_000 - 1);
  assert.equal(rechecks(run.calls), 1);
  await run.clock.advance(1);
  assert.deepEqual([rechecks(run.calls), polls(run.calls)], [2, 3], 'the 30-minute timer');
  run.handlers.focus();
  await run.clock.advance(1_800_000 + 1);
  assert.equal(rechecks(run.calls), 3, 'the focus right after the timer is skipped; the next timer is not');
});

test('a failing recheck polls nothing', async () => {
  const run = start({ update_state: [{ current: '1' }], update_recheck: [new Error('offline')] });
  await run.clock.advance(600_000);
  run.handlers.focus();
  await run.clock.advance(0);
  assert.deepEqual(run.calls, ['update_state', 'update_recheck']);
});
