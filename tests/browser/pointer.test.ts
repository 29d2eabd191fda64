// Real pointer, wheel and touch events on the scene's stage in headless chromium: turning, panning, zooming,
// holding the nearer trail, pinning and unpinning, co-change partners, and opening and folding back a folder.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { build } from 'esbuild';
import type { Browser, Page } from 'playwright-core';
import { launchChromium } from '../../tools/site/browser.ts';
import { holdClock } from './hold-clock.ts';

const STAGE = { width: 800, height: 600 };
const PAGE = `<!doctype html><html><head><meta charset="utf-8"><style>
  :root { --canvas-ink: 37, 49, 58; --gold: #c9932e; }
  html, body { margin: 0; background: #f7f7f3; }
  #stage { position: absolute; left: 0; top: 0; width: ${STAGE.width}px; height: ${STAGE.height}px; }
  #stage canvas { position: absolute; left: 0; top: 0; pointer-events: none; }
</style></head><body><div id="stage"><canvas></canvas><canvas></canvas></div>
<script type="module" src="./fixture.js"></script></body></html>`;

let dir: string;
let server: Server;
let url: string;
let browser: Browser;

before(async () => {
  dir = mkdtempSync(join(tmpdir(), 'dw-pointer-'));
  await build({
    entryPoints: [join(import.meta.dirname, 'pointer-fixture.ts')], bundle: true, format: 'esm',
    outfile: join(dir, 'fixture.js'), logLevel: 'silent',
  });
  writeFileSync(join(dir, 'index.html'), PAGE);
  server = createServer((req, res) => {
    const file = (req.url ?? '/').startsWith('/fixture.js') ? 'fixture.js' : 'index.html';
    res.writeHead(200, { 'content-type': file.endsWith('.js') ? 'text/javascript' : 'text/html' });
    res.end(readFileSync(join(dir, file)));
  });
  await new Promise<void>((done) => server.listen(0, '127.0.0.1', done));
  url = `http://127.0.0.1:${(server.address() as { port: number }).port}/`;
  browser = await launchChromium();
});

after(async () => {
  await browser?.close();
  await new Promise((done) => server?.close(done));
  rmSync(dir, { recursive: true, force: true });
});

/**
 * A fresh page over the fixture; reduced motion keeps every trail where it is drawn. Its fake clock flows with
 * real time except while a click holds it.
 */
async function openScene(query = ''): Promise<Page> {
  const context = await browser.newContext({ viewport: { width: STAGE.width, height: 700 }, reducedMotion: 'reduce', hasTouch: true });
  const page = await context.newPage();
  const errors: string[] = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.clock.install();
  await page.goto(url + query);
  await page.waitForFunction(() => 'dw' in window);
  await frames(page, 3);
  assert.deepEqual(errors, []);
  return page;
}

/** Waits for n animation frames of the page (the helper lives in the fixture, outside the test's transpiler). */
const frames = (page: Page, n: number) => page.evaluate(`dw.frames(${n})`);

interface Held { unit: number; pinned: boolean; partners: { id: string; times: number }[] }
type Dw = { dw: { scene: { core: { camera: Record<string, number>; samples: Map<number, Float32Array>; state: { hoverSet: unknown } } } } };

/** The last hold report, or null (released or never held). */
const lastHold = (page: Page) => page.evaluate(() => {
  const holds = (window as unknown as { dw: { holds: (Held | null)[] } }).dw.holds;
  const last = holds.at(-1) ?? null;
  return last && { unit: last.unit, pinned: last.pinned, partners: last.partners };
});

const camera = (page: Page) => page.evaluate(() => ({ ...(window as unknown as Dw).dw.scene.core.camera }));

/** Trail samples of every drawn unit: (x, y, depth) triples in stage pixels. */
const trails = (page: Page) => page.evaluate(() =>
  [...(window as unknown as Dw).dw.scene.core.samples].map(([unit, s]) => ({ unit, s: [...s] })));

