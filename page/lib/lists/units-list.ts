// The Units list: the alive units by area with their size bars and complexity, and the stats bar above it.
import type { Area, Unit } from '../../../data/document/types.ts';
import type { CommitView } from './commit-view.ts';
import { countLabel } from '../labels.ts';
import { setText } from './set-text.ts';
import { UnitOrder } from './unit-order.ts';
import { windowList, type WindowEntries } from './window-list.ts';

/** The full document's units and areas: the list names files even when the scene draws folder orbits. */
export interface UnitsDoc {
  units: readonly Unit[];
  areas: readonly Area[];
}

export const ROWS_PER_AREA = 150;
export const CX_TITLE = 'peak CC / mean CC per function / functions over 50 lines';

/** Heights the style sheet gives a unit row and a group line; the windowed list places entries by them. */
export const ROW_PX = 32;
export const LINE_PX = 38;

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
  /** The area's alive units, largest first; the first ROWS_PER_AREA of them have rows. */
  units: readonly number[];
  rows: number;
  /** Alive units beyond the rows shown. */
  more: number;
}

export function cxText(cx: { max: number; mean: number; long: number } | null): UnitRow['cx'] {
  if (!cx) return null;
  return { text: `${cx.max} · ${cx.mean}${cx.long !== 0 ? ` · ${cx.long}L` : ''}`, bad: cx.max > 10 };
}

/** The list at one position: its groups in document order, and what a row needs besides its own unit. */
export class UnitsAt {
  readonly groups: AreaGroup[] = [];
  /** The largest unit's lines, at least 1: the size bars' scale. */
  readonly top: number;
  readonly hot: ReadonlySet<number>;

  constructor(readonly view: CommitView, readonly doc: UnitsDoc, order: UnitOrder) {
    let top = 1;
    for (const info of view.alive.values()) if (info.tot > top) top = info.tot;
    this.top = top;
    this.hot = new Set((view.commit?.changes ?? []).map((c) => c[0]));
    for (const area of doc.areas) {
      const units = order.units(area.name);
      if (units.length === 0) continue;
      const rows = Math.min(ROWS_PER_AREA, units.length);
      this.groups.push({ label: area.label, color: area.color, units, rows, more: units.length - rows });
    }
  }

  row(unit: number): UnitRow {
    const tot = this.view.alive.get(unit)?.tot ?? 0;
    return {
      unit, id: this.doc.units[unit].id, tot, hot: this.hot.has(unit),
      bar: Math.max(3, (Math.log2(1 + tot) / Math.log2(1 + this.top)) * 100),
      cx: cxText(this.view.cx(unit)),
    };
  }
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
  id: HTMLElement;
  bar: HTMLElement;
  cx: HTMLElement;
  tot: HTMLElement;
  shown: { unit: number; hot: boolean; bar: string; cx: string; bad: boolean; tot: string; color: string };
}

/** Characters the size column holds; its figures stand right-aligned in them. */
const TOT_CHARS = 7;

/**
 * A row's texts stand in one line, the figures floated to its right end: one run of text to lay out per row,
 * where a column of its own for each costs more than twice as much when a jump rewrites every row on show.
 * The size bar runs beneath.
 */
function newRow(doc: Document): RowParts {
  const el = doc.createElement('div');
  const line = el.appendChild(doc.createElement('div'));
  line.className = 'f-line';
  const nums = line.appendChild(doc.createElement('span'));
  nums.className = 'f-nums num';
  const cx = nums.appendChild(doc.createElement('span'));
  cx.title = CX_TITLE;
  const tot = nums.appendChild(doc.createElement('span'));
  tot.className = 'f-tot';
  const id = line.appendChild(doc.createElement('span'));
  id.className = 'f-id';
  const bar = el.appendChild(doc.createElement('i'));
  return { el, id, bar, cx, tot, shown: { unit: -1, hot: false, bar: '', cx: '', bad: false, tot: '', color: '' } };
}

/** Writes only what differs from what the row shows, which may be another unit's row. */
function updateRow(parts: RowParts, row: UnitRow, color: string): void {
  const { shown } = parts;
  const want = {
    unit: row.unit, hot: row.hot, bar: `${row.bar}%`, cx: row.cx?.text ?? '', bad: row.cx?.bad ?? false,
    tot: String(row.tot).padStart(TOT_CHARS), color,
  };
  if (want.unit !== shown.unit) {
    parts.el.dataset.u = String(row.unit);
    setText(parts.id, row.id);
  }
  if (want.hot !== shown.hot || parts.el.className === '') parts.el.className = want.hot ? 'f hot' : 'f';
  if (want.color !== shown.color) parts.el.style.setProperty('--accent', color);
  if (want.bar !== shown.bar) parts.bar.style.width = want.bar;
  if (want.bad !== shown.bad || parts.cx.className === '') parts.cx.className = want.bad ? 'f-cx bad' : 'f-cx';
  if (want.cx !== shown.cx) setText(parts.cx, want.cx);
  if (want.tot !== shown.tot) setText(parts.tot, want.tot);
  parts.shown = want;
}

