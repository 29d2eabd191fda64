// The Process and Code tabs on corpus pages of a built site whose corpus carries two human controls: the rows
// and their levels, the two charts, and the now markers following the cursor.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import type { Page } from 'playwright-core';
import { clickStrip, ready, sceneState, slide } from './panels-fixture.ts';
import { COMMITS, readoutsCorpus } from './readouts-fixture.ts';
import { useServedSite } from './site-server.ts';

const corpus = readoutsCorpus();
after(() => corpus.remove());
const web = useServedSite(() => corpus.manifest);

async function openCorpusPage(slug: string, dark = false) {
  const ctx = await web.browser.newContext({ viewport: { width: 1440, height: 900 }, colorScheme: dark ? 'dark' : 'light', reducedMotion: 'reduce' });
  await ctx.addInitScript(() => localStorage.setItem('dw-intro-seen', '1'));
  await ctx.addInitScript('globalThis.__name = (f) => f;');
  const page = await ctx.newPage();
  const errors: string[] = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(`${web.served.url}/r/${slug}/`);
  await ready(page);
  return { ctx, page, errors };
}

/** Each row of a tab as "label = value [classes]", headings as "# text". */
const tabRows = (page: Page, id: string) => page.evaluate((tab) =>
  [...document.getElementById(tab)!.children].map((el) => {
    if (el.tagName === 'H3') return `# ${el.textContent}`;
    if (!el.classList.contains('m')) return el.className;
    const left = el.firstElementChild!;
    const label = [...left.childNodes].filter((n) => n.nodeType === Node.TEXT_NODE).map((n) => n.textContent).join('');
    return `${label} = ${el.lastElementChild!.textContent} [${el.className}]`;
  }), id);

const markers = (page: Page) => page.evaluate(() => ['cc-now', 'over-now'].map((id) => {
  const line = document.getElementById(id)!;
  return [line.getAttribute('x1'), line.getAttribute('x2')];
}));

test('the Process tab shows the signature with its hour histogram', async () => {
  const { ctx, page, errors } = await openCorpusPage('agent');
  await page.click('#right [data-tab="process"]');
  const rows = await tabRows(page, 'process');
  assert.deepEqual(rows.filter((r) => r.startsWith('#')), ['# Size and reach', '# Rhythm', '# Hour of day', '# Formatting and scatter', '# Commit messages']);
  assert.deepEqual(rows.slice(rows.indexOf('# Hour of day'), rows.indexOf('# Hour of day') + 4),
    ['# Hour of day', 'hours', 'hl num', 'Within 9am–7pm author local time = 100 % [m]']);
  assert.ok(rows.includes('Median gap between commits = 1\u00a0min [m]'));
  const bars = await page.$$eval('#process .hours i', (els) => els.map((b) => Math.round((b.getBoundingClientRect().height / b.parentElement!.getBoundingClientRect().height) * 100)));
  assert.equal(bars.length, 24);
  assert.deepEqual([bars[9], bars[14], bars[0]], [100, 50, 2]);
  assert.deepEqual(await page.$$eval('#process .hl span', (els) => els.map((e) => e.textContent)), ['0h', '6h', '12h', '18h', '23h']);
  assert.deepEqual(errors, []);
  await ctx.close();
});

