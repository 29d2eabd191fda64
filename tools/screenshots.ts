// Makes the pictures for looking at the page by eye: the long history at four widths, engine-measured histories of
// 2,000 and 5,000 commits at 900 and 1,440 px (playing, paused with a trail held and the right panel open, and its
// Units and Log tabs), the scene alone and the Process and Code tabs, each in both themes. Nothing is checked here; the browser tests
// check behaviour.
//   node --import tsx tools/screenshots.ts [folder]     (default: build/screenshots)
//   DW_SHOTS=engine ...                                  the engine-measured histories alone
import { mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { chromium, type Browser, type Page } from 'playwright-core';
import { smallDocument } from '../tests/browser/fixtures/scene/documents.ts';
import { engineHistory } from '../tests/browser/engine-history-fixture.ts';
import { longHistory } from '../tests/browser/long-history-fixture.ts';
import { frames, openDocument, openStage, ready, sceneState, slide, transitionsDone } from '../tests/browser/panels-fixture.ts';
import { readoutsCorpus } from '../tests/browser/readouts-fixture.ts';
import { openScene, startHarness } from '../tests/browser/scene-harness.ts';
import { buildTempSite, ROOT, serveSite } from '../tests/browser/site-server.ts';

type Handle = { driftwork: { scene: {
  playing(): boolean; toggle(): boolean; setK(k: number): void; N: number; marksOf(): { knots: { x: number; y: number }[] };
} } };
const THEMES = [false, true] as const;
const themeName = (dark: boolean) => (dark ? 'dark' : 'light');

/** Runs shoot against a freshly built and served site, from the corpus manifest given or the shipped one. */
async function withSite(manifest: string | undefined, shoot: (browser: Browser, url: string) => Promise<void>): Promise<void> {
  const site = await buildTempSite(manifest);
  const served = await serveSite(site);
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium' });
  try {
    await shoot(browser, served.url);
  } finally {
    await browser.close();
    await served.close();
    site.remove();
  }
}

async function longHistoryShots(out: string): Promise<void> {
  const doc = longHistory();
  await withSite(undefined, async (browser, url) => {
    for (const dark of THEMES) {
      for (const width of [1440, 1100, 760, 400]) {
        const { ctx, page } = await openDocument(browser, url, doc, { width, height: width < 800 ? 820 : 900, dark });
        if (await page.evaluate(() => document.getElementById('right')!.classList.contains('shut'))) await page.click('#right .handle');
        await page.click('#right [data-tab="time"]');
        await slide(page, 'scrub', 3600);
        await page.evaluate(() => { const { scene } = (globalThis as unknown as Handle).driftwork; if (!scene.playing()) scene.toggle(); });
        await frames(page, 5);
        await page.screenshot({ path: join(out, `long-history-${width}-${themeName(dark)}.png`) });
        await ctx.close();
      }
    }
  });
}

async function engineHistoryShots(out: string): Promise<void> {
  await withSite(undefined, async (browser, url) => {
    for (const n of [2000, 5000]) {
      const doc = engineHistory(n);
      for (const dark of THEMES) {
        for (const width of [900, 1440]) {
          const { ctx, page } = await openDocument(browser, url, doc, { width, height: 900, dark });
          await page.evaluate(`globalThis.driftwork.scene.setK(${Math.round(n * 0.6)})`);
          await frames(page, 10);
          await page.screenshot({ path: join(out, `on-stage-${n}-${width}-${themeName(dark)}.png`) });
          await holdNearCentre(page);
          await page.screenshot({ path: join(out, `held-${n}-${width}-${themeName(dark)}.png`) });
          for (const tab of ['files', 'log']) {
            await page.click(`#right [data-tab="${tab}"]`);
            await frames(page, 4);
            await page.locator('#right').screenshot({ path: join(out, `${tab}-${n}-${width}-${themeName(dark)}.png`) });
          }
          await ctx.close();
        }
      }
    }
  });
}

/** Paused at the end with the right panel open, the pointer on the knot nearest the open stage's centre. */
async function holdNearCentre(page: Page): Promise<void> {
  await page.evaluate(() => { const { scene } = (globalThis as unknown as Handle).driftwork; if (scene.playing()) scene.toggle(); scene.setK(scene.N); });
  if (await page.evaluate(() => document.getElementById('right')!.classList.contains('shut'))) await page.click('#right .handle');
  await transitionsDone(page);
  await frames(page, 10);
  const room = await openStage(page);
  const [cx, cy] = [(room.left + room.right) / 2, (room.top + room.bottom) / 2];
  const knot = await page.evaluate(([x, y]) => {
    const { knots } = (globalThis as unknown as Handle).driftwork.scene.marksOf();
    const stage = document.getElementById('stage')!.getBoundingClientRect();
    const d = (k: { x: number; y: number }) => Math.hypot(k.x + stage.left - x, k.y + stage.top - y);
    const k = knots.reduce((a, b) => (d(b) < d(a) ? b : a));
    return { x: k.x + stage.left, y: k.y + stage.top };
  }, [cx, cy]);
  await page.mouse.move(knot.x, knot.y);
  await frames(page, 5);
}

async function sceneShots(out: string): Promise<void> {
  const h = await startHarness();
  try {
    for (const dark of THEMES) {
      const page = await openScene(h, smallDocument(), { dark, width: 900, height: 700 });
      await page.evaluate(() => { window.scene!.setK(11); window.scene!.zoom(1.6); });
      await page.clock.runFor(2500);
      await page.screenshot({ path: join(out, `scene-${themeName(dark)}.png`) });
      await page.context().close();
    }
  } finally {
    await h.close();
  }
}

async function readoutShots(out: string): Promise<void> {
  const corpus = readoutsCorpus();
  try {
    await withSite(corpus.manifest, async (browser, url) => {
      for (const dark of THEMES) {
        const ctx = await browser.newContext({ viewport: { width: 1440, height: 900 }, colorScheme: dark ? 'dark' : 'light', reducedMotion: 'reduce' });
        await ctx.addInitScript(() => localStorage.setItem('dw-intro-seen', '1'));
        await ctx.addInitScript('globalThis.__name = (f) => f;');
        const page = await ctx.newPage();
        await page.goto(`${url}/r/agent/`);
        await ready(page);
        if ((await sceneState(page)).playing) await page.click('#play');
        await slide(page, 'scrub', 20);
        for (const tab of ['process', 'code']) {
          await page.click(`#right [data-tab="${tab}"]`);
          await page.locator('#right').screenshot({ path: join(out, `readouts-${tab}-${themeName(dark)}.png`) });
        }
        await ctx.close();
      }
    });
  } finally {
    corpus.remove();
  }
}

async function main(): Promise<void> {
  const out = resolve(process.argv[2] ?? join(ROOT, 'build/screenshots'));
  mkdirSync(out, { recursive: true });
  const only = process.env.DW_SHOTS;
  if (only === 'engine') return engineHistoryShots(out);
  await longHistoryShots(out);
  await engineHistoryShots(out);
  await sceneShots(out);
  await readoutShots(out);
  console.log(`screenshots written to ${out}`);
}

await main();
