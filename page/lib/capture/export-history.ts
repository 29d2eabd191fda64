// Frame-exact export: the scene on its own clock, one frame per 1/60 s of scene time, as fast as it draws, from
// the view a fresh page shows, so that its frame at commit k is what the untouched live scene shows at k.
import type { Scene } from '../../../viewer/index.ts';
import type { Composer } from './compose.ts';
import { FRAME_RATE } from './containers.ts';
import { openWriter, type CodecsFormat } from './codecs-writer.ts';

/** The last commit stays on screen this long at the end of the file. */
export const END_HOLD_FRAMES = FRAME_RATE;
const YIELD_EVERY = 10;

export interface ExportRun {
  scene: Pick<Scene, 'N' | 'drive' | 'restart' | 'setK' | 'playing' | 'toggle' | 'position'>;
  /** Playback speed of the export, as the speed control's factor. */
  speed: number;
  composer: Composer;
  format: CodecsFormat;
  progress: (k: number, n: number) => void;
  cancelled: () => boolean;
  /** Milliseconds spent per phase, added up over the run, for the benchmark. */
  spent?: { scene: number; compose: number; encode: number };
}

export interface Exported {
  file: Blob;
  frames: number;
  seconds: number;
}

/** Plays the whole history from its start into a file; null when cancelled. The scene is left as it was. */
export async function exportHistory(run: ExportRun): Promise<Exported | null> {
  const { scene, composer } = run;
  const before = { k: scene.position(), playing: scene.playing() };
  // Restarting also zeroes the step clock, so the first commit gets its whole time. From the drive on, the
  // page's controls cannot move the scene: the driver alone does.
  scene.restart();
  const driver = scene.drive(run.speed);
  let writer: Awaited<ReturnType<typeof openWriter>> | null = null;
  let finished = false;
  try {
    writer = await openWriter(composer.canvas, run.format);
    let held = 0;
    for (let frame = 0; held < END_HOLD_FRAMES; frame++) {
      if (run.cancelled()) return null;
      const t0 = performance.now();
      driver.advance(frame === 0 ? 0 : 1 / FRAME_RATE);
      const t1 = performance.now();
      composer.draw();
      const t2 = performance.now();
      await writer.add(frame / FRAME_RATE);
      if (run.spent) {
        run.spent.scene += t1 - t0;
        run.spent.compose += t2 - t1;
        run.spent.encode += performance.now() - t2;
      }
      if (scene.position() >= scene.N) held += 1;
      if (frame % YIELD_EVERY === 0) {
        run.progress(scene.position(), scene.N);
        await new Promise((resolve) => setTimeout(resolve, 0));
      }
    }
    const file = await writer.finish();
    finished = true;
    return file ? { file, frames: writer.frames, seconds: writer.frames / FRAME_RATE } : null;
  } finally {
    if (!finished) await writer?.cancel().catch(() => undefined);
    driver.release();
    scene.setK(before.k);
    if (scene.playing() !== before.playing) scene.toggle();
  }
}
