// The side panels in the real page: tabs and open or shut state across reloads, the Units and Log lists at
// each position, the hover link into the scene, the held card, its automatic pin, and folder orbits.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { type Page } from 'playwright-core';
import { aliveAt } from '../../viewer/scene/alive.ts';
import {
  cardHidden, foldingDocument, frames, holdingPointOn, loneTrail, openDocument, orbitIndex, panelsDocument, sceneState, slide,
  smallDocument, trailsGrown,
} from './panels-fixture.ts';
import { ROOT, useServedSite } from './site-server.ts';

const web = useServedSite();

const big = panelsDocument();
const small = smallDocument();
const SHOTS = join(ROOT, 'build/screenshots');

async function pauseAt(page: Page, k: number) {
  if ((await sceneState(page)).playing) await page.click('#play');
  await slide(page, 'scrub', k);
}

/** Trails of units that came alive grow out of the axis for 1.5 s; pointing waits until they stand still. */
async function settleAt(page: Page, k: number) {
  await pauseAt(page, k);
  await trailsGrown(page);
}

const panelState = (page: Page) => page.evaluate(() => (['left', 'right'] as const).map((side) => {
  const el = document.getElementById(side)!;
  return {
    shut: el.classList.contains('shut'), expanded: el.querySelector('.handle')!.getAttribute('aria-expanded'),
    label: el.querySelector('.handle-label')!.textContent, active: el.querySelector('.tabpanel[data-active]')!.id,
    selected: [...el.querySelectorAll('[role="tab"][aria-selected="true"]')].map((t) => (t as HTMLElement).dataset.tab),
  };
}));
const statsShown = (page: Page) => page.evaluate(() => !document.getElementById('stats')!.hidden);

test('panels start shut at 1,000 px, open at 1,440 px, and keep their state and tab across a reload', async () => {
  const { ctx, page } = await openDocument(web.browser, web.served.url, small, { width: 1000 });
  let [left, right] = await panelState(page);
  assert.deepEqual([left.shut, left.expanded, right.shut, right.expanded], [true, 'false', true, 'false']);
  assert.deepEqual([left.label, right.label, right.active, left.active], ['Read', 'Time', 'time', 't-read']);
  assert.equal(await statsShown(page), false);
  await page.click('#right .handle');
  await page.click('#right [data-tab="files"]');
  assert.equal(await statsShown(page), true, 'the stats bar shows on Units');
  await page.click('#right [data-tab="time"]');
  assert.equal(await statsShown(page), false, 'and hides on Time');
  await page.click('#right [data-tab="log"]');
  assert.equal(await statsShown(page), true, 'and shows on Log');
  await page.click('#left .handle');
  await page.click('#left [data-tab="t-colour"]');
  await page.click('#left .handle');
  [left, right] = await panelState(page);
  assert.deepEqual([left.shut, left.label, right.shut, right.label, right.selected], [true, 'Colour', false, 'Log', ['log']]);
  assert.deepEqual(await page.evaluate(() => ['dw-panel-left', 'dw-panel-right', 'dw-tab-left', 'dw-tab-right'].map((k) => localStorage.getItem(k))),
    ['shut', 'open', 't-colour', 'log']);

  await page.reload();
  await page.waitForFunction(() => 'driftwork' in globalThis);
  [left, right] = await panelState(page);
  assert.deepEqual([left.shut, left.active, left.label, right.shut, right.active, right.expanded], [true, 't-colour', 'Colour', false, 'log', 'true']);
  assert.equal(await statsShown(page), true);
  await page.evaluate(() => localStorage.setItem('dw-tab-right', 'no-such-tab'));
  await page.reload();
  await page.waitForFunction(() => 'driftwork' in globalThis);
  assert.equal((await panelState(page))[1].active, 'time', 'an unknown stored tab falls back to the first');
  await ctx.close();

  const wide = await openDocument(web.browser, web.served.url, small, { width: 1440 });
  [left, right] = await panelState(wide.page);
  assert.deepEqual([left.shut, right.shut], [false, false]);
  await wide.ctx.close();
});

