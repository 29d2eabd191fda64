// The bitmap a painted list's rows are painted on, and what it does with a paint job: keep what it can, clear the
// rest and have the list's painter paint it. The same code runs in the page and in the worker that paints for it.
import { Pen, type Context2D, type Palette } from './pen.ts';

/** An entry on show, as the layer keeps its ink: what it paints (empty when nothing), where it stands in the list. */
export interface InkEntry {
  key: string;
  y: number;
  height: number;
}

/** An entry as its list's painter gets it: what it shows, where its box starts on the pen, and whether it is cleared. */
export interface PaintRow<R> {
  row: R;
  key: string;
  /** Where the box starts on the pen (Pen.at). */
  y: number;
  /** The box is cleared and the entry paints all it shows; else its ink is kept and it may paint over what its key leaves out. */
  fresh: boolean;
}

/**
 * Paints a list's rows on show; what it returns goes back to the list (the Units list's tooltip cells). One per
 * layer: it may keep what it painted from job to job.
 */
export type Painter<R = unknown> = (rows: readonly PaintRow<R>[], pen: Pen) => unknown;

/** One paint of a list: the entries on show in order, each one's row data (null when it paints nothing). */
export interface InkJob {
  entries: InkEntry[];
  rows: unknown[];
  width: number;
  ratio: number;
  /** The height of the tallest run the view may hold. */
  least: number;
  palette: Palette;
  /** Nothing painted before may be kept: the theme or the fonts changed. */
  afresh: boolean;
}

/** Where the bitmap stands after a job, in px, and what the painter returned. */
export interface InkPlace {
  width: number;
  height: number;
  /** Where the bitmap's top stands in the list. */
  origin: number;
  painted: unknown;
}

/**
 * The bitmap is twice the tallest run the view may hold. The ink stays where it was painted while the entries
 * move together (a scroll, a Log that took one commit more) and the layer moves with them instead: only when they
 * would leave the bitmap is the ink moved within it, towards the side they came from. Moving pixels costs about
 * as much as painting a few rows (0.6 ms for a screenful in the program), so most moves move none. What lies on
 * the bitmap outside the entries' boxes is never seen: the list's body clips the layer, and the entries cover the
 * view.
 */
export class InkBitmap {
  readonly pen: Pen;
  #height = 0;
  #origin = 0;
  /** Per key of what an entry painted, where its box starts on the bitmap; null when nothing may be kept. */
  #inked: Map<string, number> | null = null;
  /** Where the first entry's box started on the bitmap at the last job. */
  #first = 0;

  constructor(ctx: Context2D, palette: Palette, readonly painter: Painter) {
    this.pen = new Pen(ctx, palette);
  }

  /** The fonts changed: what was measured and painted in them is not what they paint now. */
  forget(): void {
    this.pen.forget();
    this.#inked = null;
  }

  run(job: InkJob): InkPlace | null {
    const { pen } = this;
    const { entries, width, ratio } = job;
    if (width <= 0 || entries.length === 0) return null;
    pen.palette = job.palette;
    if (job.afresh) this.#inked = null;
    const top = entries[0].y;
    const end = entries[entries.length - 1].y + entries[entries.length - 1].height;
    const same = width === pen.width && ratio === pen.ratio;
    if (!same || 2 * Math.max(job.least, end - top) > this.#height) {
      // Making the bitmap again clears it; it only grows while the list keeps its width.
      this.#height = 2 * Math.max(job.least, end - top, same ? this.#height / 2 : 0);
      pen.width = width;
      pen.ratio = ratio;
      pen.ctx.canvas.width = Math.round(width * ratio);
      pen.ctx.canvas.height = Math.round(this.#height * ratio);
      pen.reset();
      this.#inked = null;
    }
    const move = this.#move(entries, ratio);
    let origin = this.#origin + (move ?? 0);
    let kept = move === null ? null : this.#inked;
    if (top - origin < 0 || end - origin > this.#height) {
      const placed = this.#place(top, end, origin, ratio);
      if (kept) {
        // Every pixel moves by whole device pixels; what moves in from outside is cleared.
        const { ctx } = pen;
        ctx.save();
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.globalCompositeOperation = 'copy';
        ctx.drawImage(ctx.canvas, 0, (origin - placed) * ratio);
        ctx.restore();
        const by = origin - placed;
        kept = new Map([...kept].map(([key, y]) => [key, y + by]));
      }
      origin = placed;
    }
    const rows: PaintRow<unknown>[] = [];
    entries.forEach((e, n) => {
      const y = e.y - origin;
      const keep = e.key !== '' && kept?.get(e.key) === y;
      if (!keep) pen.at(y).ctx.clearRect(0, 0, width, e.height);
      if (e.key !== '' && job.rows[n] != null) rows.push({ row: job.rows[n], key: e.key, y, fresh: !keep });
    });
    this.#inked = new Map(entries.filter((e) => e.key !== '').map((e) => [e.key, e.y - origin]));
    this.#origin = origin;
    this.#first = top - origin;
    const painted = this.painter(rows, pen);
    return { width, height: this.#height, origin, painted };
  }

  /** How far the kept entries moved in the list, in px: the move most of them made; null to keep none. */
  #move(entries: readonly InkEntry[], ratio: number): number | null {
    const was = this.#inked;
    if (!was) return null;
    const votes = new Map<number, number>();
    let best: number | null = null;
    for (const e of entries) {
      const before = was.get(e.key);
      if (e.key === '' || before === undefined) continue;
      const move = e.y - this.#origin - before;
      const n = (votes.get(move) ?? 0) + 1;
      votes.set(move, n);
      if (best === null || n > (votes.get(best) ?? 0)) best = move;
    }
    return best !== null && Number.isInteger(best * ratio) ? best : null;
  }

  /**
   * Where the bitmap's top goes for entries from top to end that left it: they go to the end of the bitmap they
   * were moving towards, so that the room they have is on the side they move to; in whole device pixels from
   * where it was.
   */
  #place(top: number, end: number, origin: number, ratio: number): number {
    const first = top - origin;
    const room = this.#height - (end - top);
    const wanted = first < this.#first ? top - room : first > this.#first ? top : top - room / 2;
    return origin - Math.round((origin - wanted) * ratio) / ratio;
  }
}
