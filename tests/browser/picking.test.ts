// Pointing at a knot among a hundred orbits holds that knot's trail, on a real engine document: the page's own
// knots and trail samples choose the tries, each a spot where several trails pass within reach and the one
// nearest the viewer is another, so letting depth alone decide among all of them would hold the wrong trail.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import type { Page } from 'playwright-core';
import { engineHistory } from './engine-history-fixture.ts';
import { cardHidden, frames, nearest, openDocument, openStage, sceneState, trails, trailsGrown } from './panels-fixture.ts';
import { useServedSite } from './site-server.ts';

const web = useServedSite();
const doc = engineHistory(2000);

/** 15 px: the reach within which a trail is a candidate. */
const REACH = 15;
/** A rival this near on the stage and nearer the viewer rightly wins; such a knot is no fair try. */
const TIE = 3;
const TRIES = 6;

interface Candidate { unit: number; d: number; depth: number }
interface Try { unit: number; x: number; y: number; candidates: Candidate[]; byDepth: number }

const knots = (page: Page) => page.evaluate(() => (globalThis as unknown as {
  driftwork: { scene: { marksOf(): { knots: { i: number; x: number; y: number }[] } } } }).driftwork.scene.marksOf().knots);

/**
 * Knots on the open stage where at least three trails are within reach and depth alone would pick another
 * trail, while no rival as near on the stage is nearer the viewer; spread out, at most `TRIES`.
 */
async function crowdedKnots(page: Page): Promise<Try[]> {
  const all = await trails(page);
  const room = await openStage(page);
  const tries: Try[] = [];
  for (const knot of await knots(page)) {
    if (knot.x < room.left + 30 || knot.x > room.right - 30 || knot.y < room.top + 30 || knot.y > room.bottom - 30) continue;
    const candidates = all.map((t) => {
      const { d2, depth } = nearest(knot.x, knot.y, t.s);
      return { unit: t.unit, d: Math.sqrt(d2), depth };
    }).filter((c) => c.d <= REACH);
    const own = candidates.find((c) => c.unit === knot.i);
    if (!own || candidates.length < 3) continue;
    const byDepth = candidates.reduce((a, b) => (b.depth < a.depth ? b : a)).unit;
    const tied = candidates.some((c) => c.unit !== knot.i && c.d <= own.d + TIE && c.depth <= own.depth);
    const apart = tries.every((t) => Math.hypot(t.x - knot.x, t.y - knot.y) > 40);
    if (byDepth !== knot.i && !tied && apart) tries.push({ unit: knot.i, x: knot.x, y: knot.y, candidates, byDepth });
  }
  return tries.slice(0, TRIES);
}

/** Where the reader looks: the stage's width, the cursor as a share of the history, a sideways drag that turns the scene. */
const VIEWS = [
  { width: 1440, at: 1, drag: 0 },
  { width: 900, at: 0.55, drag: 200 },
];

for (const { width, at, drag } of VIEWS) {
  test(`at ${width} px, a knot among a hundred orbits holds its own trail, not the nearest to the viewer in reach`, async () => {
    const { ctx, page } = await openDocument(web.browser, web.served.url, doc, { width, height: 900 });
    await page.evaluate((share) => {
      const { scene } = (globalThis as unknown as { driftwork: { scene: {
        playing(): boolean; toggle(): boolean; setK(k: number): void; N: number } } }).driftwork;
      if (scene.playing()) scene.toggle();
      scene.setK(Math.round(scene.N * share));
    }, at);
    const away = await openStage(page);
    if (drag) {
      const y = (away.top + away.bottom) / 2;
      await page.mouse.move(away.left + 40, y);
      await page.mouse.down();
      await page.mouse.move(away.left + 40 + drag, y, { steps: 8 });
      await page.mouse.up();
      const yaw = await page.evaluate(() => (globalThis as unknown as {
        driftwork: { scene: { core: { camera: { yaw: number } } } } }).driftwork.scene.core.camera.yaw);
      assert.ok(Math.abs(yaw) > 1, `the drag turned the scene (yaw ${yaw})`);
    }
    await trailsGrown(page);
    await frames(page, 6);
    assert.ok((await knots(page)).length >= 90, 'a hundred orbits are drawn');
    const tries = await crowdedKnots(page);
    assert.ok(tries.length >= 4, `crowded knots where depth alone picks another trail: ${tries.length}`);
    const stage = await page.evaluate(() => document.getElementById('stage')!.getBoundingClientRect().toJSON() as DOMRect);
    const held: (number | null)[] = [];
    for (const t of tries) {
      // From off the stage in one move: the hold is resolved where the pointer rests, not on the way there.
      await page.mouse.move(away.left + 5, away.top - 10);
      await cardHidden(page);
      await page.mouse.move(stage.left + t.x, stage.top + t.y);
      await frames(page, 2);
      held.push((await sceneState(page)).held);
    }
    const table = tries.map((t) => `knot of ${t.unit} at (${t.x.toFixed(0)}, ${t.y.toFixed(0)}): depth alone picks ${t.byDepth} of `
      + t.candidates.map((c) => `${c.unit} at ${c.d.toFixed(1)} px`).join(', '));
    assert.deepEqual(held, tries.map((t) => t.unit), `held trail per try:\n${table.join('\n')}`);
    await ctx.close();
  });
}
