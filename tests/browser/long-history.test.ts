// A 5,000-commit history in the real page: the strip at several widths, the newest bead kept on the stage
// while playing and the view sliding back on pause.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import type { Page } from 'playwright-core';
import { commitAt } from '../../page/lib/timeline/strip-layout.ts';
import { LONG_COMMITS, longHistory } from './long-history-fixture.ts';
import { openDocument, sceneState } from './panels-fixture.ts';
import { useServedSite } from './site-server.ts';

const web = useServedSite();
const doc = longHistory();

type Handle = { driftwork: { scene: {
  setK(k: number): void; setSpeed(f: number): void; playing(): boolean; toggle(): boolean;
  marksOf(): { beads: { x: number; y: number }[] };
  core: { view: { cy: number }; state: { k: number } };
} } };

async function openRight(page: Page) {
  if (await page.evaluate(() => document.getElementById('right')!.classList.contains('shut'))) await page.click('#right .handle');
  await page.click('#right [data-tab="time"]');
}

const stripK = (page: Page) => page.evaluate(() => (document.querySelector('#stripholder .strip') as HTMLElement).dataset.k);

test('a click or a drag anywhere on the strip jumps to the commit under the pointer, at every width', async () => {
  for (const width of [1440, 1100, 800, 420]) {
    const { ctx, page } = await openDocument(web.browser, web.served.url, doc, { width });
    await openRight(page);
    if ((await sceneState(page)).playing) await page.click('#play');
    const box = (await page.locator('#stripholder .strip').boundingBox())!;
    assert.ok(box.width > 100 && box.x + box.width <= width, `${width}: the strip is on the page (${box.width} px)`);
    const want = (f: number) => commitAt(f * box.width, box.width, LONG_COMMITS) + 1;
    // The commit under the pointer as the page saw the event, to leave out the input's own rounding.
    await page.evaluate(() => document.querySelector('#stripholder .strip')!.addEventListener('pointerdown', (e) => {
      const r = (e.target as HTMLElement).getBoundingClientRect();
      (globalThis as { seen?: number }).seen = (e as PointerEvent).clientX - r.left;
    }, { capture: true }));
    for (const f of [0.003, 0.37, 0.5, 0.81, 0.999]) {
      await page.mouse.click(box.x + f * box.width, box.y + box.height - 3);
      const k = (await sceneState(page)).k;
      const x = await page.evaluate(() => (globalThis as { seen?: number }).seen!);
      assert.ok(Math.abs(x - f * box.width) < 1);
      assert.equal(k, commitAt(x, box.width, LONG_COMMITS) + 1, `${width}: a click at ${f} of the strip`);
      assert.equal(await stripK(page), String(k), `${width}: the strip marks it`);
    }
    await page.mouse.move(box.x + 0.2 * box.width, box.y + 20);
    await page.mouse.down();
    await page.mouse.move(box.x + 0.4 * box.width, box.y + 20, { steps: 4 });
    assert.ok(Math.abs((await sceneState(page)).k - want(0.4)) <= 2, `${width}: dragging follows the pointer`);
    await page.mouse.move(box.x + box.width + 80, box.y + 20, { steps: 2 });
    assert.equal((await sceneState(page)).k, LONG_COMMITS, `${width}: past the right end is the last commit`);
    await page.mouse.up();
    assert.equal((await sceneState(page)).playing, false, 'strip moves pause playback');
    const mode = await page.evaluate(() => (document.querySelector('#stripholder .strip') as HTMLElement).dataset.mode);
    assert.equal(mode, 'columns', `${width}: 5,000 commits share pixel columns`);
    await ctx.close();
  }
});

test('the strip is a slider to the keyboard: arrows, Page keys, Home and End, a name for every position', async () => {
  const { ctx, page } = await openDocument(web.browser, web.served.url, doc, { width: 1200 });
  await openRight(page);
  if ((await sceneState(page)).playing) await page.click('#play');
  const strip = page.locator('#stripholder .strip');
  await strip.focus();
  assert.equal(await page.evaluate(() => document.activeElement?.classList.contains('strip')), true, 'the strip takes the focus');
  assert.equal(await strip.getAttribute('role'), 'slider');
  const moves: [key: string, k: number][] = [['End', LONG_COMMITS], ['Home', 1], ['ArrowRight', 2], ['ArrowUp', 3], ['ArrowLeft', 2],
    ['PageUp', 252], ['PageDown', 2], ['ArrowDown', 1]];
  for (const [key, k] of moves) {
    await page.keyboard.press(key);
    assert.equal((await sceneState(page)).k, k, `${key} moves to ${k}, once`);
    assert.equal(await strip.getAttribute('aria-valuenow'), String(k));
    const c = doc.commits[k - 1];
    assert.equal(await strip.getAttribute('aria-valuetext'), `Commit ${k} of ${LONG_COMMITS}, ${c.t.slice(0, 10)}: ${c.s}`);
  }
  await ctx.close();
});

/** The newest bead as drawn in the last frame, and the stage's height. */
const newest = (page: Page) => page.evaluate(() => {
  const { scene } = (globalThis as unknown as Handle).driftwork;
  const beads = scene.marksOf().beads;
  return { bead: beads[beads.length - 1], k: scene.core.state.k, cy: scene.core.view.cy,
    height: document.getElementById('stage')!.clientHeight, width: document.getElementById('stage')!.clientWidth };
});

test('the newest bead stays on the stage while the history plays, and the view slides back on pause', async () => {
  const { ctx, page } = await openDocument(web.browser, web.served.url, doc, { reducedMotion: false, shut: true, clock: true });
  await page.evaluate(() => {
    const { scene } = (globalThis as unknown as Handle).driftwork;
    scene.setSpeed(6);
    scene.setK(4200);
  });
  // The page's installed clock sets the pace, so a loaded machine draws every frame of it, only more slowly.
  await page.clock.runFor(2000);
  const seen = new Set<number>();
  for (let i = 0; i < 120 && (i < 12 || seen.size <= 3); i++) {
    const at = await newest(page);
    seen.add(at.k);
    assert.ok(at.bead.y > 0 && at.bead.y < at.height && at.bead.x > 0 && at.bead.x < at.width,
      `commit ${at.k}: the newest bead at (${at.bead.x}, ${at.bead.y}) is on the stage`);
    await page.clock.runFor(250);
  }
  assert.ok(seen.size > 3, 'the history played on');
  await page.click('#play');
  // The slide back takes some 90 frames: run the clock while the view keeps sliding, and fail when it stops
  // short of the whole helix.
  await page.waitForFunction(() => !(globalThis as unknown as Handle).driftwork.scene.playing());
  const centre = () => page.evaluate(() => (globalThis as unknown as Handle).driftwork.scene.core.view.cy);
  let cy = await centre();
  for (let still = 0; cy !== 0; ) {
    await page.clock.runFor(500);
    const now = await centre();
    still = now < cy ? 0 : still + 1;
    assert.ok(now <= cy, `paused, the view slides down, not up (${cy} to ${now})`);
    assert.ok(still < 4, `paused, the view stopped sliding at ${now}`);
    cy = now;
  }
  const back = await newest(page);
  assert.ok(back.bead.y > 0 && back.bead.y < back.height / 2, 'paused, the whole-helix view is back with the newest bead on the stage, above its centre');
  await ctx.close();
});
