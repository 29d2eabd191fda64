// Export benchmark: the whole history of a document exported frame-exact in chromium, against its play time.
//   node --import tsx bench/capture/run.ts [--doc path/to/document.json | --commits 172] [--width 1280 --height 800] [--speed 1]
import { readFileSync } from 'node:fs';
import { parseArgs } from 'node:util';
import { launchChromium } from '../../tools/site/browser.ts';
import { openDocument } from '../../tests/browser/panels-fixture.ts';
import { buildTempSite, serveSite } from '../../tests/browser/site-server.ts';
import { generateDocument } from '../scene/generate-document.ts';
import type { MeasurementDocument } from '../../data/document/types.ts';

const { values } = parseArgs({
  options: {
    doc: { type: 'string' }, width: { type: 'string', default: '1280' }, height: { type: 'string', default: '800' },
    speed: { type: 'string', default: '1' }, commits: { type: 'string', default: '172' },
  },
});
const doc: MeasurementDocument = values.doc ? JSON.parse(readFileSync(values.doc, 'utf8')) : generateDocument(Number(values.commits));
const speed = Number(values.speed);
const site = await buildTempSite();
const served = await serveSite(site);
const browser = await launchChromium();
try {
  const { page } = await openDocument(browser, served.url, doc, {
    width: Number(values.width), height: Number(values.height), shut: true, reducedMotion: false,
  });
  await page.waitForFunction(() => document.getElementById('rec')!.title !== '', undefined, { timeout: 60_000 });
  await page.evaluate((v) => {
    const input = document.getElementById('speed') as HTMLInputElement;
    input.value = String(v);
    input.dispatchEvent(new Event('input', { bubbles: true }));
  }, speed);
  const downloading = page.waitForEvent('download', { timeout: 3_600_000 });
  const started = performance.now();
  await page.click('#export');
  await page.click('#exportask button.primary');
  const download = await downloading;
  const seconds = (performance.now() - started) / 1000;
  const bytes = readFileSync((await download.path())!).length;
  await page.waitForFunction(() => document.getElementById('statusline')!.textContent!.startsWith('Saved '));
  const status = await page.textContent('#statusline');
  const video = Number(/· ([\d.]+) s ·/.exec(status ?? '')?.[1]);
  console.log(`document      ${doc.repo}, ${doc.commits.length} commits, ${values.width} × ${values.height} page pixels, speed ${speed}`);
  console.log(`video         ${video.toFixed(1)} s of scene time (${Math.round(video * 60)} frames), ${(bytes / 1_048_576).toFixed(1)} MB`);
  const spent = await page.evaluate(() => (globalThis as unknown as { driftworkExport: Record<string, number> }).driftworkExport);
  const per = (ms: number) => (ms / (video * 60)).toFixed(2);
  console.log(`per frame     scene ${per(spent.scene)} ms · compose ${per(spent.compose)} ms · encode ${per(spent.encode)} ms`);
  console.log(`export took   ${seconds.toFixed(1)} s: ${(video / seconds).toFixed(2)} × play time, ${((video * 60) / seconds).toFixed(0)} frames/s`);
} finally {
  await browser.close();
  await served.close();
  site.remove();
}