function segmentDistance2(px: number, py: number, s: number[], i: number): number {
  const [x0, y0, x1, y1] = [s[i], s[i + 1], s[i + 3], s[i + 4]];
  const len2 = (x1 - x0) ** 2 + (y1 - y0) ** 2;
  const t = len2 > 0 ? Math.min(1, Math.max(0, ((px - x0) * (x1 - x0) + (py - y0) * (y1 - y0)) / len2)) : 0;
  return (px - x0 - t * (x1 - x0)) ** 2 + (py - y0 - t * (y1 - y0)) ** 2;
}

/** Nearest segment of a trail to a point: squared distance and mean depth. */
function nearest(px: number, py: number, s: number[]) {
  let best = { d2: Infinity, depth: 0 };
  for (let i = 0; i + 5 < s.length; i += 3) {
    const d2 = segmentDistance2(px, py, s, i);
    if (d2 < best.d2) best = { d2, depth: (s[i + 2] + s[i + 5]) / 2 };
  }
  return best;
}

/** The point on the unit's trail farthest from every other trail; at least 16 px, beyond their reach. */
async function lonePointOn(page: Page, unit: number): Promise<{ x: number; y: number }> {
  const all = await trails(page);
  const own = all.find((t) => t.unit === unit)!.s;
  let best = { x: 0, y: 0, d2: 0 };
  for (let i = 0; i + 5 < own.length; i += 3) {
    for (let f = 0; f < 1; f += 0.25) {
      const x = own[i] + f * (own[i + 3] - own[i]);
      const y = own[i + 1] + f * (own[i + 4] - own[i + 1]);
      if (x < 20 || y < 20 || x > STAGE.width - 20 || y > STAGE.height - 20) continue;
      const d2 = Math.min(...all.filter((t) => t.unit !== unit).map((t) => nearest(x, y, t.s).d2));
      if (d2 > best.d2) best = { x, y, d2 };
    }
  }
  if (best.d2 <= 256) throw new Error(`no lone point on the trail of unit ${unit}`);
  return best;
}

/**
 * Points at the unit's lone point with the clock held: the trails the point was read from are the ones drawn
 * when the hold is checked, however long a loaded machine takes between the steps.
 */
async function holdTrail(page: Page, unit: number): Promise<{ x: number; y: number }> {
  await holdClock(page);
  await page.clock.runFor(50); // three frames of the held clock draw the trails at its time
  const at = await lonePointOn(page, unit);
  await page.mouse.move(at.x, at.y);
  await page.clock.runFor(50);
  assert.deepEqual(await lastHold(page).then((h) => h && [h.unit, h.pinned]), [unit, false]);
  await page.clock.resume();
  return at;
}

/**
 * Presses, drifts and releases with the clock held, so that on the event clock the press lasts only what pressed
 * runs the clock for while the button is down (a click must end within 600 ms).
 */
async function click(page: Page, x: number, y: number, drift = 2, pressed?: () => Promise<void>) {
  await page.mouse.move(x, y);
  await holdClock(page);
  await page.mouse.down();
  await pressed?.();
  await page.mouse.move(x + drift, y);
  await page.mouse.up();
  await page.clock.resume();
  await frames(page, 2);
}

