// What the held card says about an orbit: its name, numbers, partners, note and action.
import type { HoldReport } from '../../../viewer/index.ts';
import { countLabel, roundHalfUp } from '../labels.ts';

export interface CardAction {
  act: 'open' | 'code';
  text: string;
  small?: string;
}

export interface CardContent {
  id: string;
  area: string;
  note: string;
  action: CardAction | null;
  rows: [term: string, value: string][];
  partners: HoldReport['partners'];
}

/** Everything that changes the card's drawn content. */
export const contentKey = (r: HoldReport) => [r.unit, r.lines, r.rate, r.rework, r.cc?.max ?? null].join('|');

export function cardContent(report: HoldReport, folderFiles: number | null, hasCode: boolean): CardContent {
  const folder = folderFiles !== null;
  const rows: [string, string][] = [];
  if (folder) rows.push(['files', `${countLabel(folderFiles)} in this folder`]);
  const touched = roundHalfUp(report.rate * 20);
  rows.push(
    ['lines', countLabel(report.lines)],
    ['touched', report.rate === 0 ? 'not in the last 20 commits' : `${touched} of the last 20 commits`],
    ['being redone', `${roundHalfUp(report.rework * 100)} % of its recent change is deletion`],
    ['peak complexity', report.cc ? `CC ${report.cc.max}${report.cc.max > 10 ? ' · halo' : ''}` : 'not parsed'],
  );
  let action: CardAction | null = null;
  if (folder) action = { act: 'open', text: 'Open folder', small: `${countLabel(folderFiles)} files` };
  else if (hasCode) action = { act: 'code', text: 'View code' };
  return {
    id: report.id,
    area: report.area,
    note: folder ? 'A folder drawn as one orbit.' : 'Held still while you point at it.',
    action,
    rows,
    partners: report.partners,
  };
}

const SVG = 'http://www.w3.org/2000/svg';

function codeIcon(doc: Document): SVGElement {
  const svg = doc.createElementNS(SVG, 'svg');
  svg.setAttribute('width', '14');
  svg.setAttribute('height', '14');
  svg.setAttribute('viewBox', '0 0 14 14');
  svg.setAttribute('aria-hidden', 'true');
  const path = svg.appendChild(doc.createElementNS(SVG, 'path'));
  path.setAttribute('d', 'M5 3.5 1.5 7 5 10.5M9 3.5 12.5 7 9 10.5');
  path.setAttribute('fill', 'none');
  path.setAttribute('stroke', 'currentColor');
  path.setAttribute('stroke-width', '1.5');
  path.setAttribute('stroke-linecap', 'round');
  path.setAttribute('stroke-linejoin', 'round');
  return svg;
}

export interface CardParts {
  id: HTMLElement;
  area: HTMLElement;
  nums: HTMLElement;
  actions: HTMLElement;
  note: HTMLElement;
}

function actionButton(doc: Document, action: CardAction): HTMLElement {
  const button = doc.createElement('button');
  button.type = 'button';
  button.dataset.act = action.act;
  if (action.act === 'code') button.append(codeIcon(doc));
  button.append(action.text);
  if (action.small) button.appendChild(doc.createElement('small')).textContent = action.small;
  return button;
}

export function renderCard(parts: CardParts, content: CardContent): void {
  const doc = parts.nums.ownerDocument;
  parts.id.textContent = content.id;
  parts.area.textContent = content.area;
  parts.note.textContent = content.note;
  parts.actions.replaceChildren(...(content.action ? [actionButton(doc, content.action)] : []));
  parts.actions.hidden = content.action === null;
  const nodes: HTMLElement[] = [];
  for (const [term, value] of content.rows) {
    const row = doc.createElement('div');
    row.appendChild(doc.createElement('dt')).textContent = term;
    row.appendChild(doc.createElement('dd')).textContent = value;
    nodes.push(row);
  }
  if (content.partners.length > 0) {
    const row = doc.createElement('div');
    row.className = 'partners';
    row.appendChild(doc.createElement('dt')).textContent = 'changes with';
    const list = row.appendChild(doc.createElement('dd'));
    for (const p of content.partners) {
      const line = list.appendChild(doc.createElement('span'));
      line.appendChild(doc.createElement('span')).textContent = p.id;
      // A folder split across areas: the same id names this orbit or another partner, and the area tells them apart.
      if (p.shared) line.appendChild(doc.createElement('small')).textContent = p.area;
      const times = line.appendChild(doc.createElement('b'));
      times.className = 'num';
      times.textContent = `${p.times}×`;
    }
    nodes.push(row);
  }
  parts.nums.replaceChildren(...nodes);
}
