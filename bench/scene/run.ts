// Scene benchmark: median script time per frame and per cursor move at k = N, for N = 1,000 … 5,000 commits;
// then cursor moves in the real page with each tab on show.
import { startHarness } from '../../tests/browser/scene-harness.ts';
import { benchCursorDesktop } from './cursor-desktop.ts';
import { benchCursorPage } from './cursor-page.ts';
import { generateDocument } from './generate-document.ts';

const median = (xs: number[]) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
// Polling by timer: polling on animation frames would add callbacks to the ones being timed.
const poll = { polling: 50, timeout: 240_000 };
const widths = [7, 7, 18, 17, 12, 8, 9];

const h = await startHarness(new URL('./page.ts', import.meta.url).pathname);
try {
  console.log('commits  orbits  frame ms (median)  move ms (median)  draws/frame  strokes  ellipses');
  for (const n of [1000, 2000, 3000, 4000, 5000]) {
    const context = await h.browser.newContext({ viewport: { width: 800, height: 600 }, deviceScaleFactor: 1 });
    const page = await context.newPage();
    page.on('pageerror', (e) => console.error('page error:', e.message));
    page.on('crash', () => console.error('page crashed'));
    await page.addInitScript((doc) => { (window as unknown as { benchDoc: unknown }).benchDoc = doc; }, generateDocument(n));
    await page.goto(h.url);
    await page.waitForFunction(() => window.bench !== undefined, undefined, poll);
    const moves = await page.evaluate((k) => window.bench.measureMoves(k, 60), n);
    await page.evaluate(() => { const s = window.bench.scene; if (s.playing()) s.toggle(); s.setK(s.N); });
    await page.waitForFunction(() => window.bench.frameMs.length > 30, undefined, poll);
    const start = await page.evaluate(() => ({ at: window.bench.frameMs.length, draws: window.bench.drawCalls }));
    await page.waitForFunction((at) => window.bench.frameMs.length > at + 120, start.at, poll);
    const r = await page.evaluate((s) => {
      const b = window.bench;
      return {
        frames: b.frameMs.slice(s.at),
        draws: (b.drawCalls - s.draws) / (b.frameMs.length - s.at),
        strokes: b.scene.renderer.capsules.n,
        ellipses: b.scene.renderer.ellipses.n,
        orbits: b.scene.core.orbits.size,
        k: b.scene.core.state.k,
      };
    }, start);
    if (r.k !== n) throw new Error(`cursor at ${r.k}, not ${n}`);
    const row = [n, r.orbits, median(r.frames).toFixed(2), median(moves.slice(10)).toFixed(2), r.draws.toFixed(2), r.strokes, r.ellipses];
    console.log(row.map((v, i) => String(v).padStart(widths[i])).join(' '));
    await context.close();
  }
} finally {
  await h.close();
}
// The same cursor moves in the real page, with the lists and panels that follow every move, in chromium and in
// the program.
await benchCursorPage();
benchCursorDesktop();
