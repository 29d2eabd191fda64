// The page's end of the worker that paints its lists: started once, where the page may start one (a page opened
// from disk may not, nor one whose engine cannot hand a canvas to a worker), and given the page's fonts.
import type { InkJob, InkPlace } from './ink-bitmap.ts';
import type { FaceSource, FromWorker, ToWorker } from './ink-messages.ts';
import type { PainterName } from './painters.ts';
import type { Palette } from './pen.ts';

/** The worker script's name beside the page script, which the build gives; without it the page paints for itself. */
declare const INK_WORKER: string | undefined;

/** How long the worker may take to load the fonts before the page goes on painting for itself. */
const READY_MS = 10_000;

/**
 * A layer's paints: one at a time in the worker, and of those asked for meanwhile only the latest, which holds
 * everything the worker needs (a paint keeps what the one before it painted, whichever that was), so a worker
 * slower than the moves falls behind by one paint at most.
 */
interface Layer {
  placed: (place: InkPlace | null) => void;
  busy: boolean;
  next: InkJob | null;
  /** Called once the layer has no paint in the worker nor waiting. */
  idle: (() => void)[];
}

export class InkWorker {
  #layers = 0;
  #asked = 0;
  readonly #layer = new Map<number, Layer>();
  readonly #pixels = new Map<number, (image: ImageData | null) => void>();

  constructor(readonly worker: Worker) {
    worker.onmessage = (e: MessageEvent<FromWorker>) => {
      const m = e.data;
      if (m.type === 'placed') this.#placedBy(m.id, m.place);
      else if (m.type === 'pixels') {
        this.#pixels.get(m.seq)?.(m.image);
        this.#pixels.delete(m.seq);
      }
    };
  }

  /** Hands the canvas to the worker; placed is called with where each job left the bitmap. */
  add(canvas: OffscreenCanvas, painter: PainterName, palette: Palette, placed: (place: InkPlace | null) => void): number {
    const id = ++this.#layers;
    this.#layer.set(id, { placed, busy: false, next: null, idle: [] });
    this.#post({ type: 'layer', id, painter, canvas, palette }, [canvas]);
    return id;
  }

  job(id: number, job: InkJob): void {
    const layer = this.#layer.get(id);
    if (!layer) return;
    if (layer.busy) {
      // A paint left out may have been the one to paint everything afresh.
      layer.next = { ...job, afresh: job.afresh || (layer.next?.afresh ?? false) };
      return;
    }
    layer.busy = true;
    this.#post({ type: 'job', id, job });
  }

  /** The layer's pixels once every paint asked for is done. */
  pixels(id: number): Promise<ImageData | null> {
    const seq = ++this.#asked;
    return new Promise((resolve) => {
      this.#pixels.set(seq, resolve);
      const ask = () => this.#post({ type: 'pixels', id, seq });
      const layer = this.#layer.get(id);
      if (layer?.busy) layer.idle.push(ask);
      else ask();
    });
  }

  #placedBy(id: number, place: InkPlace | null): void {
    const layer = this.#layer.get(id);
    if (!layer) return;
    layer.busy = false;
    layer.placed(place);
    const next = layer.next;
    layer.next = null;
    if (next) this.job(id, next);
    else for (const run of layer.idle.splice(0)) run();
  }

  #post(message: ToWorker, transfer: Transferable[] = []): void {
    this.worker.postMessage(message, transfer);
  }
}

let started: Promise<InkWorker | null> | null = null;

/** The worker, once it is ready; null where the page paints for itself. */
export function inkWorker(doc: Document): Promise<InkWorker | null> {
  return (started ??= start(doc));
}

async function start(doc: Document): Promise<InkWorker | null> {
  if (typeof INK_WORKER !== 'string' || typeof OffscreenCanvas === 'undefined') return null;
  if (!('transferControlToOffscreen' in HTMLCanvasElement.prototype)) return null;
  let worker: Worker;
  try {
    worker = new Worker(new URL(INK_WORKER, import.meta.url));
  } catch {
    return null;
  }
  return new Promise((resolve) => {
    const fail = () => {
      clearTimeout(timer);
      worker.terminate();
      resolve(null);
    };
    const timer = setTimeout(fail, READY_MS);
    worker.onerror = fail;
    worker.onmessage = (e: MessageEvent<FromWorker>) => {
      if (e.data.type !== 'ready') return;
      clearTimeout(timer);
      worker.onerror = (error) => console.error('the lists’ painter stopped:', error.message);
      resolve(new InkWorker(worker));
    };
    worker.postMessage({ type: 'fonts', faces: fontFaces(doc) } satisfies ToWorker);
  });
}

/** The font faces of the page's style sheets, their sources resolved against their sheets. */
function fontFaces(doc: Document): FaceSource[] {
  const faces: FaceSource[] = [];
  for (const sheet of doc.styleSheets) {
    let rules: CSSRuleList;
    try {
      rules = sheet.cssRules;
    } catch {
      continue;
    }
    const base = sheet.href ?? doc.baseURI;
    for (const rule of rules) {
      if (!(rule instanceof CSSFontFaceRule)) continue;
      const style = rule.style;
      const src = style.getPropertyValue('src').replace(/url\((["']?)([^"')]+)\1\)/g, (_, _q, url: string) => `url("${new URL(url, base).href}")`);
      const value = (name: string) => style.getPropertyValue(name).trim() || undefined;
      faces.push({
        family: style.getPropertyValue('font-family').trim().replace(/^["']|["']$/g, ''), src,
        descriptors: { weight: value('font-weight'), style: value('font-style'), unicodeRange: value('unicode-range'), display: 'block' },
      });
    }
  }
  return faces;
}
