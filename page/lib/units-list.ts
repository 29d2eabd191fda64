// The Units list: the alive units by area with their size bars and complexity, and the stats bar above it.
import type { Area, Unit } from '../../data/document/types.ts';
import type { CommitView } from './commit-view.ts';
import { countLabel } from './labels.ts';

/** The full document's units and areas: the list names files even when the scene draws folder orbits. */
export interface UnitsDoc {
  units: readonly Unit[];
  areas: readonly Area[];
}

export const ROWS_PER_AREA = 150;
export const CX_TITLE = 'peak CC / mean CC per function / functions over 50 lines';

export interface UnitRow {
  unit: number;
  id: string;
  tot: number;
  hot: boolean;
  /** Width of the size bar in per cent. */
  bar: number;
  cx: { text: string; bad: boolean } | null;
}

export interface AreaGroup {
  label: string;
  color: string;
  count: number;
  rows: UnitRow[];
  /** Alive units beyond the rows shown. */
  more: number;
}

export interface UnitsSummary {
  groups: AreaGroup[];
  lines: number;
  units: number;
  tests: number;
  docs: number;
}

export function cxText(cx: { max: number; mean: number; long: number } | null): UnitRow['cx'] {
  if (!cx) return null;
  return { text: `${cx.max} · ${cx.mean}${cx.long !== 0 ? ` · ${cx.long}L` : ''}`, bad: cx.max > 10 };
}

export function summariseUnits(view: CommitView, doc: UnitsDoc): UnitsSummary {
  const byArea = new Map<string, { unit: number; tot: number }[]>();
  let top = 1;
  let tests = 0, docs = 0;
  for (const [unit, info] of view.alive) {
    const area = doc.units[unit]?.area ?? '';
    if (area === 'tests') tests += 1;
    if (area === 'docs') docs += 1;
    if (!byArea.has(area)) byArea.set(area, []);
    byArea.get(area)!.push({ unit, tot: info.tot });
    top = Math.max(top, info.tot);
  }
  const hot = new Set((view.commit?.changes ?? []).map((c) => c[0]));
  let lines = 0;
  const groups: AreaGroup[] = [];
  for (const area of doc.areas) {
    const members = byArea.get(area.name);
    if (!members) continue;
    members.sort((a, b) => b.tot - a.tot);
    for (const m of members) lines += m.tot;
    const rows = members.slice(0, ROWS_PER_AREA).map(({ unit, tot }) => ({
      unit, id: doc.units[unit].id, tot, hot: hot.has(unit),
      bar: Math.max(3, (Math.log2(1 + tot) / Math.log2(1 + top)) * 100),
      cx: cxText(view.cx(unit)),
    }));
    groups.push({ label: area.label, color: area.color, count: members.length, rows, more: members.length - rows.length });
  }
  return { groups, lines, units: view.alive.size, tests, docs };
}

function groupLine(doc: Document, text: string): HTMLElement {
  const line = doc.createElement('div');
  line.className = 'grp';
  line.textContent = text;
  return line;
}

function unitRow(doc: Document, row: UnitRow, color: string): HTMLElement {
  const el = doc.createElement('div');
  el.className = row.hot ? 'f hot' : 'f';
  el.dataset.u = String(row.unit);
  el.style.setProperty('--accent', color);
  const name = el.appendChild(doc.createElement('div'));
  name.className = 'f-name';
  name.appendChild(doc.createElement('span')).textContent = row.id;
  const bar = name.appendChild(doc.createElement('i'));
  bar.style.width = `${row.bar}%`;
  const cx = el.appendChild(doc.createElement('span'));
  cx.className = row.cx?.bad ? 'f-cx num bad' : 'f-cx num';
  cx.title = CX_TITLE;
  cx.textContent = row.cx?.text ?? '';
  const tot = el.appendChild(doc.createElement('span'));
  tot.className = 'f-tot num';
  tot.textContent = String(row.tot);
  return el;
}

function statPart(doc: Document, value: string, word: string): HTMLElement {
  const part = doc.createElement('span');
  part.appendChild(doc.createElement('b')).textContent = value;
  part.append(` ${word}`);
  return part;
}

export function renderUnits(targets: { list: HTMLElement; stats: HTMLElement }, view: CommitView, units: UnitsDoc): void {
  const doc = targets.list.ownerDocument;
  const summary = summariseUnits(view, units);
  const nodes: HTMLElement[] = [];
  for (const group of summary.groups) {
    nodes.push(groupLine(doc, `${group.label} · ${group.count}`));
    for (const row of group.rows) nodes.push(unitRow(doc, row, group.color));
    if (group.more > 0) nodes.push(groupLine(doc, `and ${countLabel(group.more)} more, smaller`));
  }
  // One row per area can be many thousands of rows: appended to a fragment rather than spread into a call.
  const rows = doc.createDocumentFragment();
  for (const node of nodes.length > 0 ? nodes : [groupLine(doc, 'No units yet.')]) rows.append(node);
  targets.list.replaceChildren(rows);
  targets.stats.replaceChildren(
    statPart(doc, countLabel(summary.lines), 'lines'), statPart(doc, String(summary.units), 'units'),
    statPart(doc, String(summary.tests), 'tests'), statPart(doc, String(summary.docs), 'docs'),
  );
}

/** Brings the first row the current commit changed to the middle of the list, when the list is on show. */
export function scrollToHot(list: HTMLElement, reducedMotion: boolean): void {
  if (!list.hasAttribute('data-active')) return;
  const row = list.querySelector<HTMLElement>('.f.hot');
  if (!row) return;
  const box = row.getBoundingClientRect();
  const top = list.scrollTop + box.top - list.getBoundingClientRect().top - (list.clientHeight - box.height) / 2;
  list.scrollTo({ top: Math.max(0, top), behavior: reducedMotion ? 'auto' : 'smooth' });
}
