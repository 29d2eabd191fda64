// The code panel on a corpus page whose code files the engine wrote from a repository made here with git:
// the file behind a pinned orbit at each position, following playback, its empty states, the close rule,
// folder orbits and the automatic pin, one request per unit, and no code for a document dropped from disk.
import { after, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, unlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { BIG_EDITED, BIG_LINES, SLUG, fixtureDocument, makeCodeCorpus, unitIds } from './code-fixture.ts';
import { frames, loneTrail, openDocument, orbitIndex, ready, sceneState, slide, trailsGrown, transitionsDone } from './panels-fixture.ts';
import { ROOT, useServedSite } from './site-server.ts';

const SHOTS = join(ROOT, 'build/screenshots');
const tmp = mkdtempSync(join(tmpdir(), 'dw-code-'));
let documentPath = '';
let ids: string[] = [];
let hashes: string[] = [];
const web = useServedSite(() => {
  const manifest = makeCodeCorpus(tmp);
  ids = unitIds(manifest);
  documentPath = fixtureDocument(manifest);
  hashes = (JSON.parse(readFileSync(documentPath, 'utf8')) as { commits: { h: string }[] }).commits.map((c) => c.h);
  return manifest;
});
after(() => rmSync(tmp, { recursive: true, force: true }));

interface OpenOptions { width?: number; height?: number; dark?: boolean; reducedMotion?: boolean; slug?: string }

/** The fixture's corpus page (or another slug's), paused at position 0, with every request for code recorded. */
async function openCorpusPage(opt: OpenOptions = {}) {
  const ctx = await web.browser.newContext({
    viewport: { width: opt.width ?? 1440, height: opt.height ?? 900 },
    colorScheme: opt.dark ? 'dark' : 'light',
    reducedMotion: opt.reducedMotion === false ? 'no-preference' : 'reduce',
  });
  await ctx.addInitScript(() => localStorage.setItem('dw-intro-seen', '1'));
  await ctx.addInitScript('globalThis.__name = (f) => f;');
  const page = await ctx.newPage();
  const errors: string[] = [];
  page.on('pageerror', (e) => errors.push(e.message));
  const asked: string[] = [];
  page.on('request', (r) => { if (new URL(r.url()).pathname.startsWith('/code/')) asked.push(new URL(r.url()).pathname); });
  await page.goto(`${web.served.url}/r/${opt.slug ?? SLUG}/`);
  await ready(page);
  await moveTo(page, 0);
  return { ctx, page, asked, errors };
}

async function moveTo(page: Page, k: number) {
  if ((await sceneState(page)).playing) await page.click('#play');
  await slide(page, 'scrub', k);
}

/** Pins the orbit with this id through the scene, as a click on its trail does. */
async function pin(page: Page, id: string | null) {
  const orbit = id === null ? null : await orbitIndex(page, id);
  assert.notEqual(orbit, -1, `${id} is an orbit`);
  await page.evaluate((o) => (globalThis as unknown as { driftwork: { scene: { pin(u: number | null): void } } }).driftwork.scene.pin(o), orbit);
  await frames(page, 2);
}

/** The code panel as shown; `rows` as "{classes} {number}|{text}" without the `cl` class. */
const panel = (page: Page) => page.evaluate(() => {
  const el = document.getElementById('code-panel')!;
  const text = (sel: string) => el.querySelector(sel)!.textContent;
  return {
    shown: !el.hidden, path: text('.cp-path'), when: text('.cp-when'),
    chips: [...el.querySelectorAll('.cp-chip')].map((c) => `${c.querySelector('.sw')!.classList[1]} ${c.querySelector('span')!.textContent} ${c.querySelector('small')!.textContent}`),
    rows: [...el.querySelectorAll('.cp-body .cl')].map((r) =>
      `${[[...r.classList].filter((c) => c !== 'cl').join('.'), r.querySelector('.ln')!.textContent].filter(Boolean).join(' ')}|${r.querySelector('.lt')!.textContent}`),
    empty: el.querySelector('.cp-empty')?.textContent ?? null,
  };
});

const whenIs = (page: Page, when: string, timeout = 10_000) =>
  page.waitForFunction((w) => document.querySelector('#code-panel .cp-when')!.textContent === w, when, { timeout });
const shownIs = (page: Page, shown: boolean) => page.waitForFunction((s) => !document.getElementById('code-panel')!.hidden === s, shown, { timeout: 5000 });

test('a pinned file reads as it stood at each position: written, changed in place, and as it plays', async () => {
  const { ctx, page, errors } = await openCorpusPage();
  await moveTo(page, 1);
  await pin(page, 'src/app.py');
  await whenIs(page, `at commit 1 · last changed at commit 1 (${hashes[0]})`);
  let p = await panel(page);
  assert.deepEqual([p.shown, p.path], [true, 'src/app.py']);
  assert.deepEqual(p.chips, ['sw-lines 14 lines thickness', 'sw-age age of each line tail', 'sw-del 0 removed wave',
    'sw-add 1 block changed ripple', 'sw-knot CC 3 in parse knot']);
  assert.deepEqual(p.rows.slice(0, 4), ['add 1|import sys', 'add 2| ', 'knot-head|CC 3 · parse', 'add.knot 3|def parse(x):']);
  assert.equal(p.rows.filter((r) => r.startsWith('add')).length, 14, 'a new file is all added');

  await moveTo(page, 2);
  await whenIs(page, `at commit 2 · last changed at commit 2 (${hashes[1]})`);
  p = await panel(page);
  assert.deepEqual(p.rows.slice(0, 3), ['del −|import sys', 'add 1|import sys, re', 'add 2|import os']);
  assert.equal(p.chips[2], 'sw-del 1 removed wave');
  assert.equal(p.chips[3], 'sw-add 3 blocks changed ripple');
  // The scene reports the pinned orbit in every frame; the panel draws again only for a new position.
  const redraws = await page.evaluate(async () => {
    let count = 0;
    new MutationObserver(() => { count += 1; }).observe(document.querySelector('#code-panel .cp-body')!, { childList: true });
    for (let i = 0; i < 10; i++) await new Promise((r) => requestAnimationFrame(r));
    return count;
  });
  assert.equal(redraws, 0);
  const ages = await page.evaluate(() => [...document.querySelectorAll('#code-panel .cl:not(.del):not(.knot-head)')]
    .map((r) => (r as HTMLElement).style.getPropertyValue('--age')));
  assert.deepEqual([ages[0], ages[2]], ['100%', '86%'], 'a line of this commit, and one of the commit before');

  // Playing on, the panel follows each commit; the file's own changes come at commits 4 and 5.
  await page.evaluate(() => {
    const w = window as unknown as { seen: string[] };
    w.seen = [];
    new MutationObserver(() => w.seen.push(document.querySelector('#code-panel .cp-when')!.textContent!))
      .observe(document.querySelector('#code-panel .cp-when')!, { childList: true, characterData: true, subtree: true });
  });
  await slide(page, 'speed', 3);
  await page.click('#play');
  await whenIs(page, `at commit 5 · last changed at commit 5 (${hashes[4]})`, 30_000);
  // A slow frame may carry playback past a commit; every position the panel drew reads right, in order.
  const want = [`at commit 3 · last changed at commit 2 (${hashes[1]})`, `at commit 4 · last changed at commit 4 (${hashes[3]})`,
    `at commit 5 · last changed at commit 5 (${hashes[4]})`];
  const seen = await page.evaluate(() => [...new Set((window as unknown as { seen: string[] }).seen)]);
  assert.deepEqual(seen, want.filter((w) => seen.includes(w)));
  assert.ok(seen.length >= 2, JSON.stringify(seen));
  assert.deepEqual((await panel(page)).rows.slice(-1), ['del −|print(parse(2))']);
  assert.deepEqual(errors, []);
  await ctx.close();
});

/** Records every text the when-line shows from now on, with whether the panel was shown. */
const recordWhen = (page: Page) => page.evaluate(() => {
  const w = window as unknown as { seen: string[] };
  const panelEl = document.getElementById('code-panel')!;
  w.seen = [];
  new MutationObserver(() => w.seen.push(`${panelEl.hidden ? 'hidden' : 'shown'}: ${panelEl.querySelector('.cp-when')!.textContent}`))
    .observe(panelEl, { attributes: true, attributeFilter: ['hidden'], childList: true, characterData: true, subtree: true });
});
const recorded = (page: Page) => page.evaluate(() => [...new Set((window as unknown as { seen: string[] }).seen)]);

test('a file not written yet, or deleted, says so until the scene lets go of its orbit, which is no longer alive', async () => {
  const { ctx, page } = await openCorpusPage();
  await moveTo(page, 2);
  await pin(page, 'src/old.py');
  await whenIs(page, `at commit 2 · last changed at commit 1 (${hashes[0]})`);
  await recordWhen(page);
  await moveTo(page, 3);
  await shownIs(page, false);
  assert.deepEqual(await recorded(page), ['shown: removed at commit 3', 'hidden: removed at commit 3']);
  assert.equal((await sceneState(page)).pinned, null);

  await pin(page, 'src/app.py');
  await whenIs(page, `at commit 3 · last changed at commit 2 (${hashes[1]})`);
  await pin(page, null);
  await moveTo(page, 0);
  await recordWhen(page);
  await pin(page, 'src/app.py');
  await shownIs(page, false);
  const seen = await recorded(page);
  assert.ok(seen.includes('shown: not written yet'), JSON.stringify(seen));
  assert.deepEqual(seen.slice(-1), ['hidden: not written yet']);
  await ctx.close();
});

test('a file too large to show, and a file over 1,500 lines that scrolls to its change only when it changed', async () => {
  const { ctx, page } = await openCorpusPage({ height: 800 });
  await moveTo(page, 3);
  await pin(page, 'src/huge.py');
  await whenIs(page, 'binary or too large to show');
  let p = await panel(page);
  assert.deepEqual([p.chips, p.rows, p.empty], [[], [], null]);

  await pin(page, 'src/big.py');
  await whenIs(page, `at commit 3 · last changed at commit 3 (${hashes[2]})`);
  p = await panel(page);
  assert.equal(p.chips[0], `sw-lines ${BIG_LINES.toLocaleString('en-US')} lines thickness`);
  assert.equal(p.rows.length, 1501);
  assert.deepEqual(p.rows.slice(-2), ['add 1500|v1500 = 1500', 'more|… 100 more lines']);

  // At commit 4 one line deep in the file changed: it is brought to the middle of the body.
  await moveTo(page, 4);
  await whenIs(page, `at commit 4 · last changed at commit 4 (${hashes[3]})`);
  const centre = () => page.evaluate(() => {
    const body = document.querySelector('#code-panel .cp-body')!.getBoundingClientRect();
    const row = document.querySelector('#code-panel .cl.del')!.getBoundingClientRect();
    return { off: row.top + row.height / 2 - (body.top + body.height / 2), top: document.querySelector('#code-panel .cp-body')!.scrollTop };
  });
  const c = await centre();
  assert.ok(Math.abs(c.off) < 20, `the change sits in the middle: ${JSON.stringify(c)}`);
  assert.deepEqual((await panel(page)).rows.filter((r) => /^(add|del)/.test(r)), [`del −|v${BIG_EDITED} = ${BIG_EDITED}`, `add ${BIG_EDITED}|v${BIG_EDITED} = -1`]);
  // The reader scrolls away; a new position with the same snapshot leaves the scroll where it is.
  await page.evaluate(() => { document.querySelector('#code-panel .cp-body')!.scrollTop = 100; });
  await moveTo(page, 5);
  await whenIs(page, `at commit 5 · last changed at commit 4 (${hashes[3]})`);
  assert.equal((await centre()).top, 100);
  await ctx.close();
});

test('closing keeps the panel shut while the orbit stays pinned; pinning again or "View code" opens it; folders never do', async () => {
  const { ctx, page } = await openCorpusPage();
  await moveTo(page, 2);
  await pin(page, 'src/app.py');
  await shownIs(page, true);
  await page.click('#code-panel .cp-x');
  await frames(page, 10);
  assert.equal((await panel(page)).shown, false, 'held and pinned every frame, and still closed');
  assert.equal((await sceneState(page)).pinned, await orbitIndex(page, 'src/app.py'));
  await pin(page, null);
  await pin(page, 'src/app.py');
  await shownIs(page, true);

  await page.click('#code-panel .cp-x');
  await frames(page, 3);
  assert.equal(await page.locator('#held [data-act="code"]').textContent(), 'View code');
  await page.click('#held [data-act="code"]');
  await shownIs(page, true);

  // An orbit that is no single file of the document stands for a folder.
  const folder = await page.evaluate((files) => (globalThis as unknown as { driftwork: { scene: { core: { units: { id: string }[] } } } })
    .driftwork.scene.core.units.find((u) => !files.includes(u.id))!.id, ids);
  await pin(page, folder);
  await frames(page, 5);
  assert.equal((await panel(page)).shown, false, `the folder orbit ${folder} opens no code`);
  assert.equal(await page.locator('#held .held-actions').textContent(), `Open folder${(await page.locator('#held .held-actions small').textContent())}`);
  await ctx.close();
});

test('the pin the card makes for the travelling pointer opens nothing; its "View code" does', async () => {
  const { ctx, page } = await openCorpusPage({ width: 1440 });
  await page.evaluate(() => ['dw-panel-left', 'dw-panel-right'].forEach((k) => localStorage.setItem(k, 'shut')));
  await page.reload();
  await ready(page);
  await moveTo(page, 5);
  await trailsGrown(page);
  const candidates = ['src/app.py', 'src/big.py', 'README.md', 'src/huge.py'];
  const orbits = await Promise.all(candidates.map((id) => orbitIndex(page, id)));
  const at = await loneTrail(page, orbits);
  await page.mouse.move(at.x, at.y);
  await frames(page, 3);
  assert.equal((await sceneState(page)).held, at.unit);
  const box = await page.locator('#held').boundingBox();
  await page.mouse.move(box!.x + 20, box!.y + 12, { steps: 8 });
  await frames(page, 3);
  assert.equal((await sceneState(page)).pinned, at.unit, 'the card pinned the trail');
  assert.equal((await panel(page)).shown, false);
  await page.click('#held [data-act="code"]');
  await shownIs(page, true);
  assert.equal((await panel(page)).path, candidates[orbits.indexOf(at.unit)]);
  await ctx.close();
});

test('each unit is asked for once, a late answer for another unit is dropped, and a missing or unreadable file has no code', async () => {
  const { ctx, page, asked } = await openCorpusPage();
  const file = (id: string) => `/code/${SLUG}/${ids.indexOf(id)}.json`;
  // One file the site does not have, and one that is not JSON.
  const lone = await page.evaluate(() => (globalThis as unknown as { driftwork: { scene: { core: { units: { id: string }[] } } } })
    .driftwork.scene.core.units.find((u) => u.id.startsWith('src/lib/mod'))!.id);
  unlinkSync(join(web.site.dir, file('README.md')));
  writeFileSync(join(web.site.dir, file(lone)), `{"path": "${lone}", "snaps": [`);
  await page.route(`**${file('src/app.py')}`, async (route) => {
    await new Promise((r) => setTimeout(r, 1500));
    await route.continue();
  });
  await moveTo(page, 2);
  const slow = page.waitForResponse(`**${file('src/app.py')}`);
  await pin(page, 'src/app.py');
  await pin(page, 'src/old.py');
  await whenIs(page, `at commit 2 · last changed at commit 1 (${hashes[0]})`);
  await slow;
  await frames(page, 5);
  assert.equal((await panel(page)).path, 'src/old.py', 'the answer for the orbit pinned before came too late to draw');

  for (const id of ['README.md', lone]) {
    await pin(page, id);
    await page.waitForFunction(() => document.querySelector('#code-panel .cp-empty')?.textContent === 'This file has no code to show.');
    const p = await panel(page);
    assert.deepEqual([p.path, p.when, p.chips, p.rows], ['', '', [], []], id);
  }
  for (const id of ['src/app.py', 'README.md', 'src/app.py', lone]) {
    await pin(page, null);
    await pin(page, id);
    await moveTo(page, 3);
    await moveTo(page, 2);
  }
  await whenIs(page, '');
  assert.equal((await panel(page)).empty, 'This file has no code to show.');
  assert.deepEqual(asked, ['src/app.py', 'src/old.py', 'README.md', lone].map(file));
  await ctx.close();
});

test('a corpus repository that ships no code offers none: no "View code", no panel, nothing asked', async () => {
  const { ctx, page, asked, errors } = await openCorpusPage({ slug: 'ctl-a' });
  await moveTo(page, 2);
  await pin(page, 'src/main.rs');
  await frames(page, 5);
  assert.equal(await page.locator('#held').isVisible(), true, 'the card is held');
  assert.equal(await page.locator('#held .held-actions').isHidden(), true);
  assert.equal((await panel(page)).shown, false);
  assert.deepEqual([asked, errors], [[], []]);
  await ctx.close();
});

test('a document dropped from disk offers no code: no "View code" and no panel', async () => {
  const doc = JSON.parse(readFileSync(documentPath, 'utf8'));
  const { ctx, page } = await openDocument(web.browser, web.served.url, doc);
  // Even with the measured flag, a page without the shell has nothing to ask.
  await page.evaluate(() => sessionStorage.setItem('dw-measured', '1'));
  for (const reload of [false, true]) {
    if (reload) {
      await page.reload();
      await ready(page);
    }
    await moveTo(page, 2);
    await pin(page, 'src/app.py');
    await frames(page, 5);
    assert.equal((await panel(page)).shown, false);
    assert.equal(await page.locator('#held .held-actions').isHidden(), true);
  }
  await ctx.close();
});

test('the panel sits where the layout puts it, enters from the right, and reads in both themes', async () => {
  mkdirSync(SHOTS, { recursive: true });
  for (const [width, height] of [[1440, 900], [1000, 800], [760, 900], [390, 800]]) {
    for (const dark of [false, true]) {
      const { ctx, page } = await openCorpusPage({ width, height, dark, reducedMotion: dark });
      await moveTo(page, 2);
      // The entrance, read as the panel opens: 0.28 s, or next to nothing when the system asks for less motion.
      const entrance = await page.evaluate((orbit) => {
        (globalThis as unknown as { driftwork: { scene: { pin(u: number): void } } }).driftwork.scene.pin(orbit);
        return document.getElementById('code-panel')!.getAnimations().map((a) => Number(a.effect!.getTiming().duration));
      }, await orbitIndex(page, 'src/app.py'));
      assert.equal(entrance.length, 1);
      if (dark) assert.ok(entrance[0] < 1, `reduced motion: ${entrance}`);
      else assert.equal(entrance[0], 280);
      await whenIs(page, `at commit 2 · last changed at commit 2 (${hashes[1]})`);
      await page.waitForFunction(() => document.getElementById('code-panel')!.getAnimations().length === 0);
      const box = await page.evaluate(() => {
        const r = document.getElementById('code-panel')!.getBoundingClientRect();
        return { top: r.top, right: innerWidth - r.right, gap: Math.round(document.querySelector('footer')!.getBoundingClientRect().top - r.bottom), width: r.width };
      });
      assert.deepEqual(box, { top: 64, right: 16, gap: 12, width: Math.min(580, width - 32) }, `${width} px`);
      await page.screenshot({ path: join(SHOTS, `code-panel-${width}-${dark ? 'dark' : 'light'}.png`) });
      await ctx.close();
    }
  }
});

test('with the code panel open the held card stays inside the window and off the code panel', async () => {
  mkdirSync(SHOTS, { recursive: true });
  const overlap = (a: DOMRectLike, b: DOMRectLike) =>
    Math.max(0, Math.min(a.right, b.right) - Math.max(a.left, b.left)) * Math.max(0, Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top));
  // Where the stage left of the code panel is wide enough for the card, it lies clear of every open panel; where it
  // is narrower, the card spans all of it (less the margin at the window's edge); it always stays inside the window
  // and off the header and the footer.
  const cases: [width: number, left: 'open' | 'shut', room: 'fits' | 'narrow' | 'none'][] = [
    [1440, 'open', 'fits'], [1200, 'shut', 'fits'], [1200, 'open', 'narrow'], [760, 'shut', 'narrow'], [760, 'open', 'none'],
  ];
  for (const [width, left, room] of cases) {
    const { ctx, page } = await openCorpusPage({ width });
    await page.evaluate((l) => { localStorage.setItem('dw-panel-left', l); localStorage.setItem('dw-panel-right', 'shut'); }, left);
    await page.reload();
    await ready(page);
    await moveTo(page, 2);
    await transitionsDone(page); // the panels' slide
    await pin(page, 'src/app.py');
    await shownIs(page, true);
    await page.waitForFunction(() => !document.getElementById('held')!.hidden);
    await frames(page, 3);
    const got = await page.evaluate(() => {
      const box = (id: string) => {
        const r = document.getElementById(id)!.getBoundingClientRect();
        return { left: r.left, right: r.right, top: r.top, bottom: r.bottom };
      };
      return {
        card: box('held'), code: box('code-panel'), left: document.getElementById('left')!.classList.contains('shut') ? null : box('left'),
        top: document.querySelector('header')!.getBoundingClientRect().bottom, bottom: document.querySelector('footer')!.getBoundingClientRect().top,
      };
    });
    const label = `${width} px, left panel ${left}`;
    const { card, code } = got;
    assert.ok(card.left >= 0 && card.right <= width && card.top >= got.top && card.bottom <= got.bottom,
      `${label}: inside the window, between header and footer: ${JSON.stringify(card)}`);
    if (room === 'fits') {
      assert.equal(overlap(card, code), 0, `${label}: off the code panel`);
      if (got.left) assert.equal(overlap(card, got.left), 0, `${label}: off the left panel`);
    }
    if (room === 'narrow') {
      const gap = { left: got.left ? got.left.right : 12, right: code.left };
      assert.ok(card.left <= gap.left && card.right >= gap.right, `${label}: over all of ${JSON.stringify(gap)}: ${JSON.stringify(card)}`);
    }
    if (width !== 1440) await page.screenshot({ path: join(SHOTS, `held-card-code-${width}-left-${left}.png`) });
    await ctx.close();
  }
});

interface DOMRectLike { left: number; right: number; top: number; bottom: number }
