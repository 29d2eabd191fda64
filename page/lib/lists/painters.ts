// The lists' painters by name, so that the worker that paints for the page makes the same ones.
import type { Painter } from './ink-bitmap.ts';
import { logPainter } from './log-ink.ts';
import { unitsPainter } from './units-ink.ts';

export const painters = { units: unitsPainter, log: logPainter } as const satisfies Record<string, () => Painter<never>>;
export type PainterName = keyof typeof painters;

export const makePainter = (name: PainterName): Painter => painters[name]() as Painter;
