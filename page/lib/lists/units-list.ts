// The Units list: the alive units by area with their size bars and complexity, and the stats bar above it.
import type { Area, Unit } from '../../../data/document/types.ts';
import type { CommitView } from './commit-view.ts';
import { countLabel } from '../labels.ts';
import { placeChildren } from './place-children.ts';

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

/** A row's element and the parts a cursor move may change. */
interface RowParts {
  el: HTMLElement;
  bar: HTMLElement;
  cx: HTMLElement;
  tot: HTMLElement;
  shown: { hot: boolean; bar: string; cx: string; bad: boolean; tot: string; color: string };
}

function newRow(doc: Document, row: UnitRow): RowParts {
  const el = doc.createElement('div');
  el.dataset.u = String(row.unit);
  const name = el.appendChild(doc.createElement('div'));
  name.className = 'f-name';
  name.appendChild(doc.createElement('span')).textContent = row.id;
  const bar = name.appendChild(doc.createElement('i'));
  const cx = el.appendChild(doc.createElement('span'));
  cx.title = CX_TITLE;
  const tot = el.appendChild(doc.createElement('span'));
  tot.className = 'f-tot num';
  return { el, bar, cx, tot, shown: { hot: false, bar: '', cx: '', bad: false, tot: '', color: '' } };
}

/** Writes only what differs from what the row shows. */
function updateRow(parts: RowParts, row: UnitRow, color: string): void {
  const { shown } = parts;
  const want = { hot: row.hot, bar: `${row.bar}%`, cx: row.cx?.text ?? '', bad: row.cx?.bad ?? false, tot: String(row.tot), color };
  if (want.hot !== shown.hot || parts.el.className === '') parts.el.className = want.hot ? 'f hot' : 'f';
  if (want.color !== shown.color) parts.el.style.setProperty('--accent', color);
  if (want.bar !== shown.bar) parts.bar.style.width = want.bar;
  if (want.bad !== shown.bad || parts.cx.className === '') parts.cx.className = want.bad ? 'f-cx num bad' : 'f-cx num';
  if (want.cx !== shown.cx) parts.cx.textContent = want.cx;
  if (want.tot !== shown.tot) parts.tot.textContent = want.tot;
  parts.shown = want;
}

function statPart(doc: Document, value: string, word: string): HTMLElement {
  const part = doc.createElement('span');
  part.appendChild(doc.createElement('b')).textContent = value;
  part.append(` ${word}`);
  return part;
}

/** Rows and group lines of each list, kept between cursor moves so that a move only touches what changed. */
const kept = new WeakMap<HTMLElement, { rows: Map<number, RowParts>; lines: Map<string, HTMLElement> }>();

export function renderUnitsList(list: HTMLElement, view: CommitView, units: UnitsDoc): void {
  const doc = list.ownerDocument;
  const summary = summariseUnits(view, units);
  const old = kept.get(list) ?? { rows: new Map(), lines: new Map() };
  const next = { rows: new Map<number, RowParts>(), lines: new Map<string, HTMLElement>() };
  const line = (key: string, text: string) => {
    const el = old.lines.get(key) ?? groupLine(doc, text);
    if (el.textContent !== text) el.textContent = text;
    next.lines.set(key, el);
    return el;
  };
  const nodes: HTMLElement[] = [];
  for (const group of summary.groups) {
    nodes.push(line(`head ${group.label}`, `${group.label} · ${group.count}`));
    for (const row of group.rows) {
      const parts = old.rows.get(row.unit) ?? newRow(doc, row);
      updateRow(parts, row, group.color);
      next.rows.set(row.unit, parts);
      nodes.push(parts.el);
    }
    if (group.more > 0) nodes.push(line(`more ${group.label}`, `and ${countLabel(group.more)} more, smaller`));
  }
  if (nodes.length === 0) nodes.push(line('none', 'No units yet.'));
  kept.set(list, next);
  placeChildren(list, nodes);
}

export function renderStats(stats: HTMLElement, view: CommitView, units: UnitsDoc): void {
  // Lines of the named areas only, as the list's groups count them; every alive unit counts among the units.
  const named = new Set(units.areas.map((a) => a.name));
  let lines = 0, tests = 0, docs = 0;
  for (const [unit, info] of view.alive) {
    const area = units.units[unit]?.area;
    if (area !== undefined && named.has(area)) lines += info.tot;
    if (area === 'tests') tests += 1;
    if (area === 'docs') docs += 1;
  }
  const values = [countLabel(lines), String(view.alive.size), String(tests), String(docs)];
  const words = ['lines', 'units', 'tests', 'docs'];
  if (stats.children.length !== values.length) {
    const doc = stats.ownerDocument;
    stats.replaceChildren(...values.map((v, i) => statPart(doc, v, words[i])));
    return;
  }
  values.forEach((v, i) => {
    const b = stats.children[i].firstElementChild!;
    if (b.textContent !== v) b.textContent = v;
  });
}

export function renderUnits(targets: { list: HTMLElement; stats: HTMLElement }, view: CommitView, units: UnitsDoc): void {
  renderUnitsList(targets.list, view, units);
  renderStats(targets.stats, view, units);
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

/** scrollToHot once per frame, however many cursor moves the frame saw: scrolling reads the list's layout. */
export function hotScroller(list: HTMLElement, reducedMotion: boolean): () => void {
  let pending = false;
  return () => {
    if (pending) return;
    pending = true;
    requestAnimationFrame(() => {
      pending = false;
      scrollToHot(list, reducedMotion);
    });
  };
}
