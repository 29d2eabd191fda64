// Reading the engine's progress lines: the bar's fraction, and its text with a time-left estimate.
import { countLabel, roundHalfUp } from '../labels.ts';

const STAGE = /^\[\d\/\d\] \S+ (\d+)\/(\d+)$/;
const CLONE = /^cloning (\d+)%$/;

export interface Progress {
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
  return { fraction, text };
}
