// One cursor move timed in the page, the same way in chromium and in the program: the scene's cursor, the
// page's whole fan-out (lists, stats, strip, now-card, readout markers, footer) and the style and layout work
// it leaves, forced before the clock stops; one move per animation frame, so that every move meets a page laid
// out as a user's would, and anything a move leaves for the next frame (the Units list's scroll to its hot row)
// falls into the next move's time.

/** The right panel's tabs, each on show in turn; DW_BENCH_TABS=files,log takes only those. */
export const TABS = (process.env.DW_BENCH_TABS ?? 'time,process,code,files,log').split(',');

/** 80 steps forward by one commit from 60 % of the history, as playback makes them (the first 10 warm up). */
export const stepPlan = (commits: number) => Array.from({ length: 80 }, (_, i) => Math.round(commits * 0.6) + i);

/** 40 jumps to scattered positions, as a scrubber drag can make them. */
export const jumpPlan = (commits: number) =>
  Array.from({ length: 40 }, (_, i) => 200 + Math.round((i * 1777 * (commits / 5000)) % (commits - 200)));

export const quantile = (xs: readonly number[], q: number) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * s.length))];
};

/**
 * Runs in the page: takes the stage's two canvases out of the drawing and loses the scene's WebGL context, on
 * which the scene draws nothing more. Without a GPU, drawing a frame of a 60,000-commit scene takes about 2 s
 * here (in the GPU process, not in the page's script, but on the same cores), and one move per frame would then
 * take hours; a move's own script and layout are the same either way.
 */
export function hideStage(): void {
  for (const id of ['cv', 'tx']) document.getElementById(id)!.style.display = 'none';
  const gl = document.querySelector<HTMLCanvasElement>('#cv')!.getContext('webgl2');
  gl?.getExtension('WEBGL_lose_context')?.loseContext();
}

/** Runs in the page: ms per move of the plan. */
export function timeMoves(plan: number[]): Promise<number[]> {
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

export interface MoveFigures {
  commits: number;
  files: number;
  orbits: number;
  tab: string;
  steps: number[];
  jumps: number[];
}

export const HEADER = 'commits  files  orbits  right tab  step median  step p95  jump median  jump p95';

export function figureRow(f: MoveFigures): string {
  const s = f.steps.slice(10);
  const row = [f.commits, f.files, f.orbits, f.tab, quantile(s, 0.5), quantile(s, 0.95), quantile(f.jumps, 0.5), quantile(f.jumps, 0.95)];
  return row.map((v, i) => (typeof v === 'number' && i > 3 ? v.toFixed(2) : String(v)).padStart([7, 6, 7, 10, 12, 9, 12, 9][i])).join(' ');
}
