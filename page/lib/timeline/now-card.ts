// The now-card: the last 20 commits up to the position (`recent`) and everything since the first (`sofar`).
import type { Area, Commit, Unit } from '../../../data/document/types.ts';
import type { CommitView } from '../lists/commit-view.ts';
import { countLabel, NBSP, oneDecimal, percentLabel } from '../labels.ts';
import { placeChildren } from '../lists/place-children.ts';

export const RECENT = 20;
const DAY_MS = 86_400_000;

/** The full document: the card counts files, not the scene's orbits. */
export interface NowDoc {
  commits: readonly Commit[];
  areas: readonly Area[];
  units: readonly Unit[];
}

type NowView = Pick<CommitView, 'k' | 'alive'>;

export interface Row {
  label: string;
  value: string;
  note?: string;
}

export interface AreaVolume {
  area: Area;
  volume: number;
}

export interface Recent {
  rows: Row[];
  /** Areas with a volume above 0, largest first; equal volumes keep document order. */
  volumes: AreaVolume[];
  /** The largest volume, at least 1. */
  top: number;
}

/**
 * Touched against a whole that holds them all: the units alive now and those the window touched, since a
 * unit deleted within the window was touched but is no longer alive.
 */
function unitsTouched(touched: ReadonlySet<number>, alive: NowView['alive']): Row {
  const gone = [...touched].filter((u) => !alive.has(u)).length;
  const note = gone === 0 ? 'the rest are drifting to a stop'
    : `${gone === 1 ? 'one of them is' : `${countLabel(gone)} of them are`} deleted since; the rest are drifting to a stop`;
  return { label: 'Units touched', value: `${countLabel(touched.size)} of ${countLabel(alive.size + gone)}`, note };
}

export function recentOf(view: NowView, doc: NowDoc): Recent {
  const window = doc.commits.slice(Math.max(0, view.k - RECENT), view.k);
  let added = 0, deleted = 0, cosmetic = 0, together = 0;
  const touched = new Set<number>();
  const volume = new Map<string, number>();
  for (const c of window) {
    added += c.add;
    deleted += c.del;
    cosmetic += c.cos;
    if (c.tc) together += 1;
    for (const [u, a, d] of c.changes) {
      touched.add(u);
      const area = doc.units[u]?.area;
      if (area !== undefined) volume.set(area, (volume.get(area) ?? 0) + a + d);
    }
  }
  const s = added + deleted || 1;
  const volumes = doc.areas
    .map((area) => ({ area, volume: volume.get(area.name) ?? 0 }))
    .filter((v) => v.volume > 0)
    .sort((a, b) => b.volume - a.volume);
  const rows: Row[] = [
    { label: 'Commits', value: String(window.length) },
    unitsTouched(touched, view.alive),
    { label: 'Lines added', value: countLabel(added) },
    { label: 'Lines deleted', value: countLabel(deleted) },
    { label: 'Of the change, deletion', value: percentLabel(deleted / s), note: 'high means the work is being redone' },
    { label: 'Of the change, whitespace only', value: percentLabel(cosmetic / s) },
    { label: 'Commits carrying code and tests', value: `${together} of ${window.length}` },
  ];
  return { rows, volumes, top: volumes.reduce((top, v) => Math.max(top, v.volume), 1) };
}

/** Days between two timestamps: below a day in hours, else in days, one decimal each. */
export function elapsedLabel(from: string, to: string): string {
  const days = (Date.parse(to) - Date.parse(from)) / DAY_MS;
  return days < 1 ? `${oneDecimal(days * 24)}${NBSP}h` : `${oneDecimal(days)}${NBSP}days`;
}

export function sofarOf(view: NowView, doc: NowDoc): Row[] {
  let lines = 0;
  for (const info of view.alive.values()) lines += info.tot;
  return [
    { label: 'Commits', value: `${view.k} of ${doc.commits.length}` },
    { label: 'Elapsed', value: elapsedLabel(doc.commits[0].t, doc.commits[view.k - 1].t) },
    { label: 'Units alive', value: String(view.alive.size) },
    { label: 'Lines standing', value: countLabel(lines) },
  ];
}