test('a short drag is a click that pins the held trail; a long drag or a slow one is not', async () => {
  const page = await openScene();
  let at = await holdTrail(page, 0);
  await click(page, at.x, at.y, 12);
  assert.notEqual((await lastHold(page))?.pinned, true, 'a 12 px drag is no click');
  at = await holdTrail(page, 0);
  await click(page, at.x, at.y, 2, () => page.clock.runFor(650));
  assert.notEqual((await lastHold(page))?.pinned, true, 'a press of 650 ms is no click');
  at = await holdTrail(page, 0);
  const yaw = (await camera(page)).yaw;
  await click(page, at.x, at.y, 3, async () => {
    await page.clock.runFor(50); // three frames of the held clock
    assert.equal(await lastHold(page), null, 'the press releases the hold while it lasts');
  });
  assert.deepEqual(await lastHold(page).then((h) => h && [h.unit, h.pinned]), [0, true]);
  assert.ok(Math.abs((await camera(page)).yaw - (yaw + 0.018)) < 1e-9, 'the click still turned by its 3 px');
  await page.mouse.move(5, 5);
  await frames(page, 2);
  assert.deepEqual(await lastHold(page).then((h) => h && [h.unit, h.pinned]), [0, true], 'pinned stays held elsewhere');
  await page.context().close();
});

test('a click while pinned unpins, even on another trail, and a second click pins what is then held', async () => {
  const page = await openScene();
  const first = await holdTrail(page, 0);
  await click(page, first.x, first.y);
  const other = await lonePointOn(page, 3);
  await click(page, other.x, other.y);
  assert.deepEqual(await lastHold(page).then((h) => h && [h.unit, h.pinned]), [3, false]);
  await click(page, other.x, other.y);
  assert.deepEqual(await lastHold(page).then((h) => h && [h.unit, h.pinned]), [3, true]);
  await click(page, 5, 5);
  assert.equal(await lastHold(page), null, 'unpinned over empty stage: released');
  await page.context().close();
});

test('Shift or the secondary button pans instead of turning', async () => {
  const page = await openScene();
  const drag = async (button: 'left' | 'right', shift: boolean) => {
    if (shift) await page.keyboard.down('Shift');
    await page.mouse.move(100, 100);
    await page.mouse.down({ button });
    await page.mouse.move(130, 90);
    await page.mouse.up({ button });
    if (shift) await page.keyboard.up('Shift');
  };
  const before = await camera(page);
  await drag('left', true);
  await drag('right', false);
  const after = await camera(page);
  assert.deepEqual([after.tx - before.tx, after.ty - before.ty, after.yaw, after.pitch], [60, -20, before.yaw, before.pitch]);
  await drag('left', false);
  assert.ok(Math.abs((await camera(page)).yaw - 0.18) < 1e-9);
  const menu = await page.evaluate(() =>
    document.getElementById('stage')!.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true })));
  assert.equal(menu, false, 'the context menu is suppressed');
  const style = await page.evaluate(() => {
    const s = document.getElementById('stage')!.style;
    return [s.cursor, s.touchAction, s.userSelect];
  });
  assert.deepEqual(style, ['grab', 'none', 'none']);
  await page.context().close();
});

test('pitch stops at ±1.45 and the wheel zoom at 0.25 and 14, about the pointer', async () => {
  const page = await openScene();
  const drag = async (fromY: number, toY: number) => {
    await page.mouse.move(400, fromY);
    await page.mouse.down();
    await page.mouse.move(400, toY, { steps: 4 });
    await page.mouse.up();
  };
  await drag(590, 10);
  assert.equal((await camera(page)).pitch, 1.45);
  await drag(10, 590);
  assert.equal((await camera(page)).pitch, -1.45);

  const start = await camera(page);
  await page.mouse.move(600, 300);
  await page.mouse.wheel(0, -100);
  await frames(page, 1);
  const zoomed = await camera(page);
  const c = Math.exp(0.12);
  assert.ok(Math.abs(zoomed.dist - c) < 1e-9);
  assert.ok(Math.abs(zoomed.tx - (start.tx - (600 - 400 - start.tx) * (c - 1))) < 1e-6, 'the point under the pointer stays');
  for (let i = 0; i < 6; i++) await page.mouse.wheel(0, -1000);
  await frames(page, 1);
  assert.equal((await camera(page)).dist, 14);
  for (let i = 0; i < 6; i++) await page.mouse.wheel(0, 1000);
  await frames(page, 1);
  assert.equal((await camera(page)).dist, 0.25);
  await page.context().close();
});

