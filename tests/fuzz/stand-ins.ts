// What a browser gives the page, for running the drop path under node: the page's own markup in a DOM, a
// WebGL2 context that records nothing but checks every upload, a 2D context that checks every label, a clock
// that moves only when told, and the frame callbacks the scene asks for.
import { readFileSync } from 'node:fs';
import { parseHTML } from 'linkedom';

const markup = readFileSync(new URL('../../page/index.html', import.meta.url), 'utf8');

/** A number that should never reach the screen; the message says where it was found. */
export class NonFinite extends Error {
  override name = 'NonFinite';
}

function checkFloats(data: ArrayLike<number>, from: number, count: number, where: string): void {
  for (let i = from; i < from + count; i++) if (!Number.isFinite(data[i])) throw new NonFinite(`${where}: ${data[i]} at ${i}`);
}

/** Every constant the renderer reads is a number; every call is a no-op that hands back a fresh object. */
export function standInWebGl2(): WebGL2RenderingContext {
  const gl: Record<string | symbol, unknown> = {
    ARRAY_BUFFER: 1, FLOAT: 2, DYNAMIC_DRAW: 3, STATIC_DRAW: 4, VERTEX_SHADER: 5, FRAGMENT_SHADER: 6, COMPILE_STATUS: 7,
    LINK_STATUS: 8, TRIANGLE_STRIP: 9, DEPTH_TEST: 10, BLEND: 11, ONE: 12, ONE_MINUS_SRC_ALPHA: 13, COLOR_BUFFER_BIT: 14,
    getShaderParameter: () => true,
    getProgramParameter: () => true,
    isContextLost: () => false,
    getAttribLocation: () => 0,
    bufferData(_target: number, data: number | ArrayLike<number>) {
      if (typeof data !== 'number') checkFloats(data, 0, data.length, 'bufferData');
    },
    bufferSubData(_target: number, _offset: number, data: ArrayLike<number>, from = 0, count = data.length - from) {
      checkFloats(data, from, count, 'bufferSubData');
    },
    uniform2f(_loc: unknown, x: number, y: number) { checkFloats([x, y], 0, 2, 'uniform2f'); },
    uniform1f(_loc: unknown, x: number) { checkFloats([x], 0, 1, 'uniform1f'); },
    viewport(...args: number[]) { checkFloats(args, 0, args.length, 'viewport'); },
  };
  return new Proxy(gl, {
    get(target, key) {
      if (key in target) return target[key];
      return () => ({});
    },
  }) as unknown as WebGL2RenderingContext;
}

export function standIn2d(): CanvasRenderingContext2D {
  const ctx: Record<string, unknown> = {
    font: '', textAlign: 'left', textBaseline: 'alphabetic', fillStyle: '',
    setTransform(...args: number[]) { checkFloats(args, 0, args.length, 'setTransform'); },
    clearRect(...args: number[]) { checkFloats(args, 0, args.length, 'clearRect'); },
    fillText(text: string, x: number, y: number) {
      if (typeof text !== 'string') throw new NonFinite(`fillText of ${typeof text}`);
      checkFloats([x, y], 0, 2, 'fillText');
    },
  };
  return ctx as unknown as CanvasRenderingContext2D;
}

/** Web storage over a map: what tab and local storage give the page. */
export class MemoryStorage implements Storage {
  #items = new Map<string, string>();
  get length() { return this.#items.size; }
  clear() { this.#items.clear(); }
  getItem(key: string) { return this.#items.get(key) ?? null; }
  key(index: number) { return [...this.#items.keys()][index] ?? null; }
  removeItem(key: string) { this.#items.delete(key); }
  setItem(key: string, value: string) { this.#items.set(key, String(value)); }
}

export interface BrowserStandIn {
  document: Document;
  window: Window & typeof globalThis;
  /** Moves the page's clock on by ms and runs the frame callbacks that were waiting. */
  frame(ms: number): void;
  /** Runs the timers that are due on the page's clock. */
  timers(): void;
  byId<T extends HTMLElement = HTMLElement>(id: string): T;
}

const STAGE = { width: 800, height: 600 };

/**
 * A fresh page for one input. The scene reads the clock and asks for frames through globals, so they are set
 * here for the run of one input; runs never overlap.
 */
export function browserStandIn(): BrowserStandIn {
  const { document, window } = parseHTML(markup) as unknown as { document: Document; window: Window & typeof globalThis };
  let now = 1000;
  let waiting: FrameRequestCallback[] = [];
  const timers: { at: number; run: () => void }[] = [];
  const g = globalThis as Record<string, unknown>;
  g.performance = { now: () => now };
  g.requestAnimationFrame = (run: FrameRequestCallback) => { waiting.push(run); return waiting.length; };
  g.ResizeObserver = class { observe() {} disconnect() {} unobserve() {} };
  g.getComputedStyle = () => ({ getPropertyValue: () => '' });
  g.window = window;
  Object.assign(window, {
    matchMedia: () => ({ matches: false, addEventListener() {} }),
    devicePixelRatio: 1,
    setTimeout: (run: () => void, ms: number) => timers.push({ at: now + ms, run }),
  });
  g.setTimeout ??= setTimeout;
  const byId = <T extends HTMLElement = HTMLElement>(id: string) => document.getElementById(id) as T;
  const stage = byId('stage');
  Object.defineProperty(stage, 'clientWidth', { value: STAGE.width });
  Object.defineProperty(stage, 'clientHeight', { value: STAGE.height });
  stage.getBoundingClientRect = () => ({ left: 0, top: 0, x: 0, y: 0, width: STAGE.width, height: STAGE.height, right: STAGE.width, bottom: STAGE.height, toJSON() {} });
  // Layout the page would have: the held card's size, the offsets the card's fade-in reads.
  for (const el of document.querySelectorAll('*')) {
    Object.defineProperty(el, 'offsetWidth', { value: 240 });
    Object.defineProperty(el, 'offsetHeight', { value: 160 });
  }
  byId<HTMLCanvasElement>('cv').getContext = (() => standInWebGl2()) as never;
  byId<HTMLCanvasElement>('tx').getContext = (() => standIn2d()) as never;
  return {
    document,
    window,
    byId,
    frame(ms) {
      now += ms;
      const run = waiting;
      waiting = [];
      for (const cb of run) cb(now);
    },
    timers() {
      for (let i = 0; i < timers.length; i++) {
        if (timers[i].at <= now) {
          const [t] = timers.splice(i--, 1);
          t.run();
        }
      }
    },
  };
}
