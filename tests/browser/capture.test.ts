// Recording and export in chromium: the file's name, type and declared frame rate, the legend on the composed frames,
// and an export with exactly one frame per 1/60 s of scene time.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { BufferSource, Input, ALL_FORMATS } from 'mediabunny';
import type { Page } from 'playwright-core';
import { makeDocument, type CommitInput } from '../../data/document/make-document.ts';
import type { ChangeEntry } from '../../data/document/types.ts';
import { frames, openDocument, slide, smallDocument } from './panels-fixture.ts';
import { ROOT, useServedSite } from './site-server.ts';
import { probeVideo, rateOf } from './video-probe.ts';

const web = useServedSite();
const SHOTS = join(ROOT, 'build/screenshots');

const recTitle = (page: Page) => page.waitForFunction(() => document.getElementById('rec')!.title !== '');

/** Pixels of text (ink or ink-2 in the light theme) inside a box of the recording canvas, in page pixels. */
/** Negative x and y count from the right and bottom edges. */
const inkIn = (page: Page, box: [number, number, number, number]) => page.evaluate(([bx, by, w, h]) => {
  const canvas = [...document.querySelectorAll('canvas[aria-hidden]')].at(-1) as HTMLCanvasElement;
  const cv = document.getElementById('cv')!;
  const r = canvas.width / parseFloat(cv.style.width);
  const x = bx < 0 ? parseFloat(cv.style.width) + bx : bx;
  const y = by < 0 ? parseFloat(cv.style.height) + by : by;
  const data = canvas.getContext('2d')!.getImageData(x * r, y * r, w * r, h * r).data;
  let dark = 0;
  for (let i = 0; i < data.length; i += 4) if (data[i] + data[i + 1] + data[i + 2] < 420) dark += 1;
  return dark;
}, box);

async function framesOf(file: Buffer): Promise<{ packets: number; seconds: number; width: number }> {
  const input = new Input({ source: new BufferSource(file), formats: ALL_FORMATS });
  const track = (await input.getPrimaryVideoTrack())!;
  const stats = await track.computePacketStats();
  return { packets: stats.packetCount, seconds: await input.computeDuration(), width: track.displayWidth };
}

test('a short recording downloads as driftwork-{slug} with the legend drawn on its frames', async () => {
  const { ctx, page } = await openDocument(web.browser, web.served.url, smallDocument(), { width: 1440, height: 900, shut: true });
  await recTitle(page);
  const title = await page.getAttribute('#rec', 'title');
  const ext = /\.(mp4|webm) file/.exec(title ?? '')?.[1];
  assert.ok(ext, title ?? '');
  await page.click('#rec');
  await page.waitForFunction(() => document.querySelector('canvas[aria-hidden]') !== null);
  // The composer draws a frame with its legend on the next animation frames after the take starts.
  for (let i = 0; i < 300 && (await inkIn(page, [24, 24, 120, 40])) <= 40; i++) await frames(page, 1);
  const shot = await page.evaluate(() => ([...document.querySelectorAll('canvas[aria-hidden]')].at(-1) as HTMLCanvasElement).toDataURL('image/png'));
  mkdirSync(SHOTS, { recursive: true });
  writeFileSync(join(SHOTS, 'recording-frame.png'), Buffer.from(shot.split(',')[1], 'base64'));
  // Title block top left, key block bottom right: text where the scene itself has none.
  assert.ok(await inkIn(page, [24, 24, 120, 40]) > 40, 'the repository and its window are written top left');
  assert.ok(await inkIn(page, [-24 - 300, -24 - 62, 300, 64]) > 40, 'the key to the channels bottom right');
  // A second of recording, by the take's own clock, so the file holds frames.
  await page.waitForFunction(() => document.getElementById('reclabel')!.textContent === '0:01');
  const downloading = page.waitForEvent('download');
  await page.click('#rec');
  const download = await downloading;
  assert.equal(download.suggestedFilename(), `driftwork-small.${ext}`);
  const path = (await download.path())!;
  const file = readFileSync(path);
  assert.ok(file.length > 1000, `${file.length} bytes`);
  const seen = await framesOf(file);
  assert.ok(seen.packets > 0 && seen.width > 0, JSON.stringify(seen));
  await page.waitForFunction(() => document.getElementById('statusline')!.textContent!.startsWith('Saved '));
  const status = await page.evaluate(() => ({ text: document.getElementById('statusline')!.textContent, shout: document.getElementById('statusline')!.className }));
  assert.match(status.text!, new RegExp(`^Saved driftwork-small\\.${ext} · video/${ext} · \\d+\\.\\d s · \\d+\\.\\d MB$`));
  // The file declares the rate its frames hold and plays as long as the take the status line reports, by the
  // take's own clock: however few frames a loaded machine draws, rate, count and length agree.
  const probed = probeVideo(path);
  const take = Number(/ · (\d+\.\d) s · /.exec(status.text!)![1]);
  assert.equal(probed.rate, probed.average, JSON.stringify(probed));
  assert.ok(rateOf(probed.rate) > 0 && rateOf(probed.rate) <= 60, JSON.stringify(probed));
  assert.ok(Math.abs(probed.frames / rateOf(probed.rate) - probed.seconds) < 0.01, JSON.stringify(probed));
  assert.ok(Math.abs(probed.seconds - take) <= 0.06, `${JSON.stringify(probed)} for a take of ${take} s`);
  assert.equal(status.shout, 'shout');
  assert.equal(await page.textContent('#reclabel'), 'Record');
  await ctx.close();
});

