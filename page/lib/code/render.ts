// Writes a panel view into the code panel's markup. Text from the document goes in as text, never as markup.
import { NO_CODE, type Chip, type PanelView, type Row, type Segment } from './rules.ts';

export interface PanelParts {
  path: HTMLElement;
  when: HTMLElement;
  legend: HTMLElement;
  body: HTMLElement;
}

export function panelParts(panel: HTMLElement): PanelParts {
  const part = (cls: string) => panel.querySelector<HTMLElement>(`.${cls}`)!;
  return { path: part('cp-path'), when: part('cp-when'), legend: part('cp-legend'), body: part('cp-body') };
}

function segment(doc: Document, s: Segment): Node {
  if (typeof s === 'string') return doc.createTextNode(s);
  if ('bold' in s) return Object.assign(doc.createElement('b'), { textContent: s.bold });
  return Object.assign(doc.createElement('code'), { textContent: s.code });
}

function chip(doc: Document, c: Chip): HTMLElement {
  const el = doc.createElement('span');
  el.className = 'cp-chip';
  el.appendChild(doc.createElement('i')).className = `sw ${c.swatch}`;
  el.appendChild(doc.createElement('span')).append(...c.text.map((s) => segment(doc, s)));
  el.appendChild(doc.createElement('small')).textContent = c.caption;
  return el;
}

function row(doc: Document, r: Row): HTMLElement {
  const el = doc.createElement('div');
  const ln = el.appendChild(doc.createElement('span'));
  ln.className = 'ln';
  const lt = el.appendChild(doc.createElement('span'));
  lt.className = 'lt';
  lt.textContent = r.text;
  const classes = ['cl'];
  if (r.kind === 'line') {
    ln.textContent = String(r.n);
    if (r.add) classes.push('add');
    if (r.knot) classes.push('knot');
    el.style.setProperty('--age', `${r.age}%`);
  } else {
    classes.push(r.kind);
    if (r.kind === 'del') ln.textContent = '−';
  }
  el.className = classes.join(' ');
  return el;
}

export function renderView(parts: PanelParts, view: PanelView): void {
  const doc = parts.body.ownerDocument;
  if (view.kind === 'none') {
    parts.path.textContent = parts.when.textContent = '';
    parts.legend.replaceChildren();
    parts.body.replaceChildren(Object.assign(doc.createElement('p'), { className: 'cp-empty', textContent: NO_CODE }));
    return;
  }
  parts.path.textContent = view.path;
  parts.when.textContent = view.when;
  if (view.kind === 'state') {
    parts.legend.replaceChildren();
    parts.body.replaceChildren();
    return;
  }
  parts.legend.replaceChildren(...view.chips.map((c) => chip(doc, c)));
  // One wrapper as wide as the longest line, so every row's tint spans the whole scrolled width.
  const lines = doc.createElement('div');
  lines.className = 'cp-lines';
  lines.append(...view.rows.map((r) => row(doc, r)));
  parts.body.replaceChildren(lines);
}

/** Puts the first added or removed row at the vertical centre of the body. */
export function scrollToChange(body: HTMLElement): void {
  const first = body.querySelector<HTMLElement>('.cl.add, .cl.del');
  if (!first) return;
  const b = body.getBoundingClientRect();
  const r = first.getBoundingClientRect();
  body.scrollTop += r.top + r.height / 2 - (b.top + b.height / 2);
}
