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

// Characters every monospace face the lists use gives one advance; other text is measured.
const MONO_SAFE = /^[\x20-\x7e·…]*$/;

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

  constructor(readonly ctx: CanvasRenderingContext2D, public palette: Palette) {}

  /** Makes the font current; mono says that its face is the palette's monospace one. */
  font(font: string, mono = false): void {
    if (font !== this.#font) this.ctx.font = this.#font = font;
    if (mono && !this.#advance.has(font)) this.#advance.set(font, this.ctx.measureText('0'.repeat(20)).width / 20);
  }

  /** The text's width in font, by default the current one. */
  measure(text: string, font = this.#font): number {
    const advance = this.#advance.get(font);
    if (advance !== undefined && MONO_SAFE.test(text)) return advance * text.length;
    const key = `${font}\n${text}`;
    let width = this.#widths.get(key);
    if (width === undefined) {
      this.font(font);
      width = this.ctx.measureText(text).width;
      // Words recur from row to row (dates, "files", "·"); the store is emptied before it grows large.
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

  /** The context lost its state (its bitmap was made again), or the fonts changed: nothing set is known. */
  forget(): void {
    this.#font = '';
    this.#advance.clear();
    this.#widths.clear();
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

export class InkLayer {
  readonly canvas: HTMLCanvasElement;
  readonly #pen: Pen | null;
  #palette = true;
  #height = 0;
  #top = '';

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
      repaint();
    });
  }

  /** Reads the palette again on the next paint. */
  refreshTheme(): void {
    this.#palette = false;
  }

  /**
   * Clears the layer, makes it at least width × height px and places its top at y px in the list; the pen, or
   * null when the list has no width yet.
   */
  begin(y: number, width: number, height: number): Pen | null {
    const pen = this.#pen;
    if (!pen || width <= 0) return null;
    const ratio = globalThis.devicePixelRatio || 1;
    // The bitmap only grows while the list keeps its width, so that a taller run does not make it again each time.
    const same = width === pen.width && ratio === pen.ratio;
    if (!same || height > this.#height) {
      this.#height = Math.max(height, same ? this.#height : 0);
      pen.width = width;
      pen.ratio = ratio;
      this.canvas.width = Math.round(width * ratio);
      this.canvas.height = Math.round(this.#height * ratio);
      this.canvas.style.width = `${width}px`;
      this.canvas.style.height = `${this.#height}px`;
      pen.forget();
    }
    if (!this.#palette) {
      pen.palette = readPalette(this.from);
      this.#palette = true;
    }
    const top = `translateY(${y}px)`;
    if (top !== this.#top) this.canvas.style.transform = this.#top = top;
    pen.at(0).ctx.clearRect(0, 0, width, this.#height);
    return pen;
  }
}
