// Cursor moves in the real page: median and 95th-percentile script time of one move (the scene's cursor and
// the page's whole fan-out: lists, strip, now-card, readout markers, footer) with each tab of the right panel
// on show and the Read panel open, at 5,000 commits and 100 orbits. Run with the scene benchmark.
import { openDocument } from '../../tests/browser/panels-fixture.ts';
import { buildTempSite, serveSite } from '../../tests/browser/site-server.ts';
import { launchChromium } from '../../tools/site/browser.ts';
import { generateDocument } from './generate-document.ts';

const TABS = ['time', 'process', 'code', 'files', 'log'];
const COMMITS = 5000;

const quantile = (xs: number[], q: number) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * s.length))];
};

/** In the page: one move per animation frame, so that every move meets a laid-out page as a user's would. */
function timeMoves(plan: number[]): Promise<number[]> {
  type Handle = { driftwork: { scene: { setK(k: number): void; playing(): boolean; toggle(): boolean } } };
  const { scene } = (globalThis as unknown as Handle).driftwork;
  if (scene.playing()) scene.toggle();
  const out: number[] = [];
  return new Promise((done) => {
    const next = (i: number) => {
      if (i === plan.length) return done(out);
      const t0 = performance.now();
      scene.setK(plan[i]);
      out.push(performance.now() - t0);
      requestAnimationFrame(() => next(i + 1));
    };
    requestAnimationFrame(() => next(0));
  });
}

export async function benchCursorPage(): Promise<void> {
  const site = await buildTempSite();
  const served = await serveSite(site);
  const browser = await launchChromium();
  try {
    console.log('\ncursor moves in the page, 5,000 commits, Read panel open; ms of script per move');
    console.log('files  orbits  right tab  step median  step p95  jump median  jump p95');
    for (const files of [100, 400]) {
      const doc = generateDocument(COMMITS, files);
      for (const tab of TABS) {
        const { ctx, page } = await openDocument(browser, served.url, doc, { width: 1440 });
        await page.click(`#right [data-tab="${tab}"]`);
        const orbits = await page.evaluate(() => (globalThis as unknown as { driftwork: { scene: { core: { units: unknown[] } } } }).driftwork.scene.core.units.length);
        const steps = await page.evaluate(timeMoves, Array.from({ length: 80 }, (_, i) => 3000 + i));
        const jumps = await page.evaluate(timeMoves, Array.from({ length: 40 }, (_, i) => 200 + ((i * 1777) % (COMMITS - 200))));
        const s = steps.slice(10);
        const row = [files, orbits, tab, quantile(s, 0.5), quantile(s, 0.95), quantile(jumps, 0.5), quantile(jumps, 0.95)];
        console.log(row.map((v, i) => (typeof v === 'number' && i > 1 ? v.toFixed(2) : String(v)).padStart([5, 7, 10, 12, 9, 12, 9][i])).join(' '));
        await ctx.close();
      }
    }
  } finally {
    await browser.close();
    await served.close();
    site.remove();
  }
}

if (import.meta.url === `file://${process.argv[1]}`) await benchCursorPage();
