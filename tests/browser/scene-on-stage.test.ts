// Real engine documents of 2,000 and 5,000 commits in the page: at every moment a user meets (paused at the end,
// after a jump, playing from a fifth of the way, paused after playing) the current bead and at least half of
// the orbits' knots are on the stage together, and the scene's labels stand clear of the bead column; the Time
// tab comes and goes without a page error.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import type { Page } from 'playwright-core';
import { engineHistory } from './engine-history-fixture.ts';
import { frames, openDocument, openStage } from './panels-fixture.ts';
import { useServedSite } from './site-server.ts';

const web = useServedSite();
const SIZES = [2000, 5000];
const docs = new Map(SIZES.map((n) => [n, engineHistory(n)]));

type Handle = { driftwork: { scene: {
  setK(k: number): void; setSpeed(f: number): void; playing(): boolean; toggle(): boolean; N: number;
  marksOf(): { beads: { x: number; y: number; rx: number; ry: number }[]; knots: { x: number; y: number }[] };
  core: { state: { k: number } };
} } };

/**
 * The current bead and the knots as the last frame drew them, against the open stage: what the panels, the
 * header and the footer leave of it.
 */
const onStage = async (page: Page) => page.evaluate(({ room }) => {
  const { scene } = (globalThis as unknown as Handle).driftwork;
  const stage = document.getElementById('stage')!.getBoundingClientRect();
  const inside = (p: { x: number; y: number }) => p.x + stage.left >= room.left && p.x + stage.left <= room.right
    && p.y + stage.top >= room.top && p.y + stage.top <= room.bottom;
  const { beads, knots } = scene.marksOf();
  const bead = beads[scene.core.state.k - 1];
  return { k: scene.core.state.k, bead, beadIn: bead !== undefined && inside(bead), knots: knots.length, knotsIn: knots.filter(inside).length };
}, { room: await openStage(page) });

const scene = (page: Page, run: string) => page.evaluate(run);

/** Labels the text layer draws over a few frames, as boxes in stage pixels, and the beads of the last frame. */
const labelsAndBeads = (page: Page) => page.evaluate(async () => {
  const ctx = (document.getElementById('tx') as HTMLCanvasElement).getContext('2d')!;
  const boxes: { text: string; left: number; right: number; top: number; bottom: number }[] = [];
  const fill = ctx.fillText;
  ctx.fillText = function (this: CanvasRenderingContext2D, text: string, x: number, y: number) {
    const m = this.measureText(text);
    if (!boxes.some((b) => b.text === text)) {
      boxes.push({ text, left: x - m.actualBoundingBoxLeft, right: x + m.actualBoundingBoxRight,
        top: y - m.actualBoundingBoxAscent, bottom: y + m.actualBoundingBoxDescent });
    }
    fill.call(this, text, x, y);
  };
  for (let i = 0; i < 3; i++) await new Promise((r) => requestAnimationFrame(r));
  ctx.fillText = fill;
  const { scene } = (globalThis as unknown as Handle).driftwork;
  return { boxes, beads: scene.marksOf().beads, k: scene.core.state.k };
});

/** No label touches a bead, rings included: any bead may wear one 3 px out, the newest one 5 px out. */
async function expectLabelsClear(page: Page, what: string): Promise<void> {
  const { boxes, beads, k } = await labelsAndBeads(page);
  assert.ok(boxes.length > 0, `${what}: labels are drawn`);
  for (const b of boxes) {
    const hit = beads.find((d, n) => {
      const ring = n === k - 1 ? 5 : 3;
      const rx = d.rx + ring;
      const ry = d.ry + ring;
      return d.x + rx > b.left && d.x - rx < b.right && d.y + ry > b.top && d.y - ry < b.bottom;
    });
    assert.equal(hit, undefined, `${what}: the label "${b.text}" at ${b.left.toFixed(0)}..${b.right.toFixed(0)} x `
      + `${b.top.toFixed(0)}..${b.bottom.toFixed(0)} lies on a bead at ${JSON.stringify(hit)}`);
  }
}

async function expectTogether(page: Page, what: string): Promise<void> {
  const seen = await onStage(page);
  assert.ok(seen.beadIn, `${what}: the bead of commit ${seen.k} at ${JSON.stringify(seen.bead)} is on the open stage`);
  assert.ok(seen.knots > 0 && seen.knotsIn >= seen.knots / 2, `${what}: ${seen.knotsIn} of ${seen.knots} knots on the open stage`);
}

for (const [n, width] of [[2000, 1440], [5000, 900]]) {
  {
    test(`${n} commits at ${width} px: the present and the orbits on the stage together`, async () => {
      const { ctx, page } = await openDocument(web.browser, web.served.url, docs.get(n)!, { width, height: 900, reducedMotion: false });
      const errors: string[] = [];
      page.on('pageerror', (e) => errors.push(e.message));
      const h = 'globalThis.driftwork.scene';
      await scene(page, `${h}.playing() && ${h}.toggle(); ${h}.setK(${h}.N);`);
      await frames(page, 12);
      await expectTogether(page, 'paused at the end');
      await expectLabelsClear(page, 'paused at the end');
      await scene(page, `${h}.setK(${Math.round(n * 0.55)});`);
      await frames(page, 12);
      await expectTogether(page, 'after a jump');
      await expectLabelsClear(page, 'after a jump');
      await scene(page, `${h}.setK(${Math.round(n / 5)}); ${h}.setSpeed(6); ${h}.playing() || ${h}.toggle();`);
      for (let i = 0; i < 3; i++) {
        await page.waitForTimeout(300);
        await expectTogether(page, `playing from a fifth, look ${i}`);
      }
      await scene(page, `${h}.playing() && ${h}.toggle();`);
      await page.waitForTimeout(1500);
      await expectTogether(page, 'paused after playing');
      // The Time tab hidden and shown again: the strip meets a width of 0 on the way.
      for (const tab of ['units', 'time', 'log', 'time']) await page.click(`#right [data-tab="${tab}"]`).catch(() => undefined);
      await frames(page, 5);
      assert.deepEqual(errors, [], 'no page error');
      await ctx.close();
    });
  }
}

