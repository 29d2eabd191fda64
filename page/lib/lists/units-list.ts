// The Units list: the alive units by area with their size bars and complexity, and the stats bar above it.
import type { Area, Unit } from '../../../data/document/types.ts';
import type { CommitView } from './commit-view.ts';
import { countLabel } from '../labels.ts';
import { windowList, type WindowEntry, type WindowList } from './window-list.ts';

/** The full document's units and areas: the list names files even when the scene draws folder orbits. */
export interface UnitsDoc {
  units: readonly Unit[];
  areas: readonly Area[];
}

export const ROWS_PER_AREA = 150;
/** Heights the style sheet gives a unit row and a group line: the windowed list places rows by them. */
export const ROW_PX = 32;
export const LINE_PX = 38;
export const CX_TITLE = 'peak CC / mean CC per function / functions over 50 lines';

export interface UnitRow {
  unit: number;
  id: string;
  tot: number;
  hot: boolean;
  /** Width of the size bar in per cent. */
  bar: number;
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

export function cxText(cx: { max: number; mean: number; long: number } | null): { text: string; bad: boolean } | null {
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

/** Writes only what differs from what the row shows; the complexity is looked up for rows on show only. */
function updateRow(parts: RowParts, row: UnitRow, color: string, cx: ReturnType<typeof cxText>): void {
  const { shown } = parts;
  const want = { hot: row.hot, bar: `${row.bar}%`, cx: cx?.text ?? '', bad: cx?.bad ?? false, tot: String(row.tot), color };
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

type UnitsEntry = WindowEntry & (
  | { kind: 'line'; text: string }
  | { kind: 'row'; row: UnitRow; color: string }
);

/** The entries of the list in order: each area's head line, its rows, and a line for those not shown. */
function unitsEntries(summary: UnitsSummary): UnitsEntry[] {
  const entries: UnitsEntry[] = [];
  const line = (key: string, text: string) => entries.push({ key, height: LINE_PX, kind: 'line', text });
  for (const group of summary.groups) {
    line(`head ${group.label}`, `${group.label} · ${group.count}`);
    for (const row of group.rows) entries.push({ key: `u${row.unit}`, height: ROW_PX, kind: 'row', row, color: group.color });
    if (group.more > 0) line(`more ${group.label}`, `and ${countLabel(group.more)} more, smaller`);
  }
  if (entries.length === 0) line('none', 'No units yet.');
  return entries;
}

interface UnitsWindow {
  list: WindowList<UnitsEntry>;
  /** The view the rows on show were drawn from. */
  view: CommitView | null;
}

/** Each list's window, kept between cursor moves so that a move only touches the rows on show that changed. */
const windows = new WeakMap<HTMLElement, UnitsWindow>();

function unitsWindow(pane: HTMLElement): UnitsWindow {
  const kept = windows.get(pane);
  if (kept) return kept;
  const doc = pane.ownerDocument;
  const parts = new WeakMap<HTMLElement, RowParts>();
  const state: UnitsWindow = { list: null as unknown as WindowList<UnitsEntry>, view: null };
  state.list = windowList<UnitsEntry>(pane, (entry, old) => {
    if (entry.kind === 'line') {
      const el = old ?? groupLine(doc, entry.text);
      if (el.textContent !== entry.text) el.textContent = entry.text;
      return el;
    }
    const row = (old && parts.get(old)) ?? newRow(doc, entry.row);
    parts.set(row.el, row);
    updateRow(row, entry.row, entry.color, cxText(state.view?.cx(entry.row.unit) ?? null));
    return row.el;
  });
  windows.set(pane, state);
  return state;
}

export function renderUnitsList(list: HTMLElement, view: CommitView, units: UnitsDoc): void {
  const window = unitsWindow(list);
  window.view = view;
  window.list.show(unitsEntries(summariseUnits(view, units)));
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
  const window = windows.get(list);
  const index = window?.list.entries.findIndex((e) => e.kind === 'row' && e.row.hot) ?? -1;
  if (!window || index < 0) return;
  const pad = parseFloat(getComputedStyle(list).paddingTop) || 0;
  const top = pad + window.list.offsetOf(index) - (list.clientHeight - ROW_PX) / 2;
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