/** A number row on show, and what it was drawn from. */
interface RowParts {
  el: HTMLElement;
  value: HTMLElement;
  /** Label and note: the row is made again only when they change. */
  key: string;
}

function numberRow(doc: Document, row: Row): RowParts {
  const el = doc.createElement('div');
  el.className = 'm';
  const label = el.appendChild(doc.createElement('span'));
  label.append(row.label);
  if (row.note) label.appendChild(doc.createElement('small')).textContent = row.note;
  const value = el.appendChild(doc.createElement('span'));
  value.className = 'num';
  value.textContent = row.value;
  return { el, value, key: `${row.label}\n${row.note ?? ''}` };
}

/** The area bars on show, and the areas they were drawn for. */
interface BarParts {
  el: HTMLElement;
  bars: HTMLElement[];
  values: HTMLElement[];
  key: string;
}

const barsKey = (recent: Recent) => recent.volumes.map((v) => v.area.name).join('\n');

function areaBars(doc: Document, recent: Recent): BarParts {
  const block = doc.createElement('div');
  block.className = 'areas';
  const parts: BarParts = { el: block, bars: [], values: [], key: barsKey(recent) };
  for (const { area } of recent.volumes) {
    const line = block.appendChild(doc.createElement('div'));
    const dot = line.appendChild(doc.createElement('i'));
    dot.className = 'dot';
    dot.style.background = area.color;
    line.appendChild(doc.createElement('span')).textContent = area.label;
    const track = line.appendChild(doc.createElement('span'));
    track.className = 'track';
    const bar = track.appendChild(doc.createElement('b'));
    bar.style.background = area.color;
    parts.bars.push(bar);
    const value = line.appendChild(doc.createElement('span'));
    value.className = 'num';
    parts.values.push(value);
  }
  return parts;
}

function setText(el: HTMLElement, text: string): void {
  if (el.textContent !== text) el.textContent = text;
}

/** What each card shows, kept between cursor moves so that a move rewrites only the numbers that changed. */
interface CardParts {
  rows: RowParts[];
  bars: BarParts | null;
}
const shown = new WeakMap<HTMLElement, CardParts>();

function showRows(target: HTMLElement, rows: Row[], recent: Recent | null): void {
  const doc = target.ownerDocument;
  const was = shown.get(target);
  const parts: CardParts = { rows: [], bars: null };
  rows.forEach((row, i) => {
    const kept = was?.rows[i];
    const part = kept && kept.key === `${row.label}\n${row.note ?? ''}` ? kept : numberRow(doc, row);
    setText(part.value, row.value);
    parts.rows.push(part);
  });
  if (recent && recent.volumes.length > 0) {
    const kept = was?.bars;
    const bars = kept && kept.key === barsKey(recent) ? kept : areaBars(doc, recent);
    recent.volumes.forEach(({ volume }, i) => {
      const width = `${(volume / recent.top) * 100}%`;
      if (bars.bars[i].style.width !== width) bars.bars[i].style.width = width;
      setText(bars.values[i], countLabel(volume));
    });
    parts.bars = bars;
  }
  shown.set(target, parts);
  const nodes = [...parts.rows.map((r) => r.el), ...(parts.bars ? [parts.bars.el] : [])];
  placeChildren(target, nodes);
}

export function renderNowCard(targets: { recent: HTMLElement; sofar: HTMLElement }, view: NowView, nowDoc: NowDoc): void {
  const doc = targets.recent.ownerDocument;
  if (view.k === 0) {
    const note = doc.createElement('p');
    note.className = 'note';
    note.textContent = 'Nothing has happened yet.';
    targets.recent.replaceChildren(note);
    targets.sofar.replaceChildren();
    shown.delete(targets.recent);
    shown.delete(targets.sofar);
    return;
  }
  const recent = recentOf(view, nowDoc);
  showRows(targets.recent, recent.rows, recent);
  showRows(targets.sofar, sofarOf(view, nowDoc), null);
}
