// The three rules that give a compared readout its level.
import { settle } from '../labels.ts';

export type Level = 'ok' | 'watch' | 'high';

export const LEVEL_WORD: Readonly<Record<Level, string>> = { ok: 'usual', watch: 'check', high: 'high' };

/** Higher is worse: usual up to the highest control, check up to half as far again past it. Bounds like
 * 0.3 + 0.15 land a hair off the value a document writes, so they are settled first. */
export function higherIsWorse(value: number, highest: number): Level {
  if (value <= highest) return 'ok';
  return value <= settle(highest + Math.abs(highest) / 2) ? 'watch' : 'high';
}

/** Lower is worse: usual down to the lowest control, check down to two thirds of it. */
export function lowerIsWorse(value: number, lowest: number): Level {
  if (value >= lowest) return 'ok';
  return value >= settle(lowest / 1.5) ? 'watch' : 'high';
}

/** Paths per function against the limit of 10. */
export function complexityLevel(value: number): Level {
  if (value <= 10) return 'ok';
  return value <= 15 ? 'watch' : 'high';
}
