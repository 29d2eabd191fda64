// Number texts of the readouts beyond the page's shared labels.
import { roundHalfUp, settle } from '../labels.ts';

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