/**
 * Every entry of a windowed list, in the order it stands: the list draws only the entries near its view, so it is
 * read as a reader would, a screenful at a time from the top, with its tab on show, and left scrolled to the top.
 */
const readList = (page: Page, id: string) => page.evaluate(async (paneId) => {
  const pane = document.getElementById(paneId)!;
  const frame = () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
  const entries = new Map<string, { top: number; grp: boolean; text: string; u: number; c: number; hot: boolean; cur: boolean;
    cx: string | null; bad: boolean; tot: string | null; small: string | null; lines: string | null; dot: string | null }>();
  pane.scrollTop = 0;
  await frame();
  for (;;) {
    const body = pane.querySelector('.window-body')!.getBoundingClientRect().top;
    for (const e of pane.querySelectorAll<HTMLElement>('.window-run > *')) {
      const top = e.getBoundingClientRect().top - body;
      const key = `${top} ${e.dataset.u ?? e.dataset.c ?? e.textContent}`;
      if (entries.has(key)) continue;
      // The rows are painted: what they show is read from what they tell a screen reader, a Log row's dot from
      // the pixel at its middle.
      const label = e.getAttribute('aria-label') ?? '';
      const unit = label.match(/^(.*), ([\d,]+) lines(?:, complexity (.*?)(, high)?)?$/);
      const commit = label.match(/^(.*); (#\d+ · [^;]*); (\+\d+ −\d+)$/);
      let pixel: number[] | null = null;
      if (commit) {
        // The layer's pixels come from whoever paints it, the page or its worker.
        type Hook = { driftwork: { inkPixels(id: string): Promise<ImageData | null> } };
        const image = (await (globalThis as unknown as Hook).driftwork.inkPixels(paneId))!;
        const ink = pane.querySelector('canvas')!;
        const at = (Math.round((top - (ink.getBoundingClientRect().top - body) + 16) * devicePixelRatio) * image.width + 10) * 4;
        pixel = [...image.data.slice(at, at + 3)];
      }
      entries.set(key, {
        top, grp: e.classList.contains('grp'), text: unit ? unit[1] : commit ? commit[1] : e.textContent!, u: Number(e.dataset.u), c: Number(e.dataset.c),
        hot: e.classList.contains('hot'), cur: e.classList.contains('cur'), cx: unit ? unit[3] ?? '' : null,
        bad: !!unit?.[4], tot: unit ? unit[2].replace(/,/g, '') : null, small: commit?.[2] ?? null,
        lines: commit?.[3] ?? null, dot: pixel && `rgb(${pixel[0]}, ${pixel[1]}, ${pixel[2]})`,
      });
    }
    if (pane.clientHeight === 0 || pane.scrollTop + pane.clientHeight >= pane.scrollHeight - 1) break;
    const was = pane.scrollTop;
    pane.scrollTop += pane.clientHeight;
    await frame();
    if (pane.scrollTop === was) throw new Error(`${paneId} stopped scrolling at ${was} of ${pane.scrollHeight}`);
  }
  pane.scrollTop = 0;
  await frame();
  return [...entries.values()].sort((a, b) => a.top - b.top);
}, id);

/**
 * The Units and Log lists as a reader sees them, each read with its tab on show, the right panel opened for it
 * when shut and shut again after; the Units tab is left on show.
 */
async function lists(page: Page) {
  const shut = await page.evaluate(() => document.getElementById('right')!.classList.contains('shut'));
  if (shut) await page.click('#right .handle');
  await page.click('#right [data-tab="log"]');
  const log = await readList(page, 'log');
  await page.click('#right [data-tab="files"]');
  const units = await readList(page, 'files');
  if (shut) await page.click('#right .handle');
  return {
    groups: units.filter((e) => e.grp).map((e) => e.text),
    rows: units.filter((e) => !e.grp),
    stats: await page.evaluate(() => document.getElementById('stats')!.textContent),
    log: log.filter((e) => !e.grp),
    logGroups: log.filter((e) => e.grp).map((e) => e.text),
  };
}

/** Scrolls the Units list, a screenful at a time from the top, until a row whose text starts so is drawn; its unit. */
const scrollToUnitRow = (page: Page, starts: string) => page.evaluate(async (text) => {
  const list = document.getElementById('files')!;
  const frame = () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
  list.scrollTop = 0;
  await frame();
  for (;;) {
    const row = [...list.querySelectorAll<HTMLElement>('.f')].find((r) => r.getAttribute('aria-label')?.startsWith(text));
    if (row) {
      row.scrollIntoView({ block: 'center' });
      await frame();
      return Number(row.dataset.u);
    }
    if (list.scrollTop + list.clientHeight >= list.scrollHeight - 1) throw new Error(`no row for ${text}`);
    list.scrollTop += list.clientHeight;
    await frame();
  }
}, starts);

test('the Units and Log lists at positions 0, 2 and 100', async () => {
  const { ctx, page } = await openDocument(web.browser, web.served.url, big, { width: 1440 });
  await page.click('#right [data-tab="files"]');
  await pauseAt(page, 0);
  let l = await lists(page);
  assert.deepEqual([l.groups, l.rows.length, l.log.length, l.logGroups], [['No units yet.'], 0, 0, ['No commits yet.']]);

  await slide(page, 'scrub', 2);
  l = await lists(page);
  assert.equal(l.log.length, 2);
  assert.match(l.log[0].small ?? '', /^#2 · 2024-03-05 09:00 · 0000001 · 7 files · 7 hunks · \+0\u00a0min$/, 'a gap of 0 reads +0 min');
  assert.equal(l.log[1].small, '#1 · 2024-03-05 09:00 · 0000000 · 160 files · 160 hunks', 'no gap, no gap part');
  assert.deepEqual(l.log.map((r) => r.cur), [true, false]);

  await slide(page, 'scrub', 100);
  l = await lists(page);
  const alive = aliveAt(big.commits, 100);
  const named = new Set(big.areas.map((a) => a.name));
  let lines = 0;
  for (const [u, info] of alive) if (named.has(big.units[u].area)) lines += info.tot;
  const core = [...alive.keys()].filter((u) => big.units[u].area === 'core').length;
  assert.deepEqual(l.groups, [`core · ${core}`, `and ${core - 150} more, smaller`, 'tests · 20', 'docs · 3', 'tooling · 2']);
  assert.equal(l.rows.length, 150 + 20 + 3 + 2);
  assert.equal(l.stats, `${lines.toLocaleString('en-US')} lines${alive.size} units20 tests3 docs`);
  const tots = l.rows.slice(0, 150).map((r) => Number(r.tot));
  assert.deepEqual(tots, [...tots].sort((a, b) => b - a), 'largest first');
  const hot = new Set(big.commits[99].changes.map((c) => c[0]));
  assert.deepEqual(l.rows.filter((r) => r.hot).map((r) => r.u).sort(), [...hot].filter((u) => l.rows.some((r) => r.u === u)).sort());
  const byUnit = new Map(l.rows.map((r) => [r.u, r]));
  assert.deepEqual([byUnit.get(160)!.cx, byUnit.get(160)!.bad], ['11 · 4.5 · 1L', true], 'CC 11 is red');
  assert.deepEqual([byUnit.get(161)!.cx, byUnit.get(161)!.bad], ['10 · 3', false], 'CC 10 is not');
  assert.equal(byUnit.get(170)!.cx, '', 'no complexity, empty cell');

  assert.deepEqual(l.log.map((r) => r.c), Array.from({ length: 80 }, (_, i) => 99 - i), 'commits 100 down to 21');
  const c = big.commits[99];
  assert.equal(l.log[0].lines, `+${c.add} −${c.del}`);
  const bead = await page.evaluate((i) => {
    const { scene } = (globalThis as unknown as { driftwork: { scene: { beadColor(c: unknown): number[]; core: { commits: unknown[] } } } }).driftwork;
    return `rgb(${scene.beadColor(scene.core.commits[i]).join(', ')})`;
  }, 99);
  assert.equal(l.log[0].dot, bead);
  await ctx.close();
});

test('the Units list scrolls its first hot row to the middle when it is on show, at once when it is far', async () => {
  for (const reducedMotion of [true, false]) {
    const { ctx, page } = await openDocument(web.browser, web.served.url, big, { width: 1440, height: 700, reducedMotion });
    await pauseAt(page, 99);
    await page.click('#right [data-tab="files"]');
    await slide(page, 'scrub', 100);
    // More than a screenful away, the row is shown at once even where the list may glide.
    await frames(page, 2);
    const where = await page.evaluate(() => {
      const list = document.getElementById('files')!;
      const row = list.querySelector('.f.hot')!.getBoundingClientRect();
      const box = list.getBoundingClientRect();
      return { scrolled: list.scrollTop, middle: row.top + row.height / 2 - (box.top + list.clientHeight / 2) };
    });
    assert.ok(where.scrolled > 0 && Math.abs(where.middle) < 2, `${JSON.stringify(where)}, reduced motion ${reducedMotion}`);
    const drawn = await page.evaluate(() => document.querySelectorAll('#files .f').length);
    assert.ok(drawn > 10 && drawn < 60, `only the rows near the view are drawn (${drawn} of 175)`);
    if (reducedMotion) {
      mkdirSync(SHOTS, { recursive: true });
      await page.screenshot({ path: join(SHOTS, 'panels-units-1440.png') });
    }
    await ctx.close();
  }
});

/**
 * The ink painted over the hot row's box: how many pixels of solid ink, their mean brightness, and per line of
 * the box the most opaque pixel on it.
 */
const hotRowInk = (page: Page) => page.evaluate(async () => {
  // The layer's pixels come from whoever paints it, the page or its worker: rows top to top + rows of them.
  const inkRows = async (_canvas: HTMLCanvasElement, paneId: string, top: number, rows: number) => {
    type Hook = { driftwork: { inkPixels(id: string): Promise<ImageData | null> } };
    const image = (await (globalThis as unknown as Hook).driftwork.inkPixels(paneId))!;
    return { data: image.data.slice(top * image.width * 4, (top + rows) * image.width * 4), width: image.width };
  };
  const canvas = document.querySelector<HTMLCanvasElement>('#files .window-ink')!;
  const row = document.querySelector('#files .f.hot')!.getBoundingClientRect();
  const box = canvas.getBoundingClientRect();
  const { data, width } = await inkRows(canvas, 'files', Math.round(row.top - box.top), Math.round(row.height));
  let inked = 0;
  let light = 0;
  const lines: number[] = [];
  for (let p = 0; p < data.length; p += 4) {
    const y = Math.floor(p / 4 / width);
    lines[y] = Math.max(lines[y] ?? 0, data[p + 3]);
    if (data[p + 3] < 200) continue;
    inked += 1;
    light += (data[p] + data[p + 1] + data[p + 2]) / 3;
  }
  return { inked, light: inked === 0 ? 0 : light / inked, lines };
});

test('the Units rows are painted over their own boxes, in the theme’s ink', async () => {
  const { ctx, page } = await openDocument(web.browser, web.served.url, big, { width: 1440, height: 700, reducedMotion: true });
  await pauseAt(page, 99);
  await page.click('#right [data-tab="files"]');
  await slide(page, 'scrub', 100);
  await frames(page, 2);
  const light = await hotRowInk(page);
  await page.click('#theme');
  await frames(page, 2);
  const dark = await hotRowInk(page);
  const said = JSON.stringify({ light, dark });
  assert.ok(light.inked > 80 && dark.inked > 80, said);
  assert.ok(light.light < 110 && dark.light > 150, `dark ink on the light theme, light ink on the dark: ${said}`);
  // In the row's 32 px: its line of text, then its bar at 45 %, and nothing at its edges.
  const { lines } = light;
  assert.ok(lines.slice(8, 16).every((a) => a > 200), said);
  assert.ok(lines.slice(23, 27).every((a) => a > 60 && a < 200), said);
  assert.ok([...lines.slice(0, 3), ...lines.slice(28)].every((a) => a === 0), said);
  await ctx.close();
});

/** A digest of a list's ink: every pixel of its canvas over the entries on show, and where they stand. */
const inkDigest = (page: Page, pane: string) => page.evaluate(async (id) => {
  // The layer's pixels come from whoever paints it, the page or its worker: rows top to top + rows of them.
  const inkRows = async (_canvas: HTMLCanvasElement, paneId: string, top: number, rows: number) => {
    type Hook = { driftwork: { inkPixels(id: string): Promise<ImageData | null> } };
    const image = (await (globalThis as unknown as Hook).driftwork.inkPixels(paneId))!;
    return { data: image.data.slice(top * image.width * 4, (top + rows) * image.width * 4), width: image.width };
  };
  const canvas = document.querySelector<HTMLCanvasElement>(`#${id} .window-ink`)!;
  const run = document.querySelector(`#${id} .window-run`)!.getBoundingClientRect();
  const top = Math.round((run.top - canvas.getBoundingClientRect().top) * devicePixelRatio);
  const { data } = await inkRows(canvas, id, top, Math.round(run.height * devicePixelRatio));
  let h = 2166136261;
  for (let i = 0; i < data.length; i++) h = Math.imul(h ^ data[i], 16777619);
  return `${run.top} ${run.height} ${h >>> 0}`;
}, pane);

/** The ink painted afresh: the theme flipped there and back paints every row again. */
async function freshInk(page: Page, pane: string) {
  await page.click('#theme');
  await page.click('#theme');
  await frames(page, 2);
  return inkDigest(page, pane);
}

test('rows kept from paint to paint, as a step or a scroll keeps them, are the pixels a fresh paint gives', async () => {
  const { ctx, page } = await openDocument(web.browser, web.served.url, big, { width: 1440, height: 700, reducedMotion: true });
  await pauseAt(page, 60);
  await page.click('#right [data-tab="log"]');
  await frames(page, 2);
  // Steps keep all rows but one; past a dozen, the kept ink is moved within the layer.
  for (const steps of [1, 1, 18]) {
    for (let n = 0; n < steps; n++) {
      await page.click('#step');
      await frames(page, 1);
    }
    await frames(page, 1);
    assert.equal(await inkDigest(page, 'log'), await freshInk(page, 'log'), `${steps} Log steps`);
  }
  await page.click('#right [data-tab="files"]');
  await frames(page, 2);
  for (const by of [45, 300, -120, 700, 2500]) {
    await page.evaluate((dy) => { document.getElementById('files')!.scrollTop += dy; }, by);
    await frames(page, 2);
    assert.equal(await inkDigest(page, 'files'), await freshInk(page, 'files'), `a scroll by ${by} px`);
  }
  await page.click('#step');
  await frames(page, 2);
  assert.equal(await inkDigest(page, 'files'), await freshInk(page, 'files'), 'a Units step');
  // Rows that moved apart from the rest, and kept rows whose bars follow a new largest unit.
  for (const k of [85, 92]) {
    await slide(page, 'scrub', k);
    await frames(page, 2);
    assert.equal(await inkDigest(page, 'files'), await freshInk(page, 'files'), `a move to ${k}`);
  }
  await ctx.close();
});

test('pointing at list rows puts their orbit or commit in focus in the scene', async () => {
  const { ctx, page } = await openDocument(web.browser, web.served.url, big, { width: 1440 });
  await pauseAt(page, 100);
  await page.click('#right [data-tab="files"]');
  const folder = await orbitIndex(page, 'src/engine/alpha/');
  const file = await orbitIndex(page, 'src/parser/a.rs');
  assert.ok(folder >= 0 && file >= 0);
  assert.equal(await scrollToUnitRow(page, 'src/parser/a.rs'), 160);
  await page.hover('#files .f[data-u="160"]');
  assert.equal((await sceneState(page)).hover, file, 'a file row: its own orbit');
  // The painted row's tooltips: its whole name, and over its complexity figures what they mean.
  const box = (await page.locator('#files .f[data-u="160"]').boundingBox())!;
  const titles = [];
  for (const x of [30, box.width - 100]) {
    await page.mouse.move(box.x + x, box.y + 10);
    titles.push(await page.getAttribute('#files .f[data-u="160"]', 'title'));
  }
  assert.deepEqual(titles, ['src/parser/a.rs', 'peak CC / mean CC per function / functions over 50 lines']);
  const alpha = await scrollToUnitRow(page, 'src/engine/alpha/');
  await page.hover(`#files .f[data-u="${alpha}"]`);
  assert.equal((await sceneState(page)).hover, folder, 'a file in a folder orbit: the folder orbit');
  await page.evaluate(() => { document.getElementById('files')!.scrollTop = 0; });
  await frames(page, 2);
  await page.hover('#files .grp >> nth=0');
  assert.equal((await sceneState(page)).hover, null, 'no row under the pointer');
  await scrollToUnitRow(page, 'src/parser/a.rs');
  await page.hover('#files .f[data-u="160"]');
  await page.mouse.move(700, 20);
  await frames(page, 2);
  assert.equal((await sceneState(page)).hover, null, 'leaving the list');

  await page.click('#right [data-tab="log"]');
  await page.hover('#log .c[data-c="97"]');
  assert.equal((await sceneState(page)).hoverCommit, 97);
  await page.mouse.move(700, 20);
  assert.equal((await sceneState(page)).hoverCommit, null);
  await ctx.close();
});

/** The held card as shown. */
const card = (page: Page) => page.evaluate(() => {
  const el = document.getElementById('held')!;
  const b = el.getBoundingClientRect();
  return {
    shown: !el.hidden, id: document.getElementById('held-id')!.textContent, area: document.getElementById('held-area')!.textContent,
    note: el.querySelector('.held-note')!.textContent, transform: el.style.transform,
    rows: [...el.querySelectorAll('#held-nums > div')].map((r) => [r.querySelector('dt')!.textContent, r.querySelector('dd')!.textContent]),
    actions: (el.querySelector('.held-actions') as HTMLElement).hidden ? null : el.querySelector('.held-actions')!.textContent,
    box: { left: b.left, right: b.right, top: b.top, bottom: b.bottom },
  };
});

async function hold(page: Page, unit: number | number[]) {
  const at = await loneTrail(page, typeof unit === 'number' ? [unit] : unit);
  await page.mouse.move(at.x, at.y);
  await frames(page, 3);
  assert.equal((await sceneState(page)).held, at.unit);
  return at;
}
const UNITS = [0, 1, 2, 3, 4, 5];

test('the held card names the trail, stays between the panels and the code panel, and hides 350 ms after', async () => {
  const { ctx, page } = await openDocument(web.browser, web.served.url, small, { width: 1440 });
  await settleAt(page, 30);
  const at = await hold(page, UNITS);
  let c = await card(page);
  const alive = aliveAt(small.commits, 30).get(at.unit)!;
  const unit = small.units[at.unit];
  assert.equal(c.shown, true);
  assert.deepEqual([c.id, c.area, c.note, c.actions], [unit.id, unit.area, 'Held still while you point at it.', null]);
  assert.deepEqual(c.rows.slice(0, 2), [['lines', String(alive.tot)], ['touched', `${Math.round(alive.rate * 20)} of the last 20 commits`]]);
  assert.equal(c.rows[3][1], 'not parsed');
  assert.match(c.transform, /^translate\(-?\d+px, -?\d+px\)$/);
  const panels = await page.evaluate(() => ({ left: document.getElementById('left')!.getBoundingClientRect().right,
    right: document.getElementById('right')!.getBoundingClientRect().left }));
  assert.ok(c.box.left >= panels.left + 11.5 && c.box.right <= panels.right - 11.5, `between the panels: ${JSON.stringify([c.box, panels])}`);
  mkdirSync(SHOTS, { recursive: true });
  await page.screenshot({ path: join(SHOTS, 'panels-held-1440.png') });

  await page.evaluate(() => { document.getElementById('code-panel')!.hidden = false; });
  await page.waitForFunction(() => document.getElementById('held')!.getBoundingClientRect().right
    <= document.getElementById('code-panel')!.getBoundingClientRect().left - 11.5, null, { timeout: 2000 });
  assert.equal((await sceneState(page)).held, at.unit, 'the card moved left of the code panel while the trail stayed held');
  await page.evaluate(() => { document.getElementById('code-panel')!.hidden = true; });
  // The card goes back beside the trail before the pointer comes back to it.
  await frames(page, 3);

  await page.mouse.move(at.x, at.y);
  await frames(page, 2);
  const room = await page.evaluate(() => document.querySelector('footer')!.getBoundingClientRect().top);
  // The card hides no sooner than 350 ms after the hold ends, which is after the pointer left the trail.
  const left = await page.evaluate(() => {
    const w = window as unknown as { hiddenAt: number };
    new MutationObserver(() => { if (document.getElementById('held')!.hidden) w.hiddenAt ??= performance.now(); })
      .observe(document.getElementById('held')!, { attributes: true });
    return performance.now();
  });
  await page.mouse.move(panels.left + 5, room - 5);
  await frames(page, 2);
  assert.equal((await sceneState(page)).held, null);
  await page.waitForFunction(() => document.getElementById('held')!.hidden, null, { timeout: 3000 });
  const hiddenAt = await page.evaluate(() => (window as unknown as { hiddenAt: number }).hiddenAt);
  assert.ok(hiddenAt - left >= 350, `hidden ${hiddenAt - left} ms after the pointer left`);
  await ctx.close();
});

test('the zone around the card pins the trail while the pointer travels to it, and only the page releases its own pin', async () => {
  const { ctx, page } = await openDocument(web.browser, web.served.url, small, { width: 1440 });
  await settleAt(page, 30);
  const first = await hold(page, UNITS);
  let c = await card(page);
  // The zone reaches from the card towards the trail's head, stopping short of it.
  await page.mouse.move(c.box.left - 4, (c.box.top + c.box.bottom) / 2, { steps: 8 });
  await frames(page, 2);
  const named = small.units.findIndex((u) => u.id === (c.id));
  const s = await sceneState(page);
  assert.deepEqual([s.pinned, s.held, named], [first.unit, first.unit, first.unit], 'pinned on entering the zone');
  await page.mouse.move(c.box.left + 20, c.box.top + 10, { steps: 4 });
  await frames(page, 2);
  assert.equal((await sceneState(page)).pinned, first.unit, 'still pinned over the card');
  assert.equal((await card(page)).shown, true);
  await page.mouse.move(c.box.left - 120, c.box.bottom + 120, { steps: 4 });
  await frames(page, 2);
  assert.equal((await sceneState(page)).pinned, null, 'released on leaving the zone');

  await cardHidden(page);
  const at = await hold(page, UNITS);
  await page.mouse.click(at.x, at.y); // press and release back to back, however loaded the machine
  await frames(page, 2);
  assert.equal((await sceneState(page)).pinned, at.unit, 'pinned by a click');
  c = await card(page);
  await page.mouse.move(c.box.left - 4, (c.box.top + c.box.bottom) / 2, { steps: 6 });
  await page.mouse.move(at.x - 200, at.y + 200, { steps: 6 });
  await frames(page, 2);
  assert.equal((await sceneState(page)).pinned, at.unit, 'a pin made by a click is not the zone\'s to release');
  await ctx.close();
});

const note = (page: Page) => page.evaluate(() => ({
  shown: !document.getElementById('orbit-note')!.hidden, text: document.getElementById('orbit-note-text')!.textContent,
  foldBack: !document.getElementById('orbit-fold')!.hidden,
}));

test('folder orbits open by double-click and from the card, and fold back', async () => {
  const doc = foldingDocument();
  const { ctx, page } = await openDocument(web.browser, web.served.url, doc, { width: 1440, shut: true });
  await settleAt(page, doc.commits.length);
  const initial = { shown: true, text: '100 orbits for 273 files: 3 of them stand for a folder. Double-click one to open it.', foldBack: false };
  assert.deepEqual(await note(page), initial);
  // Closer in, the folders' trails reach out from under the card that opens beside their heads.
  for (let i = 0; i < 4; i++) await page.click('#zin');
  await frames(page, 2);
  const holdFolder = async (id: string) => {
    const unit = await orbitIndex(page, id);
    const at = await holdingPointOn(page, unit);
    await page.mouse.move(at.x, at.y);
    await frames(page, 3);
    assert.equal((await sceneState(page)).held, unit, id);
    return { unit, ...at };
  };

  const alpha = await holdFolder('src/engine/alpha/');
  let c = await card(page);
  assert.deepEqual([c.id, c.note, c.actions, c.rows[0], c.rows[1]],
    ['src/engine/alpha/', 'A folder drawn as one orbit.', 'Open folder70 files', ['files', '70 in this folder'], ['lines', '744']]);
  await page.mouse.dblclick(alpha.x, alpha.y);
  await frames(page, 2);
  assert.deepEqual(await note(page), { shown: true, text: '169 orbits for 273 files: 2 of them stand for a folder. Opened alpha/.', foldBack: true });
  assert.ok((await orbitIndex(page, 'src/engine/alpha/a0.rs')) >= 0, 'the folder\'s files are orbits now');
  // The Units list is drawn when on show: open its tab to read it, then give the stage its room back.
  await page.click('#right .handle');
  await page.click('#right [data-tab="files"]');
  assert.equal((await lists(page)).rows.length, 143, 'the lists still speak of files');
  await page.click('#right .handle');
  assert.equal((await sceneState(page)).pinned, null, 'the refold dropped the pin');
  await page.mouse.move(5, 20);
  await page.waitForFunction(() => document.getElementById('held')!.hidden, null, { timeout: 3000 });

  await page.click('#orbit-fold');
  assert.deepEqual(await note(page), initial);
  assert.equal(await orbitIndex(page, 'src/engine/alpha/a0.rs'), -1);
  assert.equal((await lists(page)).rows.length, 143);

  await trailsGrown(page);
  const gamma = await holdFolder('src/engine/gamma/');
  c = await card(page);
  await page.mouse.move(c.box.left - 4, (c.box.top + c.box.bottom) / 2, { steps: 8 });
  await frames(page, 2);
  assert.equal((await sceneState(page)).pinned, gamma.unit, 'the zone pinned the folder');
  await page.click('#held [data-act="open"]');
  await frames(page, 2);
  assert.deepEqual(await note(page), { shown: true, text: '169 orbits for 273 files: 2 of them stand for a folder. Opened gamma/.', foldBack: true });
  assert.equal((await sceneState(page)).pinned, null);
  mkdirSync(SHOTS, { recursive: true });
  await page.screenshot({ path: join(SHOTS, 'panels-opened-1440.png') });
  await page.click('#orbit-fold');
  assert.deepEqual(await note(page), initial);
  await ctx.close();
});

test('a Units list that was hidden during cursor moves shows the latest position when it comes on show', async () => {
  const { ctx, page } = await openDocument(web.browser, web.served.url, big, { width: 1440 });
  const rowsAt = (k: number) => {
    const perArea = new Map<string, number>();
    for (const u of aliveAt(big.commits, k).keys()) perArea.set(big.units[u].area, (perArea.get(big.units[u].area) ?? 0) + 1);
    return [...perArea.values()].reduce((sum, n) => sum + Math.min(150, n), 0);
  };
  await pauseAt(page, 2);
  await slide(page, 'scrub', 100);
  await page.click('#right [data-tab="files"]');
  let l = await lists(page);
  const hot = new Set(big.commits[99].changes.map((c) => c[0]));
  assert.equal(l.rows.length, rowsAt(100), 'another tab was on show: the list comes up at position 100');
  assert.ok(l.rows.some((r) => r.hot) && l.rows.filter((r) => r.hot).every((r) => hot.has(r.u)), 'with the rows of commit 100 hot');
  await page.click('#right .handle');
  await slide(page, 'scrub', 2);
  await page.click('#right .handle');
  l = await lists(page);
  assert.equal(l.rows.length, rowsAt(2), 'the panel was shut: opening it shows position 2');
  assert.notEqual(rowsAt(2), rowsAt(100));
  await ctx.close();
});
