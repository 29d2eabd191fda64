// The 2D canvas over the scene that carries its few labels, and the sizing of both canvases.
import type { Rgb } from './renderer.ts';

export interface StageSize {
  width: number;
  height: number;
  ratio: number;
}

export interface TextLayer {
  readonly ctx: CanvasRenderingContext2D;
  /** Reset the transform to the device pixel ratio and clear the stage area. */
  clear(size: StageSize): void;
  label(text: string, x: number, y: number, sizePx: number, rgb: Rgb, alpha: number, align: CanvasTextAlign, baseline: CanvasTextBaseline): void;
}

export function createTextLayer(canvas: HTMLCanvasElement, family: string): TextLayer {
  const ctx = canvas.getContext('2d')!;
  let font = '';
  return {
    ctx,
    clear({ width, height, ratio }) {
      ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
      ctx.clearRect(0, 0, width, height);
      font = ''; // a bitmap resize resets the context state
    },
    label(text, x, y, sizePx, rgb, alpha, align, baseline) {
      const want = `${sizePx}px ${family}`;
      if (font !== want) ctx.font = font = want;
      ctx.textAlign = align;
      ctx.textBaseline = baseline;
      ctx.fillStyle = `rgba(${rgb[0]},${rgb[1]},${rgb[2]},${alpha})`;
      ctx.fillText(text, x, y);
    },
  };
}

/** Keeps both canvases at the stage's CSS size and the text bitmap at the device pixel ratio. */
export function observeStage(
  stage: HTMLElement, valueCanvas: HTMLCanvasElement, textCanvas: HTMLCanvasElement, onSize: (size: StageSize) => void,
): void {
  const apply = () => {
    const ratio = window.devicePixelRatio || 1;
    const width = stage.clientWidth;
    const height = stage.clientHeight;
    for (const c of [valueCanvas, textCanvas]) {
      c.style.width = `${width}px`;
      c.style.height = `${height}px`;
    }
    const bw = Math.round(width * ratio);
    const bh = Math.round(height * ratio);
    if (textCanvas.width !== bw) textCanvas.width = bw;
    if (textCanvas.height !== bh) textCanvas.height = bh;
    onSize({ width, height, ratio });
  };
  apply();
  new ResizeObserver(apply).observe(stage);
}
