// Renders the link-preview image assets/share.png (2400 × 1260) from the scene itself: the start page played
// to its last commit in headless chromium, with the page frame hidden. Run: node --import tsx tools/render-share.ts
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { launchChromium } from './site/browser.ts';
import { buildSite } from './site/build.ts';
import { serveSite } from './site/serve.ts';

const ROOT = resolve(import.meta.dirname, '..');
const OUT = join(ROOT, 'assets/share.png');
const WIDTH = 1200;
const HEIGHT = 630;
const SCALE = 2;

const tmp = mkdtempSync(join(tmpdir(), 'dw-share-'));
try {
  await buildSite({ root: ROOT, out: join(tmp, 'site'), csp: join(tmp, 'csp.json'), resources: join(tmp, 'res'), version: 'share' });
  const served = await serveSite({ dir: join(tmp, 'site'), csp: JSON.parse(readFileSync(join(tmp, 'csp.json'), 'utf8')) });
  const browser = await launchChromium();
  try {
    const ctx = await browser.newContext({ viewport: { width: WIDTH, height: HEIGHT }, deviceScaleFactor: SCALE, colorScheme: 'light' });
    await ctx.addInitScript(() => localStorage.setItem('dw-intro-seen', '1'));
    const page = await ctx.newPage();
    await page.goto(served.url);
    await page.addStyleTag({ content: 'header, .panel, footer, #orbit-note, #held, #dropzone { display: none !important; }' });
    await page.waitForFunction(() => (globalThis as { driftwork?: unknown }).driftwork !== undefined);
    await page.evaluate(() => (globalThis as unknown as { driftwork: { scene: { setSpeed(f: number): void } } }).driftwork.scene.setSpeed(6));
    await page.waitForFunction(() => !(globalThis as unknown as { driftwork: { scene: { playing(): boolean } } }).driftwork.scene.playing(),
      undefined, { timeout: 120_000, polling: 250 });
    await page.evaluate(() => (globalThis as unknown as { driftwork: { scene: { zoom(f: number): void } } }).driftwork.scene.zoom(1.25));
    // Let the last commit's pulse and the zoom settle.
    await page.waitForTimeout(1500);
    writeFileSync(OUT, await page.screenshot({ type: 'png' }));
    await served.close();
  } finally {
    await browser.close();
  }
  const png = readFileSync(OUT);
  console.log(`render-share: ${png.readUInt32BE(16)} × ${png.readUInt32BE(20)} in assets/share.png`);
} finally {
  rmSync(tmp, { recursive: true, force: true });
}
