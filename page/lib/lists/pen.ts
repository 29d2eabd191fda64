// What the painted lists paint with, in the page and in the worker that paints for it: a 2D context on a bitmap,
// the theme's palette, and text measured and cut to a width at little cost.

export type Context2D = CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D;

/** The colours and fonts the painted entries take from the style sheet; read again after a theme change. */
export interface Palette {
  ink: string;
  ink2: string;
  add: string;
  del: string;
  mono: string;
  sans: string;
}

/** A store emptied before it grows past 4,096 entries: what it holds recurs from paint to paint, or is made again. */
export class BoundedMap<K, V> extends Map<K, V> {
  override set(key: K, value: V): this {
    if (this.size >= 4096 && !this.has(key)) this.clear();
    return super.set(key, value);
  }
}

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
  readonly #widths = new BoundedMap<string, number>();
  /** Per font, the advance of each character measured. */
  readonly #chars = new Map<string, Map<string, number>>();

  constructor(readonly ctx: Context2D, public palette: Palette) {}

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

