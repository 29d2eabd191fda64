// One canvas over a windowed list's run, on which its entries paint what they show. A row whose texts change at
// every cursor move costs a layout of its line each time, some 25 µs per text on a slow machine; painted, the
// row's element stays an empty box of fixed size that only carries its name, its data and its hover tint. The
// painting is done by a worker where the page can start one (ink-remote.ts), else here.
import { InkBitmap, type InkEntry, type InkJob, type InkPlace } from './ink-bitmap.ts';
import { inkWorker, type InkWorker } from './ink-remote.ts';
import { makePainter, type PainterName } from './painters.ts';
import type { Palette } from './pen.ts';

/** The colours and fonts the painted entries take from the style sheet; read again after a theme change. */
export function readPalette(el: Element): Palette {
  const style = getComputedStyle(el);
  const value = (name: string, fallback: string) => style.getPropertyValue(name).trim() || fallback;
  return {
    ink: value('--ink', '#000'), ink2: value('--ink-2', '#666'), add: value('--add', '#080'), del: value('--del', '#b00'),
    mono: value('--mono', 'monospace'), sans: value('--sans', 'sans-serif'),
  };
}

/** The layers by the id of the list they paint, for the page's test hook. */
const layers = new Map<string, InkLayer>();

/** The pixels of the list's layer once everything asked of it is painted, for tests; null without one. */
export function inkPixels(id: string): Promise<ImageData | null> {
  return layers.get(id)?.pixels() ?? Promise.resolve(null);
}

export class InkLayer {
  canvas: HTMLCanvasElement;
  #local: InkBitmap | null;
  #remote: { worker: InkWorker; id: number } | null = null;
  #palette: Palette;
  #paletteRead = true;
  #afresh = false;
  #transform = '';
  /** Asks for everything to be painted again. */
  readonly #repaint: () => void;
  #joined = false;

  /**
   * from is the list's element, whose style the palette is read from; painted gets what the painter returned for
   * each paint; repaint is called when everything must be painted again (the fonts loaded, the worker took over).
   */
  constructor(readonly from: HTMLElement, readonly painter: PainterName, readonly painted: (result: unknown) => void, repaint: () => void) {
    const doc = from.ownerDocument;
    this.canvas = this.#make(doc);
    this.#palette = readPalette(from);
    const ctx = this.canvas.getContext('2d');
    this.#local = ctx && new InkBitmap(ctx, this.#palette, makePainter(painter));
    this.#repaint = repaint;
    if (from.id) layers.set(from.id, this);
    // A web font still loading paints in a fallback; the loaded one asks for the rows again.
    doc.fonts?.addEventListener?.('loadingdone', () => {
      if (!this.#local) return;
      this.#local.forget();
      repaint();
    });
  }

  /** Hands the painting to the worker once it is ready; it is started by the first list that paints. */
  #join(doc: Document): void {
    this.#joined = true;
    void inkWorker(doc).then((worker) => {
      if (!worker) return;
      // A canvas painted here cannot be handed over: the worker gets a new one, shown once it painted.
      const next = this.#make(doc);
      const id = worker.add(next.transferControlToOffscreen(), this.painter, this.#palette, (place) => {
        if (this.canvas !== next && place) {
          this.canvas.replaceWith(next);
          this.canvas = next;
          this.#transform = '';
        }
        this.#place(place);
      });
      this.#remote = { worker, id };
      this.#local = null;
      this.#afresh = true;
      this.#repaint();
    });
  }

  /** Reads the palette again on the next paint, which paints every entry afresh. */
  refreshTheme(): void {
    this.#paletteRead = false;
    this.#afresh = true;
  }

  /**
   * Paints the entries on show (their boxes contiguous, in order), each with its row data (null when it paints
   * nothing): what an entry with the same key painted is kept when it moved as most of the kept ones did.
   * least is the height of the tallest run the view may hold. False when the list has no width yet.
   */
  paint(entries: InkEntry[], rows: unknown[], width: number, least: number): boolean {
    if (width <= 0 || entries.length === 0 || !(this.#local || this.#remote)) return false;
    if (!this.#joined) this.#join(this.from.ownerDocument);
    if (!this.#paletteRead) {
      this.#palette = readPalette(this.from);
      this.#paletteRead = true;
    }
    const job: InkJob = { entries, rows, width, ratio: globalThis.devicePixelRatio || 1, least, palette: this.#palette, afresh: this.#afresh };
    this.#afresh = false;
    if (this.#remote) this.#remote.worker.job(this.#remote.id, job);
    else this.#place(this.#local!.run(job));
    return true;
  }

  /** The layer's pixels once every paint asked for is done. */
  pixels(): Promise<ImageData | null> {
    if (this.#remote) return this.#remote.worker.pixels(this.#remote.id);
    const ctx = this.#local?.pen.ctx;
    return Promise.resolve(ctx ? ctx.getImageData(0, 0, ctx.canvas.width, ctx.canvas.height) : null);
  }

  #make(doc: Document): HTMLCanvasElement {
    const canvas = doc.createElement('canvas');
    canvas.className = 'window-ink';
    canvas.setAttribute('aria-hidden', 'true');
    return canvas;
  }

  /** Sizes and places the canvas where the paint left its bitmap. */
  #place(place: InkPlace | null): void {
    if (!place) return;
    const style = this.canvas.style;
    const width = `${place.width}px`;
    const height = `${place.height}px`;
    if (style.width !== width) style.width = width;
    if (style.height !== height) style.height = height;
    const transform = `translateY(${place.origin}px)`;
    if (transform !== this.#transform) style.transform = this.#transform = transform;
    this.painted(place.painted);
  }
}
