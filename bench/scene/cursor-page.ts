// Cursor moves in the real page: median and 95th-percentile time of one move (the scene's cursor, the page's
// whole fan-out: lists, strip, now-card, readout markers, footer, and the style and layout work it leaves, forced
// before the clock stops) with each tab of the right panel on show and the Read panel open, at 5,000 and 60,000
// commits and 100 orbits. Run with the scene benchmark.
import { openDocument } from '../../tests/browser/panels-fixture.ts';
import { buildTempSite, serveSite } from '../../tests/browser/site-server.ts';
import { launchChromium } from '../../tools/site/browser.ts';
import { generateDocument } from './generate-document.ts';

const TABS = ['time', 'process', 'code', 'files', 'log'];
const SIZES = (process.env.DW_BENCH_SIZES ?? '5000,60000').split(',').map(Number);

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
      // The layout the move leaves is part of its cost: force it before the clock stops.
      void document.documentElement.getBoundingClientRect();
      void document.getElementById('right')?.scrollHeight;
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
    console.log('\ncursor moves in the page, Read panel open; ms of script and layout per move');
    console.log('commits  files  orbits  right tab  step median  step p95  jump median  jump p95');
    for (const [commits, files] of SIZES.flatMap((n) => [[n, 100], [n, 400]])) {
      const doc = generateDocument(commits, files);
      for (const tab of TABS) {
        const { ctx, page } = await openDocument(browser, served.url, doc, { width: 1440 });
        await page.click(`#right [data-tab="${tab}"]`);
        const orbits = await page.evaluate(() => (globalThis as unknown as { driftwork: { scene: { core: { units: unknown[] } } } }).driftwork.scene.core.units.length);
        const from = Math.round(commits * 0.6);
        const steps = await page.evaluate(timeMoves, Array.from({ length: 80 }, (_, i) => from + i));
        const jumps = await page.evaluate(timeMoves, Array.from({ length: 40 }, (_, i) => 200 + ((i * 1777 * (commits / 5000)) % (commits - 200))));
        const s = steps.slice(10);
        const row = [commits, files, orbits, tab, quantile(s, 0.5), quantile(s, 0.95), quantile(jumps, 0.5), quantile(jumps, 0.95)];
        console.log(row.map((v, i) => (typeof v === 'number' && i > 2 ? v.toFixed(2) : String(v)).padStart([7, 6, 7, 10, 12, 9, 12, 9][i])).join(' '));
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
