// The frame rate a video file declares, as a fraction.
import { FRAME_RATE } from './containers.ts';

/** Frames per second: num / den. */
export interface Rate {
  num: number;
  den: number;
}

/** The even rate at which `frames` frames fill `seconds`, to a hundredth of a frame a second, at most 60. */
export function steadyRate(frames: number, seconds: number): Rate {
  const hundredths = seconds > 0 ? Math.round((100 * frames) / seconds) : 100 * FRAME_RATE;
  const num = Math.min(Math.max(hundredths, 1), 100 * FRAME_RATE);
  const common = gcd(num, 100);
  return { num: num / common, den: 100 / common };
}

const gcd = (a: number, b: number): number => (b === 0 ? a : gcd(b, a % b));
