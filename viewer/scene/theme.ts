// Theme colours and the text font, read from the page's custom properties.
import type { Rgb } from '../render/renderer.ts';
import { parseHex } from './colour.ts';
import type { Theme } from './types.ts';

export const DEFAULT_INK: Rgb = [37, 49, 58];
export const DEFAULT_GOLD: Rgb = [201, 147, 46];
export const DEFAULT_FONT = 'system-ui, sans-serif';

/** "37, 49, 58" → [37, 49, 58]; null when it does not parse. */
export function parseChannels(text: string): Rgb | null {
  const m = /^\s*(\d{1,3})\s*,\s*(\d{1,3})\s*,\s*(\d{1,3})\s*$/.exec(text);
  if (!m) return null;
  const rgb = [Number(m[1]), Number(m[2]), Number(m[3])] as const;
  return rgb.every((c) => c <= 255) ? rgb : null;
}

/** Ink and gold from the body's properties; a value that does not parse keeps the current colour. */
export function readThemeColours(style: Pick<CSSStyleDeclaration, 'getPropertyValue'>, theme: Theme): void {
  theme.ink = parseChannels(style.getPropertyValue('--canvas-ink')) ?? theme.ink;
  theme.gold = parseHex(style.getPropertyValue('--gold')) ?? theme.gold;
}

export function readTheme(style: Pick<CSSStyleDeclaration, 'getPropertyValue'>): Theme {
  const theme: Theme = { ink: DEFAULT_INK, gold: DEFAULT_GOLD, font: style.getPropertyValue('--sans').trim() || DEFAULT_FONT };
  readThemeColours(style, theme);
  return theme;
}