type Dw = { driftwork: { scene: {
  setK(k: number): void; toggle(): boolean; core: { state: { k: number; playing: boolean }; camera: object };
} } };

/** Clicks Export and starts it from the panel that asks first, at the speed given or the one preset. */
async function startExport(page: Page, speed?: number): Promise<string> {
  await page.click('#export');
  await page.waitForSelector('#exportask:not([hidden])');
  if (speed !== undefined) await page.selectOption('#exportask select', String(speed));
  const plan = (await page.textContent('#exportask .plan'))!;
  await page.click('#exportask button.primary');
  return plan;
}

test('the export asks first, with its length and size at the chosen speed, and nothing moves the scene while it runs', async () => {
  const { ctx, page } = await openDocument(web.browser, web.served.url, smallDocument(), { width: 1200, height: 700, shut: true });
  await recTitle(page);
  await page.click('#export');
  await page.waitForSelector('#exportask:not([hidden])');
  assert.equal(await page.$eval('#exportask select', (s) => (s as HTMLSelectElement).value), '1', 'the playback speed is preset');
  const plans: string[] = [];
  for (const speed of ['1', '48']) {
    await page.selectOption('#exportask select', speed);
    plans.push((await page.textContent('#exportask .plan'))!);
  }
  assert.notEqual(plans[0], plans[1]);
  for (const plan of plans) assert.match(plan, /^A video of about \d+ (s|min \d+ s) and up to about \d+ MB\.$/);
  await page.click('#exportask button:not(.primary)');
  assert.equal(await page.isHidden('#exportask'), true, 'Cancel closes the question and starts nothing');
  assert.equal(await page.textContent('#export'), 'Export');
  // At 1× the export outlasts the test's tries; at 48× it could end before them.
  await startExport(page, 1);
  await page.waitForFunction(() => document.getElementById('statusline')!.textContent!.startsWith('Exporting'));
  const k0 = await page.evaluate(() => (globalThis as unknown as Dw).driftwork.scene.core.state.k);
  await page.evaluate(() => { const { scene } = (globalThis as unknown as Dw).driftwork; scene.setK(0); scene.toggle(); scene.setK(0); });
  await page.keyboard.press('Home');
  const k1 = await page.evaluate(() => (globalThis as unknown as Dw).driftwork.scene.core.state.k);
  assert.ok(k1 >= k0, `the cursor, playback and keys leave the export alone (${k0} then ${k1})`);
  assert.equal(await page.$eval('#play', (b) => getComputedStyle(b.parentElement!).pointerEvents), 'none', 'the transport rests');
  // A drag to turn and a wheel to zoom over the stage leave the export's camera where it was.
  const camera = () => page.evaluate(() => ({ ...(globalThis as unknown as Dw).driftwork.scene.core.camera }));
  const before = await camera();
  const box = (await page.locator('#stage').boundingBox())!;
  const at = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  await page.mouse.move(at.x, at.y);
  await page.mouse.down();
  await page.mouse.move(at.x + 160, at.y + 90, { steps: 6 });
  await page.mouse.up();
  await page.mouse.wheel(0, -600);
  await frames(page, 3);
  assert.deepEqual(await camera(), before, 'drag and wheel leave the camera alone');
  assert.match((await page.textContent('#statusline'))!, /^Exporting/, 'and the export was still running');
  await page.click('#export');
  await page.waitForFunction(() => document.getElementById('statusline')!.textContent === 'Export cancelled.');
  await ctx.close();
});

