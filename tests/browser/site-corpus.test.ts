// The shipped corpus as the pages show it: every repository's page, the Corpus list, and the Read and Compare
// tabs on every route, looked at in both themes at the layout's four widths. Figures are read from the shipped
// documents, so a re-measured corpus passes unchanged.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { ROOT, useServedSite } from './site-server.ts';

const web = useServedSite();
const SHOTS = join(ROOT, 'build/screenshots');

interface Entry { slug: string; producer: string; repo: string; first: number }
const manifest: Entry[] = JSON.parse(readFileSync(join(ROOT, 'assets/corpus/manifest.json'), 'utf8'));
const start = manifest.find((e) => e.producer === 'agentic')!;
const docOf = (slug: string) => JSON.parse(readFileSync(join(ROOT, 'assets/corpus', `${slug}.json`), 'utf8'));

async function open(path: string, opt: { width?: number; dark?: boolean } = {}): Promise<Page> {
  const width = opt.width ?? 1440;
  const ctx = await web.browser.newContext({ viewport: { width, height: 900 }, colorScheme: opt.dark ? 'dark' : 'light', reducedMotion: 'reduce' });
  // The left panel open, and the right one shut where the two would overlap.
  await ctx.addInitScript((narrow) => {
    localStorage.setItem('dw-intro-seen', '1');
    localStorage.setItem('dw-panel-left', 'open');
    if (narrow) localStorage.setItem('dw-panel-right', 'shut');
  }, width <= 1100);
  // The test runner's transpiler names inner functions through a helper that the page does not have.
  await ctx.addInitScript('globalThis.__name = (f) => f;');
  const page = await ctx.newPage();
  const errors: string[] = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(web.served.url + path);
  await page.waitForFunction(() => (globalThis as { driftwork?: unknown }).driftwork !== undefined);
  assert.deepEqual(errors, [], path);
  return page;
}

/** What a route shows of itself and of the fixed tabs. */
const seen = (page: Page) => page.evaluate(() => ({
  title: document.title,
  description: document.querySelector('meta[name=description]')!.getAttribute('content'),
  slug: document.getElementById('stage')!.dataset.slug,
  producer: document.getElementById('stage')!.dataset.producer,
  on: [...document.querySelectorAll('#corpus .card.on')].map((c) => c.getAttribute('href')),
  doc: document.getElementById('doc')!.textContent,
  read: document.getElementById('t-read')!.innerHTML,
  compare: document.getElementById('t-compare')!.innerHTML,
  corpus: document.getElementById('corpus')!.outerHTML,
}));

test('every corpus repository has its page, with and without the closing slash, and the start page is the agentic one', async () => {
  assert.equal(manifest.length, 7);
  const home = await open('/');
  const atHome = await seen(home);
  await home.context().close();
  for (const e of manifest) {
    const page = await open(`/r/${e.slug}/`);
    const got = await seen(page);
    await page.goto(`${web.served.url}/r/${e.slug}`);
    await page.waitForFunction(() => (globalThis as { driftwork?: unknown }).driftwork !== undefined);
    assert.deepEqual(await seen(page), got, `/r/${e.slug} and /r/${e.slug}/ are the same page`);
    await page.context().close();
    const doc = docOf(e.slug);
    assert.deepEqual(JSON.parse(got.doc!), doc, `${e.slug} embeds its own document`);
    assert.equal(got.title, `${e.repo} · Driftwork`);
    assert.equal(got.description, `How ${e.repo} was produced, read from its first ${doc.commits.length} non-merge commits.`);
    assert.deepEqual([got.slug, got.producer], [e.slug, e.producer]);
    assert.deepEqual(got.on, [e === start ? '/' : `/r/${e.slug}`], `${e.slug}: its own card is the marked one`);
    assert.deepEqual([got.read, got.compare], [atHome.read, atHome.compare], `${e.slug}: the fixed tabs are the same on every route`);
  }
  assert.deepEqual([atHome.slug, atHome.producer, atHome.title, atHome.on], [start.slug, 'agentic', 'Driftwork', ['/']]);
  assert.equal(atHome.doc, JSON.stringify(docOf(start.slug)), 'the start page embeds the agentic document');
  const raw = async (path: string) => (await fetch(web.served.url + path)).text();
  const section = (html: string, id: string) => new RegExp(`<section id="${id}"[^>]*>([\\s\\S]*?)</section>`).exec(html)![1];
  const [local, startHtml] = [await raw('/open/'), await raw('/')];
  assert.doesNotMatch(local, /class="card on"/);
  for (const id of ['t-read', 't-compare']) assert.equal(section(local, id), section(startHtml, id), `${id} stands on /open/ too`);
});

