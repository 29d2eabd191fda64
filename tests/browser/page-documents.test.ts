// Where a page's document comes from: its own element, the tab's stored record, a file dropped on the window.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { type BrowserContext, type Page } from 'playwright-core';
import { holdClock } from './hold-clock.ts';
import { startDocumentPath, useServedSite } from './site-server.ts';

let ctx: BrowserContext;
const web = useServedSite();

const fixture = readFileSync(startDocumentPath(), 'utf8');
const otherRepo = JSON.stringify({ ...JSON.parse(fixture), repo: 'someone/other tool' });

async function freshPage(fakeClock = false): Promise<Page> {
  ctx = await web.browser.newContext({ viewport: { width: 1300, height: 850 } });
  await ctx.addInitScript(() => {
    localStorage.setItem('dw-intro-seen', '1');
    // The page stops with an error while it is already leaving; the tab's storage keeps it for the test.
    addEventListener('unhandledrejection', (e) => sessionStorage.setItem('test-stopped', String(e.reason?.message)));
  });
  const page = await ctx.newPage();
  if (fakeClock) await page.clock.install();
  await page.goto(web.served.url);
  await ready(page);
  return page;
}
const ready = (page: Page) => page.waitForFunction(() => (globalThis as { driftwork?: unknown }).driftwork !== undefined);

/**
 * Drags onto the page as the webview delivers it: enter, over, then drop or leave. `file` carries a file of the
 * given text (or of `size` zero bytes); `text` carries only text.
 */
function drag(page: Page, steps: string[], load: { text?: string; file?: { name: string; text?: string; size?: number } }) {
  return page.evaluate(`(() => {
    const load = ${JSON.stringify(load)};
    const dt = new DataTransfer();
    if (load.text !== undefined) dt.setData('text/plain', load.text);
    if (load.file) {
      const body = load.file.text !== undefined ? [load.file.text] : [new Uint8Array(load.file.size)];
      dt.items.add(new File(body, load.file.name));
    }
    const targets = { body: document.body, child: document.querySelector('header') };
    for (const step of ${JSON.stringify(steps)}) {
      const [type, where] = step.split(':');
      (targets[where] || document.body).dispatchEvent(new DragEvent(type, { dataTransfer: dt, bubbles: true, cancelable: true }));
    }
  })()`);
}
const zone = (page: Page) => page.evaluate(() => {
  const z = document.getElementById('dropzone')!;
  return { shown: !z.hidden, bad: z.classList.contains('bad'), text: z.textContent!.trim() };
});

test('the drop zone counts only file drags and hides once the pointer is out', async () => {
  const page = await freshPage();
  await drag(page, ['dragenter:body', 'dragover:body'], { text: 'just some text' });
  assert.deepEqual(await zone(page), { shown: false, bad: false, text: 'Drop it to read it here' }, 'text is left alone');
  await drag(page, ['dragenter:body', 'dragenter:child', 'dragleave:body'], { file: { name: 'a.json', text: '{}' } });
  assert.deepEqual(await zone(page), { shown: true, bad: false, text: 'Drop it to read it here' }, 'still inside a child');
  await drag(page, ['dragleave:child'], { file: { name: 'a.json', text: '{}' } });
  assert.equal((await zone(page)).shown, false);
  await ctx.close();
});

