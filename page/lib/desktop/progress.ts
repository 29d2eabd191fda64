// Reading the engine's progress lines: the bar's fraction, and its text with a time-left estimate.
import { countLabel, roundHalfUp } from '../labels.ts';

const STAGE = /^\[\d\/\d\] \S+ (\d+)\/(\d+)$/;
const CLONE = /^cloning (\d+)%$/;

export interface Progress {
  /** Which stage the line reports on: its counter and word, or the clone. */
  stage: string;
  fraction: number;
  text: string;
}

/** " · about 25 s left", " · about 3 min left", or nothing while the fraction says too little. */
export function timeLeft(fraction: number, elapsedSeconds: number): string {
  if (!(fraction > 0.03 && fraction < 1)) return '';
  const estimate = (elapsedSeconds * (1 - fraction)) / fraction;
  if (estimate < 90) return ` · about ${Math.max(5, roundHalfUp(estimate / 5) * 5)} s left`;
  return ` · about ${roundHalfUp(estimate / 60)} min left`;
}

/** The bar and text for a progress line, or null for a line that is only to be logged. */
export function readProgress(line: string, elapsedSeconds: number): Progress | null {
  const stage = STAGE.exec(line);
  const clone = stage ? null : CLONE.exec(line);
  if (!stage && !clone) return null;
  const done = Number((stage ?? clone)![1]);
  const total = stage ? Number(stage[2]) : 100;
  const fraction = total === 0 ? 0 : done / total;
  const suffix = timeLeft(fraction, elapsedSeconds);
  const text = stage ? `${countLabel(done)} of ${countLabel(total)}${suffix}` : `${countLabel(done)} % downloaded${suffix}`;
  return { stage: stage ? line.slice(0, line.lastIndexOf(' ')) : 'cloning', fraction, text };
}

/**
 * Reads a measurement's lines against the stage clock, which starts with the measurement. It restarts with
 * every line that is only logged and when a line names a stage other than the one before, so that each
 * estimate speaks of the stage under way rather than of the stages already done.
 */
export class ProgressReader {
  private start: number;
  private stage: string | null = null;

  /** `now` in milliseconds. */
  constructor(private readonly now: () => number) {
    this.start = now();
  }

  read(line: string): Progress | null {
    const progress = readProgress(line, (this.now() - this.start) / 1000);
    if (progress === null) {
      this.start = this.now();
      return null;
    }
    const previous = this.stage;
    this.stage = progress.stage;
    if (previous === null || previous === progress.stage) return progress;
    this.start = this.now();
    return readProgress(line, 0);
  }
}