function statPart(doc: Document, value: string, word: string): HTMLElement {
  const part = doc.createElement('span');
  part.appendChild(doc.createElement('b')).textContent = value;
  part.append(` ${word}`);
  return part;
}

/** The entries of the list at one position: per group its head line, its rows and a line for the rest. */
class UnitsEntries implements WindowEntries {
  readonly count: number;
  /** Per group, the index and the px where its head line stands; one more of each for the end. */
  readonly #starts: number[] = [0];
  readonly #px: number[] = [0];

  constructor(readonly at: UnitsAt, readonly draw: WindowEntries['draw']) {
    for (const g of at.groups) {
      const lines = g.more > 0 ? 2 : 1;
      this.#starts.push(this.#starts[this.#starts.length - 1] + lines + g.rows);
      this.#px.push(this.#px[this.#px.length - 1] + lines * LINE_PX + g.rows * ROW_PX);
    }
    // With no row at all the list is one line.
    if (at.groups.length === 0) {
      this.#starts.push(1);
      this.#px.push(LINE_PX);
    }
    this.count = this.#starts[this.#starts.length - 1];
  }

  #groupOf(i: number): number {
    let g = 0;
    while (g + 2 < this.#starts.length && this.#starts[g + 1] <= i) g++;
    return g;
  }

  /** The group entry i belongs to and its place in it: 0 the head line, then the rows, then the rest. */
  locate(i: number): { group: AreaGroup; at: number } | null {
    const g = this.#groupOf(i);
    const group = this.at.groups[g];
    return group ? { group, at: i - this.#starts[g] } : null;
  }

  top(i: number): number {
    if (i >= this.count) return this.#px[this.#px.length - 1];
    const g = this.#groupOf(i);
    const into = i - this.#starts[g];
    const rows = this.at.groups[g]?.rows ?? 0;
    return this.#px[g] + (into === 0 ? 0 : LINE_PX + Math.min(into - 1, rows) * ROW_PX);
  }

  sort(i: number): string {
    const place = this.locate(i);
    return place && place.at > 0 && place.at <= place.group.rows ? 'row' : 'line';
  }

  key(i: number): string {
    const place = this.locate(i);
    if (!place) return 'none';
    const { group, at } = place;
    if (at === 0) return `head ${group.label}`;
    return at <= group.rows ? `u${group.units[at - 1]}` : `more ${group.label}`;
  }

  /** The index of the first row of a unit the current commit changed, or −1. */
  firstHot(): number {
    for (let g = 0; g < this.at.groups.length; g++) {
      const { units, rows } = this.at.groups[g];
      let first = -1;
      for (const unit of this.at.hot) {
        const place = units.indexOf(unit);
        if (place >= 0 && place < rows && (first < 0 || place < first)) first = place;
      }
      if (first >= 0) return this.#starts[g] + 1 + first;
    }
    return -1;
  }
}

export interface UnitsList {
  /**
   * Shows the list at the view's position, with the first row the current commit changed in the middle of the
   * list; only the entries near the view are drawn.
   */
  render(view: CommitView): void;
}

/**
 * pane must be on show when render is called. The list glides to the changed row when it is near, within a
 * screenful, and once per frame however many moves the frame saw; a farther row, or any with reducedMotion, is
 * shown at once, and only its screenful is drawn.
 */
export function unitsList(pane: HTMLElement, units: UnitsDoc, reducedMotion: boolean): UnitsList {
  const doc = pane.ownerDocument;
  const window = windowList(pane);
  const order = new UnitOrder((unit) => units.units[unit]?.area ?? '');
  const parts = new WeakMap<HTMLElement, RowParts>();
  let entries: UnitsEntries | null = null;
  let gliding = false;

  const line = (kept: HTMLElement | undefined, text: string) => {
    const el = kept?.classList.contains('grp') ? kept : groupLine(doc, text);
    setText(el, text);
    return el;
  };
  const draw = (i: number, kept: HTMLElement | undefined): HTMLElement => {
    const place = entries!.locate(i);
    if (!place) return line(kept, 'No units yet.');
    const { group, at } = place;
    if (at === 0) return line(kept, `${group.label} · ${group.units.length}`);
    if (at > group.rows) return line(kept, `and ${countLabel(group.more)} more, smaller`);
    const row = entries!.at.row(group.units[at - 1]);
    const made = (kept && parts.get(kept)) ?? newRow(doc);
    parts.set(made.el, made);
    updateRow(made, row, group.color);
    return made.el;
  };
  const glideSoon = () => {
    if (gliding) return;
    gliding = true;
    requestAnimationFrame(() => {
      gliding = false;
      const hot = entries?.firstHot() ?? -1;
      if (hot >= 0 && pane.hasAttribute('data-active')) window.glide(hot);
    });
  };

  return {
    render(view) {
      order.update(view.alive);
      entries = new UnitsEntries(new UnitsAt(view, units, order), draw);
      const hot = entries.firstHot();
      const off = hot < 0 ? 0 : window.offCentre(hot);
      if (off === 0) window.show(entries);
      else if (reducedMotion || off > 1) window.show(entries, hot);
      else {
        window.show(entries);
        glideSoon();
      }
    },
  };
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
