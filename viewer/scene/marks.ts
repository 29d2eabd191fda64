// Flat, reusable per-frame lists of drawn marks, read by hit testing and by marksOf.

export interface MarkList {
  /** Numbers per record. */
  readonly width: number;
  data: Float64Array;
  n: number;
}

export const newMarkList = (width: number): MarkList => ({ width, data: new Float64Array(width * 64), n: 0 });

/** Index of the first number of a fresh record; the list grows by doubling and is reused. */
export function pushMark(list: MarkList): number {
  if ((list.n + 1) * list.width > list.data.length) {
    const grown = new Float64Array(list.data.length * 2);
    grown.set(list.data);
    list.data = grown;
  }
  return list.n++ * list.width;
}

export interface Bead {
  x: number;
  y: number;
  rx: number;
  ry: number;
}

export interface Knot {
  i: number;
  x: number;
  y: number;
  r: number;
  halo: number;
}

export const BEAD_WIDTH = 4;
export const KNOT_WIDTH = 5;

export function beadsOf(list: MarkList): Bead[] {
  const out: Bead[] = [];
  for (let j = 0, d = list.data; j < list.n; j++) {
    const i = j * BEAD_WIDTH;
    out.push({ x: d[i], y: d[i + 1], rx: d[i + 2], ry: d[i + 3] });
  }
  return out;
}

export function knotsOf(list: MarkList): Knot[] {
  const out: Knot[] = [];
  for (let j = 0, d = list.data; j < list.n; j++) {
    const i = j * KNOT_WIDTH;
    out.push({ i: d[i], x: d[i + 1], y: d[i + 2], r: d[i + 3], halo: d[i + 4] });
  }
  return out;
}
