// Cursor moves in the real page in chromium, with each tab of the right panel on show and the Read panel open,
// at 5,000 and 60,000 commits, 100 files and 400 files folded into 100 orbits. Run with the scene benchmark.
import os from 'node:os';
import { openDocument } from '../../tests/browser/panels-fixture.ts';
import { buildTempSite, serveSite } from '../../tests/browser/site-server.ts';
import { launchChromium } from '../../tools/site/browser.ts';
import { figureRow, HEADER, hideStage, jumpPlan, stepPlan, TABS, timeMoves } from './cursor-moves.ts';
import { generateDocument } from './generate-document.ts';

export const SIZES = (process.env.DW_BENCH_SIZES ?? '5000,60000').split(',').map(Number);

export async function benchCursorPage(): Promise<void> {
  const site = await buildTempSite();
  const served = await serveSite(site);
  try {
    console.log(`\ncursor moves in chromium, Read panel open, 1,440 × 900, stage canvases hidden; ms of script and layout per move (load average ${os.loadavg()[0].toFixed(0)})`);
    console.log(HEADER);
    for (const [commits, files] of SIZES.flatMap((n) => [[n, 100], [n, 400]])) {
      const doc = generateDocument(commits, files);
      for (const tab of TABS) {
        // A browser of its own per row: after a 60,000-commit page its GPU process goes on rastering for
        // minutes, and the next page would not load. A machine shared with other builds can stall a page load
        // past its time-out once; try again then.
        const browser = await launchChromium();
        const { page } = await openDocument(browser, served.url, doc, { width: 1440 })
          .catch(() => openDocument(browser, served.url, doc, { width: 1440 }));
        await page.evaluate(hideStage);
        await page.click(`#right [data-tab="${tab}"]`);
        const orbits = await page.evaluate(() => (globalThis as unknown as { driftwork: { scene: { core: { units: unknown[] } } } }).driftwork.scene.core.units.length);
        const steps = await page.evaluate(timeMoves, stepPlan(commits));
        const jumps = await page.evaluate(timeMoves, jumpPlan(commits));
        console.log(figureRow({ commits, files, orbits, tab, steps, jumps }));
        await browser.close();
      }
    }
    console.log(`(load average at the end ${os.loadavg()[0].toFixed(0)})`);
  } finally {
    await served.close();
    site.remove();
  }
}

if (import.meta.url === `file://${process.argv[1]}`) await benchCursorPage();