test('the export writes one frame per 1/60 s of scene time and leaves the scene where it was', async () => {
  const units = [{ id: 'src/a.rs', area: 'core' }, { id: 'docs/b.md', area: 'docs' }];
  const inputs: CommitInput[] = Array.from({ length: 4 }, (_, n) => ({ changes: [[n % 2, 5 + n, 1, 10 + n] as ChangeEntry] }));
  const doc = makeDocument(units, inputs, { repo: 'example/tiny' });
  const { ctx, page } = await openDocument(web.browser, web.served.url, doc, { width: 960, height: 600, shut: true });
  await recTitle(page);
  assert.equal(await page.isHidden('#export'), false, 'chromium encodes, so the export is offered');
  await page.click('#play');
  await page.evaluate(() => (globalThis as unknown as { driftwork: { scene: { setK(k: number): void } } }).driftwork.scene.setK(2));
  // At speed 5 a commit lasts 280 ms: the 17th frame of 1/60 s passes it. Four commits and a second's hold.
  await slide(page, 'speed', 5);
  const downloading = page.waitForEvent('download');
  const plan = await startExport(page);
  assert.equal(plan, 'A video of about 2 s and up to about 3 MB.', '128 frames at 12 Mbit/s');
  assert.equal(await page.textContent('#export'), 'Cancel export');
  const download = await downloading;
  const path = (await download.path())!;
  const seen = await framesOf(readFileSync(path));
  await page.waitForFunction(() => document.getElementById('statusline')!.textContent!.startsWith('Saved '));
  const said = await page.textContent('#statusline');
  assert.equal(seen.packets, 17 * 4 + 60, `${said}; ${JSON.stringify(seen)}`);
  assert.ok(Math.abs(seen.seconds - (17 * 4 + 60) / 60) < 0.02, `${seen.seconds} s`);
  const probed = probeVideo(path);
  assert.deepEqual({ ...probed, seconds: probed.seconds.toFixed(2) }, { rate: '60/1', average: '60/1', frames: 128, seconds: '2.13' });
  assert.match(download.suggestedFilename(), /^driftwork-tiny\.(mp4|webm)$/);
  const after = await page.evaluate(() => (globalThis as unknown as { driftwork: { scene: { core: { state: { k: number; playing: boolean } } } } }).driftwork.scene.core.state);
  assert.equal(after.k, 2);
  assert.equal(after.playing, false);
  assert.equal(await page.textContent('#export'), 'Export');
  await ctx.close();
});

test('an export can be cancelled', async () => {
  const { ctx, page } = await openDocument(web.browser, web.served.url, smallDocument(), { width: 800, height: 600, shut: true });
  await recTitle(page);
  await startExport(page);
  await page.waitForFunction(() => document.getElementById('statusline')!.textContent!.startsWith('Exporting'));
  await page.click('#export');
  await page.waitForFunction(() => document.getElementById('statusline')!.textContent === 'Export cancelled.');
  assert.equal(await page.textContent('#export'), 'Export');
  assert.equal(await page.isDisabled('#rec'), false);
  await ctx.close();
});