test('two fingers pinch-zoom within the limits; a third finger stops the gesture', async () => {
  const page = await openScene();
  const cdp = await page.context().newCDPSession(page);
  const touch = (type: 'touchStart' | 'touchMove' | 'touchEnd', points: [number, number][]) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y], id) => ({ x, y, id })),
  });
  const dist = async () => (await frames(page, 1), (await camera(page)).dist);
  await touch('touchStart', [[350, 300]]);
  await touch('touchStart', [[350, 300], [450, 300]]);
  await touch('touchMove', [[350, 300], [550, 300]]);
  assert.ok(Math.abs((await dist()) - 2) < 1e-9, 'twice the finger distance, twice the zoom');
  await touch('touchMove', [[0, 300], [799, 300]]);
  await touch('touchMove', [[399, 300], [401, 300]]);
  assert.equal(await dist(), 0.25);
  await touch('touchMove', [[0, 300], [799, 300]]);
  assert.equal(await dist(), 14);
  await touch('touchStart', [[0, 300], [799, 300], [600, 500]]);
  const still = await camera(page);
  await touch('touchMove', [[100, 100], [700, 600], [600, 400]]);
  await frames(page, 1);
  assert.deepEqual(await camera(page), still);
  await touch('touchEnd', []);
  await page.context().close();
});

test('of two trails crossing under the pointer, as near on the stage, the nearer to the viewer is held', async () => {
  const page = await openScene();
  await page.evaluate(() => {
    const cam = (window as unknown as Dw).dw.scene.core.camera;
    cam.pitch = 0.05; // nearly edge-on, so the front and back halves of the orbits overlap on the stage
  });
  // Held, as in holdTrail: the crossing is read from the trails drawn when the hold is checked.
  await holdClock(page);
  await page.clock.runFor(50);
  const all = await trails(page);
  let found: { x: number; y: number; nearer: number } | null = null;
  for (let y = 20; y < STAGE.height - 20 && !found; y += 3) {
    for (let x = 20; x < STAGE.width - 20 && !found; x += 3) {
      const hits = all.map((t) => ({ unit: t.unit, ...nearest(x, y, t.s) })).filter((h) => h.d2 <= 100);
      const others = all.filter((t) => !hits.some((h) => h.unit === t.unit)).every((t) => nearest(x, y, t.s).d2 > 400);
      const tied = hits.length === 2 && Math.abs(Math.sqrt(hits[0].d2) - Math.sqrt(hits[1].d2)) < 2;
      if (tied && others && Math.abs(hits[0].depth - hits[1].depth) > 10) {
        found = { x, y, nearer: hits[0].depth < hits[1].depth ? hits[0].unit : hits[1].unit };
      }
    }
  }
  assert.ok(found, 'the fixture has a spot where two trails cross');
  await page.mouse.move(found.x, found.y);
  await page.clock.runFor(50);
  assert.equal((await lastHold(page))?.unit, found.nearer);
  await page.context().close();
});

test('partners: the held unit\'s co-changed units by count, none for a unit that shares no commit, none of a hidden area', async () => {
  const page = await openScene();
  const at = await holdTrail(page, 0);
  await click(page, at.x, at.y);
  const ids = (h: Held | null) => h?.partners.map((p) => [p.id, p.times]);
  assert.deepEqual(ids(await lastHold(page)), [['src/b.rs', 2], ['src/c.rs', 1], ['tests/t.rs', 1], ['src/d.rs', 1]]);
  await page.evaluate(() => (window as unknown as { dw: { scene: { setHidden(a: string[]): void } } }).dw.scene.setHidden(['tests']));
  await frames(page, 2);
  assert.deepEqual(ids(await lastHold(page)), [['src/b.rs', 2], ['src/c.rs', 1], ['src/d.rs', 1]]);
  await page.screenshot({ path: join(dir, 'partners.png') });
  if (process.env.DW_SHOTS) writeFileSync(join(process.env.DW_SHOTS, 'pointer-partners.png'), readFileSync(join(dir, 'partners.png')));

  await click(page, 5, 5);
  const lonely = await holdTrail(page, 4);
  await click(page, lonely.x, lonely.y);
  assert.deepEqual(await lastHold(page).then((h) => h && [h.unit, h.pinned, h.partners]), [4, true, []]);
  await page.context().close();
});