test('files that are not measurements are refused in the zone and the page stays', async () => {
  const page = await freshPage(true);
  // A failure hides by itself after 5 s; held, the clock cannot spend them before the test reads and clicks it.
  await holdClock(page);
  const cases: { file: { name: string; text?: string; size?: number }; text: string }[] = [
    { file: { name: 'notes.json', text: '{"repo": "x"}' }, text: 'notes.json is not a Driftwork measurement. Drop the file the command wrote. The area list is missing.' },
    { file: { name: 'page.html', text: '<!doctype html><p>no document here</p>' }, text: 'page.html is not a Driftwork measurement. Drop the file the command wrote. The page carries no measurement.' },
    { file: { name: 'exact.json', size: 52_428_800 }, text: 'exact.json is not a Driftwork measurement. Drop the file the command wrote. The text is not JSON.' },
    { file: { name: 'big.json', size: 52_428_801 }, text: 'big.json is too large to be a measurement.' },
  ];
  for (const c of cases) {
    await drag(page, ['dragenter:body', 'dragover:body', 'drop:body'], { file: c.file });
    await page.waitForFunction(() => document.getElementById('dropzone')!.classList.contains('bad'));
    assert.deepEqual(await zone(page), { shown: true, bad: true, text: c.text }, c.file.name);
    await page.click('#dropzone');
    assert.equal((await zone(page)).shown, false, 'a click hides the failure at once');
  }
  assert.equal(new URL(page.url()).pathname, '/');

  await drag(page, ['dragenter:body', 'dragover:body', 'drop:body'], { file: { name: 'x.json', text: '[]' } });
  await page.waitForFunction(() => document.getElementById('dropzone')!.classList.contains('bad'), null, { polling: 20 });
  await page.clock.runFor(4500);
  assert.equal((await zone(page)).shown, true, 'still shown at 4.5 s');
  await page.clock.runFor(700);
  assert.equal((await zone(page)).shown, false, 'the failure hides by itself after 5 s');
  await ctx.close();
});

test('a dropped report opens on /open/ with its identity, and reloading keeps it for the tab', async () => {
  const page = await freshPage();
  const template = readFileSync(join(web.site.resources, 'engine/report-template.html'), 'utf8');
  const report = template.replace('<script type="application/json" id="doc"></script>',
    () => `<script type="application/json" id="doc">${otherRepo.replace(/</g, '\\u003c')}</script>`);
  await drag(page, ['dragenter:body', 'dragover:body', 'drop:body'], { file: { name: 'measurement.html', text: report } });
  await page.waitForURL(`${web.served.url}/open/`);
  await ready(page);
  const identity = () => page.evaluate(() => ({
    title: document.title,
    link: document.getElementById('repo-link')!.getAttribute('href'),
    text: document.getElementById('repo-link')!.textContent,
    badge: document.getElementById('repo-badge')!.textContent,
    badgeClass: document.getElementById('repo-badge')!.className,
    marked: document.querySelectorAll('.card.on').length,
    // The desktop program's form and update notice have no place in a plain browser.
    desktopParts: ['measure', 'app-version', 'update-app'].map((id) => document.getElementById(id)!.hidden),
  }));
  const want = {
    title: 'someone/other tool · Driftwork', link: 'https://github.com/someone/other', text: 'someone/other tool',
    badge: 'your file', badgeClass: 'badge local', marked: 0, desktopParts: [true, true, true],
  };
  assert.deepEqual(await identity(), want);
  await page.reload();
  await ready(page);
  assert.deepEqual(await identity(), want);
  await ctx.close();
});

test('/open/ without a document for the tab goes back to the corpus', async () => {
  const page = await freshPage();
  const before = await page.evaluate(() => history.length);
  // The page stops with its error while it leaves, and a loaded machine may finish the way back first: the
  // corpus page is held until the leaving page has recorded the error (or for 10 s at most).
  let recorded!: () => void;
  const stopped = new Promise<void>((done) => { recorded = done; });
  await page.exposeFunction('testStopped', () => recorded());
  await page.addInitScript(() => addEventListener('unhandledrejection', () => (globalThis as unknown as { testStopped(): void }).testStopped()));
  await page.route(`${web.served.url}/`, async (route) => {
    await Promise.race([stopped, new Promise((done) => setTimeout(done, 10_000))]);
    await route.continue();
  });
  await page.goto(`${web.served.url}/open/`);
  await page.waitForURL(`${web.served.url}/`);
  await ready(page);
  assert.equal(await page.evaluate(() => sessionStorage.getItem('test-stopped')), 'No document in this tab: sent back to the corpus.');
  assert.equal(await page.evaluate(() => history.length), before + 1, 'the way back replaced /open/ in the history');
  await ctx.close();
});

