// The GPU batch renderer: capsule strokes and ellipses, each drawn with one instanced call per frame.
import { createBatch, drawBatch, resetBatch, slot, type InstanceBatch } from './batch.ts';
import { linkProgram } from './program.ts';
import {
  CAPSULE_ATTRIBUTES, CAPSULE_FRAGMENT, CAPSULE_VERTEX, ELLIPSE_ATTRIBUTES, ELLIPSE_FRAGMENT, ELLIPSE_VERTEX,
} from './shaders.ts';

/** A colour as three integer channels, 0–255. */
export type Rgb = readonly [number, number, number];

/** Primitives this faint are never queued. */
const MIN_ALPHA = 0.002;

export interface Renderer {
  readonly gl: WebGL2RenderingContext;
  readonly capsules: InstanceBatch;
  readonly ellipses: InstanceBatch;
  /** True once the context has been lost; nothing is rebuilt afterwards. */
  readonly lost: boolean;
  begin(width: number, height: number, ratio: number): void;
  capsule(x0: number, y0: number, x1: number, y1: number, halfWidth: number, rgb: Rgb, alpha: number, round?: boolean): void;
  ellipse(cx: number, cy: number, rx: number, ry: number, rgb: Rgb, alpha: number, edge?: number): void;
  glow(cx: number, cy: number, radius: number, rgb: Rgb, alpha: number): void;
  end(): void;
}

export const CONTEXT_ATTRIBUTES: WebGLContextAttributes = {
  alpha: true, antialias: false, depth: false, preserveDrawingBuffer: true, premultipliedAlpha: true,
};

function cornerBuffer(gl: WebGL2RenderingContext): WebGLBuffer {
  const buffer = gl.createBuffer()!;
  gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([0, 0, 0, 1, 1, 0, 1, 1]), gl.STATIC_DRAW);
  return buffer;
}

function writeColor(data: Float32Array, at: number, rgb: Rgb, alpha: number): void {
  data[at] = rgb[0] / 255;
  data[at + 1] = rgb[1] / 255;
  data[at + 2] = rgb[2] / 255;
  data[at + 3] = alpha;
}

/** Null when the canvas gives no WebGL2 context; throws "shader: …" or "link: …" on a bad program. */
export function createRenderer(canvas: HTMLCanvasElement): Renderer | null {
  const gl = canvas.getContext('webgl2', CONTEXT_ATTRIBUTES);
  if (!gl) return null;
  const corners = cornerBuffer(gl);
  const capsules = createBatch(gl, linkProgram(gl, CAPSULE_VERTEX, CAPSULE_FRAGMENT), corners, CAPSULE_ATTRIBUTES);
  const ellipses = createBatch(gl, linkProgram(gl, ELLIPSE_VERTEX, ELLIPSE_FRAGMENT), corners, ELLIPSE_ATTRIBUTES);
  let lost = false;
  let ratio = 1;
  canvas.addEventListener('webglcontextlost', (e) => {
    e.preventDefault();
    lost = true;
  });

  const ellipseAt = (cx: number, cy: number, rx: number, ry: number, edge: number, soft: number, rgb: Rgb, alpha: number) => {
    if (alpha <= MIN_ALPHA || lost) return;
    const i = slot(ellipses);
    const d = ellipses.data;
    d[i] = cx; d[i + 1] = cy; d[i + 2] = rx; d[i + 3] = ry; d[i + 4] = edge; d[i + 5] = soft;
    writeColor(d, i + 6, rgb, alpha);
  };

  return {
    gl, capsules, ellipses,
    get lost() { return lost; },
    begin(width, height, r) {
      ratio = r;
      resetBatch(capsules);
      resetBatch(ellipses);
      if (lost) return;
      const w = Math.round(width * r);
      const h = Math.round(height * r);
      if (canvas.width !== w) canvas.width = w;
      if (canvas.height !== h) canvas.height = h;
      gl.viewport(0, 0, w, h);
      gl.disable(gl.DEPTH_TEST);
      gl.enable(gl.BLEND);
      gl.blendFunc(gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
      gl.clearColor(0, 0, 0, 0);
      gl.clear(gl.COLOR_BUFFER_BIT);
    },
    capsule(x0, y0, x1, y1, halfWidth, rgb, alpha, round = false) {
      if (alpha <= MIN_ALPHA || lost) return;
      const i = slot(capsules);
      const d = capsules.data;
      d[i] = x0; d[i + 1] = y0; d[i + 2] = x1; d[i + 3] = y1; d[i + 4] = halfWidth; d[i + 5] = round ? 1 : 0;
      writeColor(d, i + 6, rgb, alpha);
    },
    ellipse(cx, cy, rx, ry, rgb, alpha, edge = 0) {
      ellipseAt(cx, cy, rx, ry, edge, 0, rgb, alpha);
    },
    glow(cx, cy, radius, rgb, alpha) {
      ellipseAt(cx, cy, radius, radius, 0, 1, rgb, alpha);
    },
    end() {
      if (lost) return;
      drawBatch(capsules, canvas.width, canvas.height, ratio);
      drawBatch(ellipses, canvas.width, canvas.height, ratio);
    },
  };
}
