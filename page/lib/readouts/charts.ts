// The two charts' geometry in a 300 × 64 view box: the document's line, the compared stretches and the controls' band.
import { oneDecimal } from '../labels.ts';
import type { Range } from './format.ts';
import type { Chart } from './model.ts';

export const WIDTH = 300;
export const HEIGHT = 64;

type Series = readonly (number | null)[];
const xAt = (i: number, n: number) => (i / (n - 1)) * WIDTH;
const point = (x: number, y: number) => `${oneDecimal(x)} ${oneDecimal(y)}`;

/** A chart needs two entries to span its width and one value to draw. */
export const drawable = (series: Series) => series.length >= 2 && series.some((v) => v !== null);

/** One path through the entries in order; a missing value breaks it and the next value starts a new piece. */
export function linePath(series: Series, y: (v: number) => number): string {
  let d = '';
  let drawing = false;
  series.forEach((v, i) => {
    if (v === null) {
      drawing = false;
      return;
    }
    d += `${drawing ? 'L' : 'M'}${point(xAt(i, series.length), y(v))}`;
    drawing = true;
  });
  return d;
}

/** The first n entries of the band as one closed shape: along the highest values, back along the lowest. */
export function bandPath(band: readonly (Range | null)[], n: number, y: (v: number) => number): string | null {
  const at = band.slice(0, n).flatMap((r, i) => (r === null ? [] : [{ x: xAt(i, n), r }]));
  if (at.length === 0) return null;
  const high = at.map(({ x, r }) => point(x, y(r[1])));
  const low = at.reverse().map(({ x, r }) => point(x, y(r[0])));
  return `M${[...high, ...low].join('L')}Z`;
}

export interface Dates {
  from: string;
  to: string;
}

/** The mean complexity per function, with the first and last fifth that the trend compares shaded. */
export function meanChart(m: Series, dates: Dates): Chart {
  const n = m.length;
  const largest = Math.max(0, ...m.filter((v): v is number => v !== null)) * 1.1;
  const top = largest === 0 ? 1 : largest;
  const f = Math.max(1, Math.round(n / 5));
  return {
    nowId: 'cc-now',
    name: 'Mean complexity per function at each commit',
    caption: 'Mean paths per function at each commit. The shaded ends are the first and last fifth of the commits, the two the change above compares.',
    top: oneDecimal(top),
    ...dates,
    bands: [[0, xAt(f - 1, n)], [xAt(n - f, n), WIDTH]],
    human: null,
    line: linePath(m, (v) => HEIGHT - (v / top) * HEIGHT),
  };
}

/** The share of files over the limit, over the controls' band at the same commits. */
export function overChart(s: Series, band: readonly (Range | null)[], dates: Dates): Chart {
  const y = (v: number) => HEIGHT - v * HEIGHT;
  const human = bandPath(band, s.length, y);
  return {
    nowId: 'over-now',
    name: "Share of files over the NIST limit at each commit, over the human controls' range",
    caption: `Share of files whose most complex function has more than 10 paths, at each commit.${human ? ' The shaded band is the range of the four human-written controls at the same commit.' : ''}`,
    top: '100 %',
    ...dates,
    bands: [],
    human,
    line: linePath(s, y),
  };
}
