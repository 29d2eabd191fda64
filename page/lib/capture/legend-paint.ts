// Paints the legend's operations on a 2D context already scaled to page pixels.
import type { Ink, LegendOp } from './legend-layout.ts';

export interface LegendColours {
  paper: string;
  ink: string;
  ink2: string;
  muted: string;
  sans: string;
  mono: string;
}

const FALLBACK: LegendColours = {
  paper: '#f7f7f3', ink: '#25313a', ink2: '#6a7780', muted: '#9aa4ab',
  sans: 'system-ui, sans-serif', mono: 'ui-monospace, monospace',
};
const TOKENS: Record<keyof LegendColours, string> = {
  paper: '--paper', ink: '--ink', ink2: '--ink-2', muted: '--muted', sans: '--sans', mono: '--mono',
};

/** The theme's colours and fonts as they stand now, each token falling back when it is empty. */
export function readLegendColours(style: Pick<CSSStyleDeclaration, 'getPropertyValue'>): LegendColours {
  const out = { ...FALLBACK };
  for (const key of Object.keys(TOKENS) as (keyof LegendColours)[]) {
    const value = style.getPropertyValue(TOKENS[key]).trim();
    if (value) out[key] = value;
  }
  return out;
}

const CAPS_FONT = (sans: string) => `500 9.5px ${sans}`;
const CAPS_TRACKING = 1.1;

/** Colours of the complexity ramp at 0, 0.25, 0.5, 0.75 and 1: CC 8, 16, 24, 32, 40. */
export type RampColours = readonly string[];

export function paintLegend(ctx: CanvasRenderingContext2D, ops: readonly LegendOp[], colours: LegendColours, ramp: RampColours): void {
  const ink: Record<Ink, string> = { ink: colours.ink, ink2: colours.ink2, muted: colours.muted };
  ctx.save();
  ctx.textBaseline = 'alphabetic';
  for (const op of ops) {
    switch (op.kind) {
      case 'plate':
        ctx.globalAlpha = 0.82;
        ctx.fillStyle = colours.paper;
        ctx.beginPath();
        ctx.roundRect(op.x - 10, op.y - 8, op.w + 20, op.h + 16, 8);
        ctx.fill();
        ctx.globalAlpha = 1;
        break;
      case 'text':
        ctx.font = op.font;
        ctx.fillStyle = ink[op.ink];
        ctx.textAlign = op.align;
        ctx.fillText(op.text, op.x, op.y);
        break;
      case 'caps': {
        ctx.font = CAPS_FONT(colours.sans);
        ctx.fillStyle = colours.muted;
        ctx.textAlign = 'left';
        let x = op.x;
        for (const ch of op.text.toUpperCase()) {
          ctx.fillText(ch, x, op.y);
          x += ctx.measureText(ch).width + CAPS_TRACKING;
        }
        break;
      }
      case 'dot':
        ctx.fillStyle = op.color;
        ctx.beginPath();
        ctx.arc(op.x, op.y, 4, 0, Math.PI * 2);
        ctx.fill();
        break;
      case 'ramp': {
        const gradient = ctx.createLinearGradient(op.x, 0, op.x + op.w, 0);
        ramp.forEach((colour, i) => gradient.addColorStop(i / (ramp.length - 1), colour));
        ctx.fillStyle = gradient;
        ctx.beginPath();
        ctx.roundRect(op.x, op.y, op.w, op.h, op.r);
        ctx.fill();
        break;
      }
    }
  }
  ctx.restore();
}