test('the Corpus tab lists the lead, the three groups in order and one card per repository', async () => {
  const page = await open('/r/bat/');
  await page.click('[data-tab=t-corpus]');
  const list = await page.evaluate(() => {
    const corpus = document.getElementById('corpus')!;
    return {
      afterForm: corpus.previousElementSibling?.id,
      lead: corpus.querySelector('.corpus-lede')!.textContent,
      items: [...corpus.children].slice(1).map((el) => el.tagName === 'A'
        ? `${el.querySelector('.card-t b')!.textContent} ${el.querySelector('.badge')!.className} ${el.getAttribute('href')}`
        : `${el.tagName} ${el.textContent}`),
      figures: [...corpus.querySelectorAll('.card-n.num')].map((el) => el.textContent),
    };
  });
  assert.equal(list.afterForm, 'measure', 'the list follows the place of the measure form');
  assert.equal(list.lead, 'Tap one to open it. One agentic trajectory and four human controls, all Rust, all pre-LLM, all over their first 172 non-merge commits. Every channel meant for comparison is on an absolute scale, which is what makes reading one against another possible at all.');
  assert.deepEqual(list.items, [
    'H3 Agentic', `${start.slug} badge agentic /`,
    'H3 Human controls', 'bat badge human /r/bat', 'fd badge human /r/fd', 'ripgrep badge human /r/ripgrep', 'xsv badge human /r/xsv',
    'H3 Added here', 'P Measured the same way, and outside the comparison: without a producer label it cannot join the four controls the reference documents quote.',
    'hexyl badge added /r/hexyl', 'broman badge added /r/broman',
  ]);
  const order = [start.slug, 'bat', 'fd', 'ripgrep', 'xsv', 'hexyl', 'broman'];
  list.figures.forEach((text, i) => {
    const doc = docOf(order[i]);
    assert.match(text!, /^\d+ commits · \d+ days · [\d.]+ lines\/commit · \d+ % later rewritten$/, order[i]);
    assert.ok(text!.startsWith(`${doc.commits.length} commits · ${doc.signature.days} days · ${doc.signature.size_median} lines/commit`), text!);
  });
  await page.context().close();
});

