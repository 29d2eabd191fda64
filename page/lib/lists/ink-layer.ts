// One canvas over a windowed list's run, on which its entries paint what they show. A row whose texts change at
// every cursor move costs a layout of its line each time, some 25 µs per text on a slow machine; painted, the
// row's element stays an empty box of fixed size that only carries its name, its data and its hover tint.

/** The colours and fonts the painted entries take from the style sheet; read again after a theme change. */
export interface Palette {
  ink: string;
  ink2: string;
  add: string;
  del: string;
  mono: string;
  sans: string;
}

export function readPalette(el: Element): Palette {
  const style = getComputedStyle(el);
  const value = (name: string, fallback: string) => style.getPropertyValue(name).trim() || fallback;
  return {
    ink: value('--ink', '#000'), ink2: value('--ink-2', '#666'), add: value('--add', '#080'), del: value('--del', '#b00'),
    mono: value('--mono', 'monospace'), sans: value('--sans', 'sans-serif'),
  };
}

const WIDTHS_KEPT = 4096;

// Characters every monospace face the lists use gives one advance.
const MONO_SAFE = /^[\x20-\x7e·…]*$/;
// Characters whose widths add up to the width of the text they make (Latin letters, punctuation, the lists' own
// signs); a text with others, which may join or combine, is measured whole.
const SUMMABLE = /^[\x20-\x7e\u00a0-\u024f\u2010-\u2027\u2212]*$/;

/**
 * What entries paint with: the context, translated so that an entry's box starts at 0, 0, the list's width and
 * the palette. Setting a font and measuring text cost more than painting it: the pen sets a font only when it
 * differs from the context's, keeps it from paint to paint, and measures text in a monospace face by its length.
 */
export class Pen {
  width = 0;
  ratio = 1;
  #font = '';
  /** Per monospace font, the advance of one character. */
  readonly #advance = new Map<string, number>();
  /** Widths of texts measured, by font and text. */
  readonly #widths = new Map<string, number>();
  /** Per font, the advance of each character measured. */
  readonly #chars = new Map<string, Map<string, number>>();

  constructor(readonly ctx: CanvasRenderingContext2D, public palette: Palette) {}

  /** The font the context has. */
  get current(): string {
    return this.#font;
  }

