// The Units list: the alive units by area with their size bars and complexity, and the stats bar above it.
import type { Area, Unit } from '../../../data/document/types.ts';
import type { CommitView } from './commit-view.ts';
import { countLabel } from '../labels.ts';
import type { CxCells, UnitInkRow, UnitRow } from './units-ink.ts';
import { BoundedMap } from './pen.ts';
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
  line.setAttribute('role', 'listitem');
  line.textContent = text;
  return line;
}

/** A row's element and what it shows: the element is an empty box, its content is painted (rowInk). */
interface RowParts {
  el: HTMLElement;
  row: UnitRow | null;
  /** What the row paints, as a key: the painted row is kept while it does not change. */
  ink: string;
  label: string;
  color: string;
}

function newRow(doc: Document): RowParts {
  const el = doc.createElement('div');
  el.setAttribute('role', 'listitem');
  return { el, row: null, ink: '', label: '', color: '' };
}

/** What a screen reader says for a row: the painted texts in words. */
export function rowLabel(row: UnitRow): string {
  return `${row.id}, ${countLabel(row.tot)} lines${row.cx ? `, complexity ${row.cx.text}${row.cx.bad ? ', high' : ''}` : ''}`;
}

/** Writes only what differs from what the row shows, which may be another unit's row. */
function updateRow(parts: RowParts, row: UnitRow, color: string): void {
  const was = parts.row;
  if (row.unit !== was?.unit) parts.el.dataset.u = String(row.unit);
  const className = row.hot ? 'f hot' : 'f';
  if (parts.el.className !== className) parts.el.className = className;
  if (color !== parts.color) parts.el.style.setProperty('--accent', color);
  // What the row paints but its bar, which follows the largest unit and is painted apart; the label says it in
  // words, less its colours, so it can only change with it.
  const ink = `${row.unit} ${row.tot} ${color} ${row.cx?.text ?? ''} ${row.cx?.bad ?? ''}`;
  if (ink !== parts.ink) {
    const label = rowLabel(row);
    if (label !== parts.label) parts.el.setAttribute('aria-label', (parts.label = label));
    parts.ink = ink;
  }
  parts.row = row;
  parts.color = color;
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

  constructor(
    readonly at: UnitsAt, readonly draw: WindowEntries['draw'], readonly inkRow: NonNullable<WindowEntries['inkRow']>,
    readonly inkKey: NonNullable<WindowEntries['inkKey']>,
  ) {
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
  /** Paints the rows again in the theme's colours. */
  refreshTheme(): void;
}

/**
 * pane must be on show when render is called. The list glides to the changed row when it is near, within a
 * screenful, and once per frame however many moves the frame saw; a farther row, or any with reducedMotion, is
 * shown at once, and only its screenful is drawn.
 */
export function unitsList(pane: HTMLElement, units: UnitsDoc, reducedMotion: boolean): UnitsList {
  const doc = pane.ownerDocument;
  // Where each painted row's complexity figures stand, by its ink key.
  const cells = new BoundedMap<string, [number, number] | null>();
  const window = windowList(pane, {
    painted: { painter: 'units', done: (painted) => { for (const [key, cell] of painted as CxCells) cells.set(key, cell); } },
  });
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
  const inkKey = (_i: number, el: HTMLElement) => parts.get(el)?.ink ?? '';
  const inkRow = (_i: number, el: HTMLElement): UnitInkRow | null => {
    const made = parts.get(el);
    return made?.row ? { row: made.row, color: made.color } : null;
  };
  // The complexity figures keep their cell's tooltip; elsewhere a row's tooltip is its whole name, which the
  // row may show cut.
  pane.addEventListener('pointermove', (e) => {
    const el = (e.target as Element | null)?.closest?.<HTMLElement>('.f');
    const made = el && parts.get(el);
    if (!el || !made?.row) return;
    const x = e.clientX - el.getBoundingClientRect().left;
    const cell = cells.get(made.ink);
    const title = cell && x >= cell[0] && x <= cell[1] ? CX_TITLE : made.row.id;
    if (el.title !== title) el.title = title;
  });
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
      entries = new UnitsEntries(new UnitsAt(view, units, order), draw, inkRow, inkKey);
      const hot = entries.firstHot();
      const off = hot < 0 ? 0 : window.offCentre(hot);
      if (off === 0) window.show(entries);
      else if (reducedMotion || off > 1) window.show(entries, hot);
      else {
        window.show(entries);
        glideSoon();
      }
    },
    refreshTheme: () => window.refreshTheme(),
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