test('the Read tab draws the scene in small and lists the fifteen channels; the Compare table has its fourteen rows', async () => {
  const page = await open('/');
  const read = await page.evaluate(() => {
    const geo = document.querySelector('#t-read > figure.geo')!;
    const svg = geo.querySelector('svg')!;
    return {
      viewBox: svg.getAttribute('viewBox'),
      title: svg.querySelector('title')!.textContent,
      orbits: [...svg.querySelectorAll('.o')].map((o) => o.getAttribute('class')),
      beads: svg.querySelectorAll('.bead').length,
      axis: svg.querySelectorAll('.ax').length,
      ticks: svg.querySelectorAll('.tick').length,
      bold: [...geo.querySelectorAll('figcaption b')].map((b) => b.textContent),
      rows: [...document.querySelectorAll('#t-read .channels > li')].map((li) => li.querySelector('.ch-name')!.textContent),
      glyphs: [...document.querySelectorAll('#t-read .channels > li svg')].map((g) => `${g.getAttribute('width')}x${g.getAttribute('height')}`),
      note: document.querySelector('#t-read .channels + p')!.textContent,
    };
  });
  assert.deepEqual([read.viewBox, read.orbits, read.beads, read.axis, read.ticks], ['0 0 300 190', ['o far', 'o mid', 'o flat'], 25, 1, 3]);
  assert.match(read.title!, /^A helical time axis carrying one bead per commit, tight where/);
  assert.deepEqual(read.bold, ['Height is time', 'Each step around the coil is one commit', 'Each bead is a commit. Each orbit is a unit']);
  assert.deepEqual(read.rows, ['Axis and marks', 'Bead height', 'Bead width', 'Bead grey', 'Bead fill', 'Bead ring', 'Bead and orbit colour',
    'Orbit radius', 'Ribbon thickness', 'Tail length', 'Orbital speed', 'Wave', 'Ripple', 'Knot size and colour', 'Outer ring']);
  assert.deepEqual(new Set(read.glyphs), new Set(['28x20']));
  assert.match(read.note!, /^Three of these are only partially expressive/);

  const cmp = await page.evaluate(() => ({
    head: [...document.querySelectorAll('#t-compare table.cmp th')].map((th) => th.textContent),
    rows: [...document.querySelectorAll('#t-compare table.cmp tbody tr')].map((tr) => ({
      sep: tr.classList.contains('sep'),
      mark: tr.querySelector('td.num.a .mark')?.getAttribute('title') ?? null,
      range: tr.querySelector('td.num:not(.a)')!.textContent,
    })),
  }));
  assert.deepEqual(cmp.head, ['Channel', start.slug, 'human controls']);
  assert.equal(cmp.rows.length, 14);
  for (const r of cmp.rows) {
    assert.match(r.range!, /^\S+( %)? – \S+( %)?$/);
    assert.equal(r.sep, r.mark !== null, 'a marked row, and only a marked one, has the rule');
  }
  await page.context().close();
});

test('the Corpus, Read and Compare tabs in both themes at 1440, 1000, 760 and 400 px', async () => {
  mkdirSync(SHOTS, { recursive: true });
  for (const width of [1440, 1000, 760, 400]) {
    for (const dark of [false, true]) {
      const page = await open('/', { width, dark });
      const theme = dark ? 'dark' : 'light';
      for (const tab of ['t-read', 't-corpus', 't-compare']) {
        await page.click(`[data-tab=${tab}]`);
        await page.screenshot({ path: join(SHOTS, `${tab}-${width}-${theme}.png`) });
        const fit = await page.evaluate((id) => {
          const pane = document.getElementById(id)!.getBoundingClientRect();
          const wide = [...document.getElementById(id)!.querySelectorAll('*')].filter((el) => el.getBoundingClientRect().right > pane.right + 0.5);
          return { shown: pane.width > 0, wide: wide.map((el) => `${el.tagName}.${el.getAttribute('class')}`).slice(0, 3) };
        }, tab);
        assert.equal(fit.shown, true, `${tab} ${width} ${theme}`);
        assert.deepEqual(fit.wide, [], `${tab} ${width} ${theme}: nothing runs past the panel`);
      }
      // Colours that are not fixed come from the theme.
      // A string, so the test runner's transform leaves the helper function alone.
      const colours = await page.evaluate(`(() => {
        const style = (sel) => getComputedStyle(document.querySelector(sel));
        const theme = (name) => style(':root').getPropertyValue(name).trim();
        return {
          orbit: style('.geo .o').stroke, teal: theme('--teal'),
          axis: style('.geo .ax').stroke, gold: theme('--gold'),
          bead: style('.geo .bead').fill, ink: theme('--ink'),
          knot: style('.glyph .del').fill, del: theme('--del'),
          value: style('.cmp td.a').color,
        };
      })()`) as Record<string, string>;
      const rgb = (hex: string) => `rgb(${[1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16)).join(', ')})`;
      const name = `${width} ${theme}`;
      assert.deepEqual([colours.orbit, colours.axis, colours.bead, colours.knot, colours.value],
        [rgb(colours.teal), rgb(colours.gold), rgb(colours.ink), rgb(colours.del), rgb(colours.ink)], name);
      await page.context().close();
    }
  }
});
