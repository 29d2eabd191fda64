// Blocks into the page. Values from the document go in as text, never as markup.
import { LEVEL_WORD, type Level } from './levels.ts';
import { HEIGHT, WIDTH } from './charts.ts';
import type { Block, Chart, Inline, Row } from './model.ts';

const SVG = 'http://www.w3.org/2000/svg';
const HOUR_LABELS = ['0h', '6h', '12h', '18h', '23h'];

function el<K extends keyof HTMLElementTagNameMap>(doc: Document, tag: K, className?: string, text?: string): HTMLElementTagNameMap[K] {
  const node = doc.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

function svg(doc: Document, tag: string, attrs: Record<string, string | number>): SVGElement {
  const node = doc.createElementNS(SVG, tag) as SVGElement;
  for (const [name, value] of Object.entries(attrs)) node.setAttribute(name, String(value));
  return node;
}

function chip(doc: Document, level: Level): HTMLElement {
  return el(doc, 'span', `lvl ${level}`, LEVEL_WORD[level]);
}

function inline(doc: Document, part: Inline): Node {
  if (typeof part === 'string') return doc.createTextNode(part);
  if ('bold' in part) return el(doc, 'b', undefined, part.bold);
  const key = el(doc, 'span', 'key');
  key.append(chip(doc, 'ok'), chip(doc, 'watch'), chip(doc, 'high'));
  return key;
}

/** Two cells: the label with its note under it, and the value. */
function twoCells(doc: Document, className: string, label: string, note: string | undefined, value: string): HTMLElement {
  const row = el(doc, 'div', className);
  const left = row.appendChild(el(doc, 'span'));
  left.append(label);
  if (note !== undefined) left.append(el(doc, 'small', undefined, note));
  row.append(el(doc, 'span', 'num', value));
  return row;
}

function rowNode(doc: Document, row: Row): HTMLElement {
  switch (row.kind) {
    case 'metric':
      return twoCells(doc, 'm', row.label, row.note, row.value);
    case 'note': {
      const node = el(doc, 'div', 'm note');
      node.appendChild(el(doc, 'span')).appendChild(el(doc, 'small')).append(...row.text.map((p) => inline(doc, p)));
      node.append(el(doc, 'span', 'num'));
      return node;
    }
    case 'flag': {
      const node = twoCells(doc, row.level ? `m flag ${row.level}` : 'm flag', row.label, row.note, row.value);
      if (row.level) node.lastElementChild!.append(chip(doc, row.level));
      return node;
    }
    case 'glance':
      return twoCells(doc, 'm glance', 'The rest of the tree', row.verdict, row.value);
  }
}

function hours(doc: Document, heights: readonly number[]): HTMLElement[] {
  const block = el(doc, 'div', 'hours');
  for (const h of heights) block.appendChild(el(doc, 'i')).style.height = `${h}%`;
  const labels = el(doc, 'div', 'hl num');
  labels.append(...HOUR_LABELS.map((t) => el(doc, 'span', undefined, t)));
  return [block, labels];
}

function chart(doc: Document, c: Chart): HTMLElement {
  const figure = el(doc, 'figure', 'cc-curve');
  const plot = figure.appendChild(el(doc, 'div', 'cc-plot'));
  const y = plot.appendChild(el(doc, 'div', 'cc-y num'));
  y.append(el(doc, 'span', undefined, c.top), el(doc, 'span', undefined, '0'));
  const box = svg(doc, 'svg', { viewBox: `0 0 ${WIDTH} ${HEIGHT}`, preserveAspectRatio: 'none', role: 'img', 'aria-label': c.name });
  for (const [from, to] of c.bands) box.append(svg(doc, 'rect', { class: 'band', x: from, y: 0, width: Math.max(0, to - from), height: HEIGHT }));
  if (c.human) box.append(svg(doc, 'path', { class: 'human', d: c.human }));
  box.append(svg(doc, 'path', { class: 'line', d: c.line }));
  box.append(svg(doc, 'line', { id: c.nowId, class: 'now', x1: 0, x2: 0, y1: 0, y2: HEIGHT }));
  plot.append(box);
  const dates = figure.appendChild(el(doc, 'div', 'strip-x num'));
  dates.append(el(doc, 'span', undefined, c.from), el(doc, 'span', undefined, c.to));
  figure.append(el(doc, 'figcaption', undefined, c.caption));
  return figure;
}

export function renderBlocks(target: HTMLElement, blocks: readonly Block[]): void {
  const doc = target.ownerDocument;
  target.replaceChildren(...blocks.flatMap((b): Node[] => {
    switch (b.kind) {
      case 'heading': return [el(doc, 'h3', undefined, b.text)];
      case 'hours': return hours(doc, b.heights);
      case 'chart': return [chart(doc, b.chart)];
      default: return [rowNode(doc, b)];
    }
  }));
}
