// Number texts of the readouts beyond the page's shared labels.
import { roundHalfUp } from '../labels.ts';

/** Products like 0.125 × 100 come out a hair under the half; twelve digits put them back on it. */
const settle = (x: number) => Number(x.toPrecision(12));

/** "+13 %" from 0.125, "-12 %" from -0.125; a negative that rounds to zero shows "0 %", exactly 0 "+0 %". */
export function signedPercent(fraction: number): string {
  const whole = roundHalfUp(settle(fraction * 100)) || 0;
  return `${fraction >= 0 ? '+' : ''}${whole} %`;
}

export type Range = readonly [number, number];

/** "25–79", "-5 % to +55 %", or one value when both ends are equal. */
export function rangeText([low, high]: Range, format: (n: number) => string): string {
  if (low === high) return format(low);
  return `${format(low)}${low < 0 ? ' to ' : '–'}${format(high)}`;
}