  /** Makes the font current; mono says that its face is the palette's monospace one. */
  font(font: string, mono = false): void {
    if (font !== this.#font) this.ctx.font = this.#font = font;
    if (mono && !this.#advance.has(font)) this.#advance.set(font, this.ctx.measureText('0'.repeat(20)).width / 20);
  }

  /**
   * The text's width in font, by default the current one: in a monospace face its length in advances, else the
   * sum of its characters' advances, each measured once (kerning only ever narrows it), else measured whole.
   */
  measure(text: string, font = this.#font): number {
    const advance = this.#advance.get(font);
    if (advance !== undefined && MONO_SAFE.test(text)) return advance * text.length;
    if (SUMMABLE.test(text)) {
      let chars = this.#chars.get(font);
      if (!chars) this.#chars.set(font, (chars = new Map()));
      let width = 0;
      for (const ch of text) {
        let w = chars.get(ch);
        if (w === undefined) {
          this.font(font);
          chars.set(ch, (w = this.ctx.measureText(ch).width));
        }
        width += w;
      }
      return width;
    }
    const key = `${font}\n${text}`;
    let width = this.#widths.get(key);
    if (width === undefined) {
      this.font(font);
      width = this.ctx.measureText(text).width;
      // Names recur from move to move; the store is emptied before it grows large.
      if (this.#widths.size >= WIDTHS_KEPT) this.#widths.clear();
      this.#widths.set(key, width);
    }
    return width;
  }

  /** The advance of one character of a monospace font made current before, or 0. */
  advance(font = this.#font): number {
    return this.#advance.get(font) ?? 0;
  }

  /** The text, cut with an ellipsis where it is wider than max px in the current font. */
  fit(text: string, max: number): string {
    const font = this.#font;
    return fitText(text, max, (t) => this.measure(t, font));
  }

  /** Moves the origin to an entry whose box starts y px below the layer's top. */
  at(y: number): this {
    this.ctx.setTransform(this.ratio, 0, 0, this.ratio, 0, this.ratio * y);
    return this;
  }

  /** The context lost its state: its bitmap was made again. */
  reset(): void {
    this.#font = '';
  }

  /** The fonts changed: nothing set or measured is known. */
  forget(): void {
    this.#font = '';
    this.#advance.clear();
    this.#widths.clear();
    this.#chars.clear();
  }
}

/**
 * The text in at most `lines` lines of at most max px, broken at spaces as the page's text is (a no-break space
 * holds), a word wider than a line broken where it must be, and the last line cut with an ellipsis when text is
 * left over. measure gives a text's width.
 */
export function wrapText(text: string, max: number, lines: number, measure: (text: string) => number): string[] {
  const out: string[] = [];
  const space = measure(' ');
  const words = text.split(' ');
  let line = '';
  let width = 0;
  for (let w = 0; w < words.length; w++) {
    let word = words[w];
    let wordWidth = measure(word);
    if (line !== '' && width + space + wordWidth <= max) {
      line += ` ${word}`;
      width += space + wordWidth;
      continue;
    }
    if (line !== '') {
      // The last line is full and text is left: it ends in an ellipsis.
      if (out.length === lines - 1) return [...out, fitText(`${line}…`, max, measure)];
      out.push(line);
    }
    // A word wider than a line fills lines of its own while there are lines left.
    while (wordWidth > max && out.length < lines - 1) {
      let cut = 1;
      while (cut < word.length - 1 && measure(word.slice(0, cut + 1)) <= max) cut += 1;
      out.push(word.slice(0, cut));
      word = word.slice(cut);
      wordWidth = measure(word);
    }
    line = word;
    width = wordWidth;
  }
  return [...out, width > max ? fitText(line, max, measure) : line];
}

/** The text, or its longest start that fits in max px with an ellipsis after it. */
export function fitText(text: string, max: number, measure: (text: string) => number): string {
  // No glyph the lists paint is narrower than 1 px: a longer text is cut before it is measured at all.
  const most = Math.ceil(Math.max(0, max)) + 1;
  if (text.length <= most && measure(text) <= max) return text;
  const bare = (text.endsWith('…') ? text.slice(0, -1) : text).slice(0, most);
  let lo = 0;
  let hi = bare.length;
  while (lo < hi) {
    const mid = (lo + hi + 1) >> 1;
    if (measure(`${bare.slice(0, mid)}…`) <= max) lo = mid;
    else hi = mid - 1;
  }
  return lo === 0 ? '' : `${bare.slice(0, lo).trimEnd()}…`;
}

/** An entry on show, as the layer keeps its ink: what it paints (empty when nothing), where it stands in the list. */
export interface InkEntry {
  key: string;
  y: number;
  height: number;
}

/** What update gives the entries to paint with: the pen, and per entry on show, in order, its box on the pen. */
export interface InkPlan {
  pen: Pen;
  boxes: InkBox[];
}

export interface InkBox {
  /** Where the box starts on the pen (Pen.at). */
  y: number;
  /** The box is cleared and its entry paints all it shows; else its ink is kept. */
  fresh: boolean;
}

/**
 * The layer's bitmap is twice the tallest run the view may hold. The ink stays where it was painted while the
 * entries move together (a scroll, a Log that took one commit more) and the layer moves with them instead: only
 * when they would leave the bitmap is the ink moved within it, towards the side they came from. Moving pixels
 * costs about as much as painting a few rows (0.6 ms for a screenful in the program), so most moves move none.
 */
export class InkLayer {
  readonly canvas: HTMLCanvasElement;
  readonly #pen: Pen | null;
  #palette = true;
  #height = 0;
  /** Where the bitmap's top stands in the list, in px. */
  #origin = 0;
  #transform = '';
  /** Per key of what an entry painted, where its box starts on the bitmap; null when nothing may be kept. */
  #inked: Map<string, number> | null = null;
  /** Where the first entry's box started on the bitmap at the last update. */
  #first = 0;

  /** from is the element whose style the palette is read from; repaint is called once the fonts have loaded. */
  constructor(readonly from: HTMLElement, repaint: () => void) {
    const doc = from.ownerDocument;
    this.canvas = doc.createElement('canvas');
    this.canvas.className = 'window-ink';
    this.canvas.setAttribute('aria-hidden', 'true');
    const ctx = this.canvas.getContext('2d');
    this.#pen = ctx && new Pen(ctx, readPalette(from));
    // A web font still loading paints in a fallback; the loaded one asks for the rows again.
    doc.fonts?.addEventListener?.('loadingdone', () => {
      this.#pen?.forget();
      this.#inked = null;
      repaint();
    });
  }

  /** Reads the palette again on the next paint, which paints every entry afresh. */
  refreshTheme(): void {
    this.#palette = false;
    this.#inked = null;
  }

  /**
   * Readies the layer for the entries on show (their boxes contiguous, in order): what an entry with the same key
   * painted is kept when it moved as most of the kept ones did, and every other box is cleared. What lies on the
   * bitmap outside the entries' boxes is never seen: the list's body clips the layer, and the entries cover the
   * view. least is the height of the tallest run the view may hold. Returns null when the list has no width yet.
   */
  update(entries: readonly InkEntry[], width: number, least: number): InkPlan | null {
    const pen = this.#pen;
    if (!pen || width <= 0 || entries.length === 0) return null;
    const top = entries[0].y;
    const end = entries[entries.length - 1].y + entries[entries.length - 1].height;
    const ratio = globalThis.devicePixelRatio || 1;
    const same = width === pen.width && ratio === pen.ratio;
    if (!same || 2 * Math.max(least, end - top) > this.#height) {
      // Making the bitmap again clears it; it only grows while the list keeps its width.
      this.#height = 2 * Math.max(least, end - top, same ? this.#height / 2 : 0);
      pen.width = width;
      pen.ratio = ratio;
      this.canvas.width = Math.round(width * ratio);
      this.canvas.height = Math.round(this.#height * ratio);
      this.canvas.style.width = `${width}px`;
      this.canvas.style.height = `${this.#height}px`;
      pen.reset();
      this.#inked = null;
    }
    if (!this.#palette) {
      pen.palette = readPalette(this.from);
      this.#palette = true;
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
        ctx.drawImage(this.canvas, 0, (origin - placed) * ratio);
        ctx.restore();
        const by = origin - placed;
        kept = new Map([...kept].map(([key, y]) => [key, y + by]));
      }
      origin = placed;
    }
    const boxes = entries.map((e): InkBox => {
      const y = e.y - origin;
      const keep = e.key !== '' && kept?.get(e.key) === y;
      if (!keep) pen.at(y).ctx.clearRect(0, 0, width, e.height);
      return { y, fresh: !keep && e.key !== '' };
    });
    this.#inked = new Map(entries.filter((e) => e.key !== '').map((e) => [e.key, e.y - origin]));
    this.#origin = origin;
    this.#first = top - origin;
    const transform = `translateY(${origin}px)`;
    if (transform !== this.#transform) this.canvas.style.transform = this.#transform = transform;
    return { pen, boxes };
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
