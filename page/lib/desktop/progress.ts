// Reading the engine's progress lines: the stage under way by name, the bar's fraction of the whole run,
// and a time-left estimate for the whole run.
import { countLabel, roundHalfUp } from '../labels.ts';

const STAGE = /^\[(\d)\/(\d)\] (\S+) (\d+)\/(\d+)$/;
const CLONE = /^cloning (\d+)%$/;
const WINDOW = /^\[window\] (.+)$/;

/** The engine's stage words as a person reads them, with each stage's usual share of a run. */
const STAGES: Record<string, [name: string, weight: number]> = {
  history: ['Reading the history', 1],
  diffs: ['Comparing versions', 4],
  lines: ['Following every line', 3],
  code: ['Measuring the code', 3],
  report: ['Writing the report', 1],
};
const ENGINE_ORDER = ['history', 'diffs', 'lines', 'code', 'report'];

export interface Progress {
  /** Cloning, or measuring: the clock of the estimate restarts when the measuring begins. */
  phase: 'cloning' | 'measuring';
  /** Of the whole phase: the clone, or the measuring from its first stage to its last. */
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

export function stageName(word: string): string {
  return STAGES[word]?.[0] ?? word.charAt(0).toUpperCase() + word.slice(1);
}

/** How far stage `number` of `count` at `part` of its own way is through the whole measuring. */
export function runFraction(number: number, count: number, word: string, part: number): number {
  const known = count === ENGINE_ORDER.length && ENGINE_ORDER[number - 1] === word;
  const weights = known ? ENGINE_ORDER.map((w) => STAGES[w][1]) : Array.from({ length: count }, () => 1);
  const total = weights.reduce((a, b) => a + b, 0);
  const before = weights.slice(0, Math.max(0, number - 1)).reduce((a, b) => a + b, 0);
  return total === 0 ? 0 : Math.min(1, (before + (weights[number - 1] ?? 0) * part) / total);
}

/** The bar and text for a progress line, `elapsedSeconds` into its phase; null for a line only to be logged. */
export function readProgress(line: string, elapsedSeconds: number): Progress | null {
  const stage = STAGE.exec(line);
  if (stage) {
    const [number, count, word, done, total] = [Number(stage[1]), Number(stage[2]), stage[3], Number(stage[4]), Number(stage[5])];
    const fraction = runFraction(number, count, word, total === 0 ? 0 : done / total);
    const text = `${stageName(word)}: ${countLabel(done)} of ${countLabel(total)}${timeLeft(fraction, elapsedSeconds)}`;
    return { phase: 'measuring', fraction, text };
  }
  const clone = CLONE.exec(line);
  if (!clone) return null;
  const fraction = Number(clone[1]) / 100;
  return { phase: 'cloning', fraction, text: `Cloning: ${countLabel(Number(clone[1]))} % downloaded${timeLeft(fraction, elapsedSeconds)}` };
}

/** The engine's line naming the commits it measures, as the page shows it; null for any other line. */
export function readWindow(line: string): string | null {
  const window = WINDOW.exec(line);
  return window ? `Measuring ${window[1].replace(/(?<![\d-])\d{4,}(?![\d-])/g, (n) => countLabel(Number(n)))}.` : null;
}

/**
 * Reads a measurement's lines against its clock, which starts with the measurement and again when the
 * measuring proper begins after a clone, so the estimate speaks of the whole of what is under way.
 */
export class ProgressReader {
  private start: number;
  private phase: Progress['phase'] | null = null;

  /** `now` in milliseconds. */
  constructor(private readonly now: () => number) {
    this.start = now();
  }

  read(line: string): Progress | null {
    const progress = readProgress(line, (this.now() - this.start) / 1000);
    if (progress === null) return null;
    const previous = this.phase;
    this.phase = progress.phase;
    if (previous === null || previous === progress.phase) return progress;
    this.start = this.now();
    return readProgress(line, 0);
  }
}
