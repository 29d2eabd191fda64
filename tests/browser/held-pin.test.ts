// Click-pinning where the pointer rests right of a trail's head, where a card placed to the right would lie
// under it: the card goes elsewhere, covers neither the pointer nor the head, and the click pins the trail.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import type { Page } from 'playwright-core';
import { cardHidden, frames, holdingPointOn, openDocument, sceneState, slide, smallDocument, trailsGrown } from './panels-fixture.ts';
import { useServedSite } from './site-server.ts';

const web = useServedSite();
const doc = smallDocument();

const cardBox = (page: Page) => page.evaluate(() => {
  const el = document.getElementById('held')!;
  const r = el.getBoundingClientRect();
  return { shown: !el.hidden, left: r.left, right: r.right, top: r.top, bottom: r.bottom };
});
const headOf = (page: Page, unit: number) => page.evaluate((u) => (globalThis as unknown as {
  driftwork: { scene: { headOf(u: number): { x: number; y: number } | null } } }).driftwork.scene.headOf(u)!, unit);
const stageBox = (page: Page) => page.evaluate(() => {
  const r = document.getElementById('stage')!.getBoundingClientRect();
  return { left: r.left, top: r.top };
});

test('a click on a trail right of its head pins it, and the card covers neither the pointer nor the head', async () => {
  const { ctx, page } = await openDocument(web.browser, web.served.url, doc, { width: 1440 });
  if ((await sceneState(page)).playing) await page.click('#play');
  await slide(page, 'scrub', 30);
  await trailsGrown(page);
  const stage = await stageBox(page);
  const spots: { unit: number; dx: number }[] = [];
  for (const unit of [0, 1, 2, 3, 4, 5]) {
    for (const [from, to] of [[15, 90], [90, 180], [180, 280]]) {
      let at: { x: number; y: number };
      try {
        at = await holdingPointOn(page, unit, (x, y, head) => x > head.x + from && x < head.x + to && Math.abs(y - head.y) < 165);
      } catch {
        continue; // this trail does not pass there
      }
      await page.mouse.move(at.x - 300, at.y + 300);
      await frames(page, 2);
      if ((await sceneState(page)).pinned !== null) await page.mouse.click(at.x - 300, at.y + 300);
      await cardHidden(page);
      // One move: the card takes its side where the hold begins, so the hold must begin where the pointer
      // rests (with steps, a loaded machine may draw a frame that holds the trail on the way there).
      await page.mouse.move(at.x, at.y);
      await frames(page, 3);
      assert.equal((await sceneState(page)).held, unit, `unit ${unit} is held at ${JSON.stringify(at)}`);
      const c = await cardBox(page);
      const head = await headOf(page, unit);
      const inCard = (x: number, y: number) => x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
      assert.ok(c.shown && !inCard(at.x, at.y), `unit ${unit}: the card leaves the pointer uncovered`);
      // Partner ids are cut with an ellipsis: the id's own span, not the row, is the one that clips.
      const ids = await page.evaluate(() => [...document.querySelectorAll('#held-nums .partners dd > span')].map((row) => {
        const id = getComputedStyle(row.firstElementChild!);
        return { row: getComputedStyle(row).display, id: id.display, cut: id.textOverflow, clip: id.overflow };
      }));
      assert.ok(ids.length > 0, 'the trail has partners');
      for (const p of ids) assert.deepEqual(p, { row: 'flex', id: 'block', cut: 'ellipsis', clip: 'hidden' });
      assert.ok(!inCard(head.x + stage.left, head.y + stage.top), `unit ${unit}: and the head`);
      // One call: press and release go out back to back, so a loaded machine cannot stretch the click
      // past the time a click may last.
      await page.mouse.click(at.x, at.y);
      await frames(page, 2);
      assert.equal((await sceneState(page)).pinned, unit, `unit ${unit}: the click pins it (${at.x - head.x} px right of the head)`);
      spots.push({ unit, dx: at.x - stage.left - head.x });
      await page.mouse.click(at.x, at.y); // unpin
      await frames(page, 2);
    }
  }
  assert.ok(spots.length >= 3, `pinned at ${JSON.stringify(spots)}`);
  await ctx.close();
});
