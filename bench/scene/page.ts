// Benchmark page: the scene over a generated document, with the frame callback and cursor moves timed.
import { normaliseDocument } from '../../data/document/normalise.ts';
import type { MeasurementDocument } from '../../data/document/types.ts';
import { createScene, type InspectableScene } from '../../viewer/index.ts';

export interface BenchHandle {
  scene: InspectableScene;
  /** Script time of each frame callback, ms. */
  frameMs: number[];
  drawCalls: number;
  measureMoves(k: number, times: number): number[];
}

declare global {
  interface Window {
    benchDoc: MeasurementDocument;
    bench: BenchHandle;
  }
}

const draw = WebGL2RenderingContext.prototype.drawArraysInstanced;
WebGL2RenderingContext.prototype.drawArraysInstanced = function (...args) {
  window.bench.drawCalls++;
  return draw.apply(this, args);
};
const raf = window.requestAnimationFrame.bind(window);
window.requestAnimationFrame = (cb) => raf((t) => {
  const t0 = performance.now();
  cb(t);
  window.bench.frameMs.push(performance.now() - t0);
});

const byId = <T extends HTMLElement>(id: string) => document.getElementById(id) as T;
const scene = createScene(byId('cv'), byId('tx'), byId('stage'), normaliseDocument(window.benchDoc), () => {}, () => {});
window.bench = {
  scene,
  frameMs: [],
  drawCalls: 0,
  measureMoves(k, times) {
    const out: number[] = [];
    for (let i = 0; i < times; i++) {
      const t0 = performance.now();
      scene.setK(k);
      out.push(performance.now() - t0);
    }
    return out;
  },
};
scene.start();
