// Cursor moves in the program (WebKitGTK under Xvfb, the real window and its embedded page), measured as
// cursor-page.ts measures them in chromium: the same documents, tabs, plans and timing script. Needs the build
// (`bash tools/build.sh`); run alone: `node --import tsx bench/scene/cursor-desktop.ts`.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import { join, resolve } from 'node:path';
import { figureRow, HEADER, hideStage, jumpPlan, stepPlan, TABS, timeMoves, type MoveFigures } from './cursor-moves.ts';
import { SIZES } from './cursor-page.ts';
import { generateDocument } from './generate-document.ts';

const ROOT = resolve(import.meta.dirname, '../..');
const DRIVER = join(ROOT, 'build/tests/e2e/cursor_bench_desktop');

/** The page's part: waits for the scene, shows the tab, times both plans; `tab` is given before it. */
const script = `
  globalThis.__name = (f) => f;
  for (let i = 0; i < 1200 && !globalThis.driftwork; i++) await new Promise((r) => setTimeout(r, 50));
  (${hideStage.toString()})();
  document.querySelector('#right [data-tab="' + tab + '"]').click();
  for (let i = 0; i < 10; i++) await new Promise((r) => requestAnimationFrame(r));
  const timeMoves = ${timeMoves.toString()};
  const commits = globalThis.driftwork.scene.N;
  const stepPlan = ${stepPlan.toString()};
  const jumpPlan = ${jumpPlan.toString()};
  return {
    orbits: globalThis.driftwork.scene.core.units.length, size: innerWidth + ' × ' + innerHeight,
    steps: await timeMoves(stepPlan(commits)), jumps: await timeMoves(jumpPlan(commits)),
  };
`;

export function benchCursorDesktop(): void {
  const tmp = mkdtempSync(join(os.tmpdir(), 'dw-cursor-'));
  try {
    const docs = SIZES.flatMap((commits) => [100, 400].map((files) => {
      const path = join(tmp, `${commits}-${files}.json`);
      writeFileSync(path, JSON.stringify(generateDocument(commits, files)));
      return { path, commits, files };
    }));
    writeFileSync(join(tmp, 'script.js'), script);
    const load = os.loadavg()[0];
    const run = spawnSync('xvfb-run', ['-a', '-s', '-screen 0 1440x900x24', DRIVER], {
      encoding: 'utf8', maxBuffer: 64 << 20,
      env: { ...process.env, DW_BENCH_DOCS: docs.map((d) => d.path).join(':'), DW_BENCH_SCRIPT: join(tmp, 'script.js'), DW_BENCH_TABS: TABS.join(',') },
    });
    const lines = run.stdout.split('\n').filter((l) => l.startsWith('DW-BENCH '));
    if (run.status !== 0 || lines.length === 0) throw new Error(`the program's benchmark failed:\n${run.stdout}\n${run.stderr}`);
    const results = lines.map((l) => JSON.parse(l.slice('DW-BENCH '.length)));
    console.log(`\ncursor moves in the program, Read panel open, ${results[0].result.size}; stage canvases hidden; ms of script and layout per move (load average ${load.toFixed(0)})`);
    console.log(HEADER);
    for (const { doc, tab, result } of results) {
      if (!result?.steps) throw new Error(`${doc} ${tab}: ${JSON.stringify(result)}`);
      const { commits, files } = docs.find((d) => d.path === doc)!;
      const figures: MoveFigures = { commits, files, tab, orbits: result.orbits, steps: result.steps, jumps: result.jumps };
      console.log(figureRow(figures));
    }
    console.log(`(load average at the end ${os.loadavg()[0].toFixed(0)})`);
  } finally {
    rmSync(tmp, { recursive: true, force: true });
  }
}

if (import.meta.url === `file://${process.argv[1]}`) benchCursorDesktop();