test('the next store deletes records older than 24 hours, and their tab is then sent back', async () => {
  const page = await freshPage();
  // Three records written straight into the store: one a day and a millisecond old, one without a time, one recent.
  await page.evaluate(async (doc) => {
    const db: IDBDatabase = await new Promise((ok, no) => {
      const req = indexedDB.open('driftwork', 1);
      req.onupgradeneeded = () => req.result.createObjectStore('docs');
      req.onsuccess = () => ok(req.result);
      req.onerror = () => no(req.error);
    });
    const tx = db.transaction('docs', 'readwrite');
    const now = Date.now();
    tx.objectStore('docs').put({ doc: JSON.parse(doc), at: now - 86_400_001 }, 'old');
    tx.objectStore('docs').put({ doc: JSON.parse(doc) }, 'timeless');
    tx.objectStore('docs').put({ doc: JSON.parse(doc), at: now - 86_000_000 }, 'recent');
    await new Promise((ok) => { tx.oncomplete = ok; });
    db.close();
    sessionStorage.setItem('dw-local-doc', 'old');
  }, fixture);
  await page.goto(`${web.served.url}/open/`);
  await ready(page);
  assert.equal(new URL(page.url()).pathname, '/open/', 'an old record is still read until something is stored');

  await drag(page, ['dragenter:body', 'dragover:body', 'drop:body'], { file: { name: 'm.json', text: otherRepo } });
  await page.waitForFunction(() => sessionStorage.getItem('dw-local-doc') !== 'old');
  await ready(page);
  const keys = await page.evaluate(async () => {
    const db: IDBDatabase = await new Promise((ok) => { const r = indexedDB.open('driftwork', 1); r.onsuccess = () => ok(r.result); });
    const all: IDBValidKey[] = await new Promise((ok) => {
      const r = db.transaction('docs').objectStore('docs').getAllKeys();
      r.onsuccess = () => ok(r.result);
    });
    db.close();
    return { all: all.map(String), mine: sessionStorage.getItem('dw-local-doc') };
  });
  assert.match(keys.mine!, /^\d{13}-[0-9a-z]+$/);
  assert.deepEqual(keys.all.sort(), [keys.mine!, 'recent'].sort());

  await page.evaluate(() => sessionStorage.setItem('dw-local-doc', 'old'));
  await page.goto(`${web.served.url}/open/`);
  await page.waitForURL(`${web.served.url}/`);
  await ctx.close();
});

test('the area filter is stored per page slug and survives a reload', async () => {
  const page = await freshPage();
  const state = () => page.evaluate(() => ({
    pressed: [...document.querySelectorAll('#areas button')].map((b) => b.getAttribute('aria-pressed')),
    count: document.getElementById('areas-count')!.textContent,
    all: !document.getElementById('areas-all')!.hidden,
  }));
  const areas = JSON.parse(fixture).areas.length as number;
  assert.deepEqual(await state(), { pressed: Array(areas).fill('true'), count: 'Every area is drawn. Click one to hide its trails.', all: false });
  await page.evaluate(() => {
    const buttons = document.querySelectorAll<HTMLButtonElement>('#areas button');
    buttons[0].click();
    buttons[2].click();
  });
  const hidden = await state();
  assert.equal(hidden.count, `2 of ${areas} areas hidden`);
  assert.deepEqual(hidden.pressed.slice(0, 3), ['false', 'true', 'false']);
  assert.equal(hidden.all, true);
  await page.reload();
  await ready(page);
  assert.deepEqual(await state(), hidden, 'restored after a reload');

  await drag(page, ['dragenter:body', 'dragover:body', 'drop:body'], { file: { name: 'm.json', text: otherRepo } });
  await page.waitForURL(`${web.served.url}/open/`);
  await ready(page);
  assert.equal((await state()).count, 'Every area is drawn. Click one to hide its trails.', 'another page has its own set');
  await page.goBack();
  await ready(page);
  await page.evaluate(() => document.getElementById('areas-all')!.click());
  assert.equal((await state()).all, false);
  assert.equal(await page.evaluate(() => localStorage.getItem(`dw-hidden-${document.getElementById('stage')!.dataset.slug}`)), '[]');
  await ctx.close();
});
