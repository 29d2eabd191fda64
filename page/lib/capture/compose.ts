// The recording canvas: the scene's two canvases over the page background, with the legend drawn on top.
import { recordScale } from './containers.ts';

/** Draws the legend in page pixels on a context already scaled to them. */
export type Overlay = (ctx: CanvasRenderingContext2D, width: number, height: number) => void;

export interface Composer {
  readonly canvas: HTMLCanvasElement;
  /** Composes one frame from what the sources show now. */
  draw(): void;
  remove(): void;
}

/** The page background is read once, when the take starts. `even` rounds each side down to an even number, as H.264 encoders need. */
export function createComposer(doc: Document, sources: readonly HTMLCanvasElement[], overlay: Overlay, even = false): Composer {
  const canvas = doc.createElement('canvas');
  canvas.setAttribute('aria-hidden', 'true');
  Object.assign(canvas.style, { position: 'fixed', left: '-20000px', top: '0', pointerEvents: 'none' });
  doc.body.append(canvas);
  // A canvas in memory: the browser reads the WebGL layer back once per frame instead of compositing on the GPU.
  const ctx = canvas.getContext('2d', { willReadFrequently: true })!;
  const value = sources[0];
  const background = backgroundOf(doc);
  const side = (n: number) => (even ? Math.max(2, Math.floor(n / 2) * 2) : Math.max(1, Math.round(n)));

  return {
    canvas,
    draw() {
      const scale = recordScale(value.width, value.height);
      const width = side(value.width * scale);
      const height = side(value.height * scale);
      if (canvas.width !== width || canvas.height !== height) Object.assign(canvas, { width, height });
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.fillStyle = background;
      ctx.fillRect(0, 0, width, height);
      for (const source of sources) ctx.drawImage(source, 0, 0, width, height);
      const pageWidth = parseFloat(value.style.width) || value.width;
      const r = width / pageWidth;
      ctx.scale(r, r);
      overlay(ctx, width / r, height / r);
    },
    remove: () => canvas.remove(),
  };
}

function backgroundOf(doc: Document): string {
  const colour = doc.defaultView?.getComputedStyle(doc.body).backgroundColor ?? '';
  return !colour || colour === 'transparent' || colour === 'rgba(0, 0, 0, 0)' ? '#ffffff' : colour;
}