test('the Code tab reads the document against the controls derived from the human documents', async () => {
  const { ctx, page, errors } = await openCorpusPage('agent');
  await page.click('#right [data-tab="code"]');
  const rows = await tabRows(page, 'code');
  for (const want of [
    'Complexity per function = 7usual [m flag ok]',
    'Complexity over the window = +89 %high [m flag high]',
    'Files over the limit = 67 %high [m flag high]',
    'The rest of the tree = 4 of 6 usual [m glance]',
    'Nesting depth = 7high [m flag high]',
    'File length = 900 linescheck [m flag watch]',
    'Comment lines = 5 %usual [m flag ok]',
    'Without: commits = 20 [m]',
    'With tests = no cases [m]',
    'Test commits that also carry code = — [m]',
  ]) assert.ok(rows.includes(want), `${want} in\n${rows.join('\n')}`);
  assert.equal(rows.findIndex((r) => r.startsWith('unwrap')), -1);
  const notes = await page.$$eval('#code .m small', (els) => els.map((e) => e.textContent));
  assert.ok(notes.includes('High: nesting depth. Check: file length.'));
  assert.ok(notes.some((n) => n!.endsWith('in the last · controls +0 %–+10 %')), 'the trend range from the two controls');
  assert.ok(notes.some((n) => n!.endsWith('controls at the same commit 17 %–33 %')));
  assert.deepEqual(await page.$$eval('#code .key .lvl', (els) => els.map((e) => `${e.className}:${e.textContent}`)), ['lvl ok:usual', 'lvl watch:check', 'lvl high:high']);

  const charts = await page.$$eval('#code figure.cc-curve', (figs) => figs.map((f) => {
    const svg = f.querySelector('svg')!;
    const line = f.querySelector('path.line')!;
    return {
      name: svg.getAttribute('aria-label'), box: svg.getAttribute('viewBox'), aspect: svg.getAttribute('preserveAspectRatio'),
      bands: f.querySelectorAll('rect.band').length, human: f.querySelector('path.human') !== null,
      stroke: getComputedStyle(line).vectorEffect, now: getComputedStyle(f.querySelector('line.now')!).vectorEffect,
      y: [...f.querySelectorAll('.cc-y span')].map((s) => s.textContent), dates: [...f.querySelectorAll('.strip-x span')].map((s) => s.textContent),
      caption: f.querySelector('figcaption')!.textContent!.slice(0, 20),
    };
  }));
  assert.deepEqual(charts, [
    { name: 'Mean complexity per function at each commit', box: '0 0 300 64', aspect: 'none', bands: 2, human: false,
      stroke: 'non-scaling-stroke', now: 'non-scaling-stroke', y: ['4.0', '0'], dates: ['Mar 5, 2024', 'Mar 5, 2024'], caption: 'Mean paths per funct' },
    { name: "Share of files over the NIST limit at each commit, over the human controls' range", box: '0 0 300 64', aspect: 'none', bands: 0, human: true,
      stroke: 'non-scaling-stroke', now: 'non-scaling-stroke', y: ['100 %', '0'], dates: ['Mar 5, 2024', 'Mar 5, 2024'], caption: 'Share of files whose' },
  ]);
  const nowrap = await page.$$eval('#code .m.flag .num, #code .m.glance .num', (els) => [...new Set(els.map((e) => getComputedStyle(e).whiteSpace))]);
  assert.deepEqual(nowrap, ['nowrap']);
  assert.deepEqual(errors, []);
  await ctx.close();
});

test('a human control is read against the same ranges', async () => {
  const { ctx, page } = await openCorpusPage('steady');
  const rows = await tabRows(page, 'code');
  assert.ok(rows.includes('The rest of the tree = 6 of 6 usual [m glance]'), rows.join('\n'));
  assert.ok(rows.includes('Complexity over the window = +0 %usual [m flag ok]'));
  await ctx.close();
});

test('the now markers follow the cursor: scrubbing, stepping and strip clicks', async () => {
  const { ctx, page } = await openCorpusPage('agent');
  if ((await sceneState(page)).playing) await page.click('#play');
  const at = async (k: number) => {
    await slide(page, 'scrub', k);
    await page.waitForFunction((want) => (globalThis as unknown as { driftwork: { scene: { core: { state: { k: number } } } } }).driftwork.scene.core.state.k === want, k);
    return markers(page);
  };
  const left = [['0', '0'], ['0', '0']];
  assert.deepEqual(await at(0), left);
  assert.deepEqual(await at(1), left);
  assert.deepEqual(await at(COMMITS), [['300', '300'], ['300', '300']]);
  const x = String((15 / (COMMITS - 1)) * 300);
  assert.deepEqual(await at(16), [[x, x], [x, x]]);
  await page.click('#step');
  const next = String((16 / (COMMITS - 1)) * 300);
  await page.waitForFunction((want) => document.getElementById('cc-now')!.getAttribute('x1') === want, next);
  await page.click('#right [data-tab="time"]');
  await clickStrip(page, 4, COMMITS);
  const fifth = String((4 / (COMMITS - 1)) * 300);
  await page.waitForFunction((want) => document.getElementById('over-now')!.getAttribute('x1') === want, fifth);
  await ctx.close();
});
