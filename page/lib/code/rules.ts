// What the code panel draws for a file at a position: the when-line, the legend chips and the body's rows.
// Pure: a decoded code file and a position in, a description of the panel out.
import { codeAtCursor, type DecodedSnapshot, type FunctionEntry } from '../../../data/code-snapshot.ts';
import { countLabel, roundHalfUp } from '../labels.ts';

export const MAX_LINES = 1500;
export const NO_CODE = 'This file has no code to show.';

export interface CodeFile {
  path: string;
  snaps: DecodedSnapshot[];
}

/** A run of chip text: plain, in bold, or in code type. */
export type Segment = string | { bold: string } | { code: string };

export interface Chip {
  swatch: 'sw-lines' | 'sw-age' | 'sw-del' | 'sw-add' | 'sw-knot';
  text: Segment[];
  caption: string;
}

export type Row =
  | { kind: 'line'; n: number; text: string; add: boolean; knot: boolean; age: number }
  | { kind: 'del'; text: string }
  | { kind: 'knot-head'; text: string }
  | { kind: 'more'; text: string };

export type PanelView =
  | { kind: 'none' }
  | { kind: 'state'; path: string; when: string }
  | { kind: 'code'; path: string; when: string; chips: Chip[]; rows: Row[]; snap: DecodedSnapshot };

/** 1 for a line the commit just applied wrote, falling to 0 at 128 or more commits old; 0 without a birth commit. */
export function freshness(birth: number | undefined, position: number): number {
  if (birth === undefined) return 0;
  return 1 - Math.min(1, Math.log2(1 + Math.max(0, position - 1 - birth)) / Math.log2(129));
}

/** Each run of added lines counts once, and so does each removal not directly followed by added lines. */
export function changedBlocks(added: readonly number[], removed: readonly { after: number }[]): number {
  const a = new Set(added);
  let blocks = 0;
  for (const t of a) if (!a.has(t - 1)) blocks += 1;
  for (const block of removed) if (!a.has(block.after + 1)) blocks += 1;
  return blocks;
}

/** The function of highest complexity; the first listed among equals. */
export function knotFunction(fns: readonly FunctionEntry[]): FunctionEntry | null {
  let best: FunctionEntry | null = null;
  for (const fn of fns) if (best === null || fn[3] > best[3]) best = fn;
  return best;
}

function chips(lineCount: number, removed: number, blocks: number, knot: FunctionEntry | null): Chip[] {
  return [
    { swatch: 'sw-lines', text: [{ bold: countLabel(lineCount) }, ' lines'], caption: 'thickness' },
    { swatch: 'sw-age', text: ['age of each line'], caption: 'tail' },
    { swatch: 'sw-del', text: [{ bold: String(removed) }, ' removed'], caption: 'wave' },
    { swatch: 'sw-add', text: [{ bold: String(blocks) }, blocks === 1 ? ' block changed' : ' blocks changed'], caption: 'ripple' },
    {
      swatch: 'sw-knot',
      text: knot ? ['CC ', { bold: String(knot[3]) }, ' in ', { code: knot[0] }] : ['no functions parsed'],
      caption: 'knot',
    },
  ];
}

function rows(snap: DecodedSnapshot & { lines: string[] }, position: number, knot: FunctionEntry | null): Row[] {
  const added = new Set(snap.added);
  const removedAfter = new Map(snap.removed.map((b) => [b.after, b.lines]));
  const out: Row[] = [];
  const removedRows = (after: number) => {
    for (const line of removedAfter.get(after) ?? []) out.push({ kind: 'del', text: line || ' ' });
  };
  removedRows(0);
  const shown = Math.min(snap.lines.length, MAX_LINES);
  for (let t = 1; t <= shown; t++) {
    if (knot && t === knot[1]) out.push({ kind: 'knot-head', text: `CC ${knot[3]} · ${knot[0]}` });
    out.push({
      kind: 'line', n: t, text: snap.lines[t - 1] || ' ', add: added.has(t),
      knot: knot !== null && t >= knot[1] && t <= knot[2],
      age: roundHalfUp(freshness(snap.origin[t - 1], position) * 100),
    });
    removedRows(t);
  }
  if (snap.lines.length > MAX_LINES) out.push({ kind: 'more', text: `… ${countLabel(snap.lines.length - MAX_LINES)} more lines` });
  return out;
}

/** The panel for a file (or nothing known of it) at a position, given the hashes of the document's commits. */
export function panelView(file: CodeFile | null, position: number, hashOf: (k: number) => string | undefined): PanelView {
  if (file === null) return { kind: 'none' };
  const { path } = file;
  const at = codeAtCursor(file.snaps, position);
  if (at.state === 'unwritten') return { kind: 'state', path, when: 'not written yet' };
  if (at.state === 'gone') return { kind: 'state', path, when: `removed at commit ${at.snap.k + 1}` };
  if (at.state === 'hidden') return { kind: 'state', path, when: 'binary or too large to show' };
  const { snap } = at;
  const knot = knotFunction(snap.fns);
  const removed = snap.removed.reduce((sum, b) => sum + b.lines.length, 0);
  return {
    kind: 'code',
    path,
    when: `at commit ${position} · last changed at commit ${snap.k + 1} (${hashOf(snap.k) ?? ''})`,
    chips: chips(snap.lines.length, removed, changedBlocks(snap.added, snap.removed), knot),
    rows: rows(snap, position, knot),
    snap,
  };
}