test('hiding the pinned unit\'s area unpins it', async () => {
  const page = await openScene();
  const at = await holdTrail(page, 0);
  await click(page, at.x, at.y);
  await page.mouse.move(400, 650);
  await frames(page, 2);
  assert.deepEqual(await lastHold(page).then((h) => h && [h.unit, h.pinned]), [0, true]);
  const setHidden = (areas: string[]) => page.evaluate((a) =>
    (window as unknown as { dw: { scene: { setHidden(a: string[]): void } } }).dw.scene.setHidden(a), areas);
  await setHidden(['core']);
  await frames(page, 2);
  assert.equal(await lastHold(page), null);
  await setHidden([]);
  await frames(page, 2);
  assert.equal(await lastHold(page), null, 'showing the area again does not pin it again');
  await page.context().close();
});

test('a folder orbit opens while the scene runs: children come out of it, pulse gold, are in focus, and fold back', async () => {
  const page = await openScene('?doc=many');
  const state = () => page.evaluate(() => {
    const { scene, folds } = (window as unknown as {
      dw: {
        scene: { core: { units: { id: string }[]; orbits: Map<number, { theta: number; pulse: number; pulseColor: number[] | null }>; state: { hoverSet: { units: Set<number> } | null } } };
        folds: { folding: { orbits: { id: string; folder: string | null }[] } };
      };
    }).dw;
    const orbits = [...scene.core.orbits].map(([u, o]) => ({ id: scene.core.units[u].id, theta: o.theta, pulse: o.pulse, gold: o.pulseColor?.join() }));
    return { ids: scene.core.units.map((u) => u.id), orbits, focus: scene.core.state.hoverSet?.units.size ?? 0, folding: folds.folding.orbits };
  });
  const folded = await state();
  assert.equal(folded.ids.length, 100);
  const folder = folded.folding.findIndex((o) => o.id === 'src/m4/');
  assert.ok(folder >= 0, folded.ids.slice(-3).join());
  const folderTheta = folded.orbits.find((o) => o.id === 'src/m4/')!.theta;

  // Held, no frame decays the pulses between the opening and the reading, however loaded the machine is.
  await holdClock(page);
  await page.evaluate((orbit) => {
    const { folds, scene } = (window as unknown as { dw: { folds: { open(o: number, s: unknown): boolean }; scene: unknown } }).dw;
    folds.open(orbit, scene);
  }, folder);
  const opened = await state();
  const children = opened.orbits.filter((o) => o.id.startsWith('src/m4/'));
  assert.equal(opened.ids.length, 125);
  assert.equal(children.length, 26);
  for (const child of children) {
    assert.ok(Math.abs(child.theta - folderTheta) <= 0.125 + 1e-9, 'a child starts where its folder was');
    assert.ok(child.pulse > 0.9);
    assert.equal(child.gold, '201,147,46');
  }
  assert.equal(opened.focus, 26);
  await page.clock.runFor(2900);
  assert.equal((await state()).focus, 26, 'still in focus at 2.9 s');
  await page.clock.runFor(200);
  assert.equal((await state()).focus, 0, 'out of focus after 3 s');

  await page.evaluate(() => {
    const { folds, scene } = (window as unknown as { dw: { folds: { foldBack(s: unknown): void }; scene: unknown } }).dw;
    folds.foldBack(scene);
  });
  assert.deepEqual((await state()).ids, folded.ids);
  await page.context().close();
});
