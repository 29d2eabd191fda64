// What a Units row paints and where: its name, complexity and size on one line, its size bar under it.
import type { PaintRow, Painter } from './ink-bitmap.ts';
import { BoundedMap, type Pen } from './pen.ts';

export interface UnitRow {
  unit: number;
  id: string;
  tot: number;
  hot: boolean;
  /** Width of the size bar in per cent. */
  bar: number;
  cx: { text: string; bad: boolean } | null;
}

/** What the Units painter gets for a row: the row and its area's colour. */
export interface UnitInkRow {
  row: UnitRow;
  color: string;
}

/** Characters the size column holds; its figures stand right-aligned in them. */
const TOT_CHARS = 7;

/** A row's box as the style sheet gives it (#files .f): accent border, padding, the line and the bar under it. */
export const ROW_BOX = { left: 11, right: 8, line: 12.5, barTop: 23, barHeight: 4, gap: 10, cxGap: 6 } as const;

/** What a row paints: its texts and where they stand, and its bar; x and the widths in px within the row. */
export interface RowInk {
  /** x: where each text starts; max: the width the name may take before it is cut. */
  id: { text: string; x: number; max: number };
  cx: { text: string; x: number; width: number; bad: boolean } | null;
  tot: { text: string; x: number };
  bar: { x: number; width: number };
}

/**
 * Lays a row out in a row width px wide: the size right-aligned at the end, in a column TOT_CHARS wide so that
 * the complexity figures line up from row to row, the complexity before it and the name in what is left, cut
 * with an ellipsis. measure gives a text's width in the font it is painted in.
 */
export function rowInk(row: UnitRow, width: number, measure: (text: string, weight: 'plain' | 'bold') => number): RowInk {
  const right = width - ROW_BOX.right;
  const totText = String(row.tot);
  const totLeft = right - measure('0'.repeat(Math.max(TOT_CHARS, totText.length)), 'plain');
  let cx: RowInk['cx'] = null;
  if (row.cx) {
    const cxWidth = measure(row.cx.text, row.cx.bad ? 'bold' : 'plain');
    cx = { text: row.cx.text, x: totLeft - ROW_BOX.cxGap - cxWidth, width: cxWidth, bad: row.cx.bad };
  }
  const end = cx ? cx.x : totLeft;
  return {
    id: { text: row.id, x: ROW_BOX.left, max: Math.max(0, end - ROW_BOX.gap - ROW_BOX.left) },
    cx, tot: { text: totText, x: right - measure(totText, 'plain') },
    bar: { x: ROW_BOX.left, width: ((right - ROW_BOX.left) * row.bar) / 100 },
  };
}

/**
 * What was painted for what a row paints (its ink key): where its complexity figures stand, in px from the row's
 * left, for the cell's tooltip, and the width of its bar, which changes apart from the key whenever the largest
 * unit does. When the store is emptied a row kept from before shows only its name's tooltip, and its bar is
 * painted again.
 */
interface Inked {
  cx: [number, number] | null;
  bar: number;
}
type InkedRows = BoundedMap<string, Inked>;

/**
 * Paints the rows on show, pass by pass so that each font and colour is set once: the names and sizes in ink, the
 * complexity muted or, when high, in the warning colour, then the bars in their area's colour at 45 %. A row whose
 * ink is kept paints only its bar, when its width changed.
 */
function paintRows(rows: readonly PaintRow<UnitInkRow>[], pen: Pen, inked: InkedRows): void {
  const { ctx, palette } = pen;
  const fonts = { plain: `12px ${palette.mono}`, bold: `500 12px ${palette.mono}` };
  for (const font of Object.values(fonts)) if (pen.advance(font) === 0) pen.font(font, true);
  const bars: { ink: RowInk; y: number; color: string }[] = [];
  const laid: typeof bars = [];
  for (const { row: { row, color }, key, y, fresh } of rows) {
    const ink = rowInk(row, pen.width, (text, weight) => pen.measure(text, fonts[weight]));
    const was = inked.get(key);
    if (!fresh && was?.bar === ink.bar.width) continue;
    inked.set(key, { cx: fresh ? ink.cx && [ink.cx.x, ink.cx.x + ink.cx.width] : was?.cx ?? null, bar: ink.bar.width });
    if (fresh) laid.push({ ink, y, color });
    else pen.at(y).ctx.clearRect(0, ROW_BOX.barTop - 1, pen.width, ROW_BOX.barHeight + 2);
    bars.push({ ink, y, color });
  }
  ctx.textBaseline = 'middle';
  ctx.textAlign = 'left';
  const plain = () => {
    pen.font(fonts.plain);
    ctx.fillStyle = palette.ink;
    for (const { ink, y } of laid) {
      pen.at(y);
      ctx.fillText(pen.fit(ink.id.text, ink.id.max), ink.id.x, ROW_BOX.line);
      ctx.fillText(ink.tot.text, ink.tot.x, ROW_BOX.line);
    }
    ctx.fillStyle = palette.ink2;
    for (const { ink, y } of laid) if (ink.cx && !ink.cx.bad) pen.at(y).ctx.fillText(ink.cx.text, ink.cx.x, ROW_BOX.line);
  };
  const bold = () => {
    const bad = laid.filter(({ ink }) => ink.cx?.bad);
    if (bad.length === 0) return;
    pen.font(fonts.bold);
    ctx.fillStyle = palette.del;
    for (const { ink, y } of bad) pen.at(y).ctx.fillText(ink.cx!.text, ink.cx!.x, ROW_BOX.line);
  };
  // The font the last paint ended with goes first: setting a font costs as much as painting ten texts.
  for (const pass of pen.current === fonts.bold ? [bold, plain] : [plain, bold]) pass();
  ctx.globalAlpha = 0.45;
  for (const { ink, y, color } of bars) {
    pen.at(y);
    ctx.fillStyle = color;
    ctx.beginPath();
    if (ctx.roundRect) ctx.roundRect(ink.bar.x, ROW_BOX.barTop, ink.bar.width, ROW_BOX.barHeight, 2);
    else ctx.rect(ink.bar.x, ROW_BOX.barTop, ink.bar.width, ROW_BOX.barHeight);
    ctx.fill();
  }
  ctx.globalAlpha = 1;
}

/** Where a row's complexity figures were painted, by its ink key: what the painter returns for the tooltips. */
export type CxCells = [string, [number, number] | null][];

/** The Units list's painter; it keeps what it painted per ink key to repaint only bars that changed. */
export function unitsPainter(): Painter<UnitInkRow> {
  const inked: InkedRows = new BoundedMap();
  return (rows, pen): CxCells => {
    paintRows(rows, pen, inked);
    return rows.filter((r) => r.fresh).map((r) => [r.key, inked.get(r.key)?.cx ?? null]);
  };
}
