// Decoder of a unit's code snapshot file: one full copy of the file followed by edits, rebuilt into
// the file's lines after every commit that changed it, and the choice of the snapshot in force at a cursor.

export interface RemovedBlock {
  /** Lines of this snapshot above the deleted block. */
  after: number;
  lines: string[];
}

/** [name, first line, last line, cyclomatic complexity]; lines count from 1. */
export type FunctionEntry = [name: string, first: number, last: number, complexity: number];

export interface DecodedSnapshot {
  k: number;
  /** The file after commit k, or null when its content is not known (gone, skipped, or an unusable edit). */
  lines: string[] | null;
  /** The commit that wrote each line, one entry per line. */
  origin: number[];
  added: number[];
  removed: RemovedBlock[];
  fns: FunctionEntry[];
  gone: boolean;
  skipped: boolean;
}

/** The file at a cursor: what the code panel has to show. */
export type CodeAtCursor =
  | { state: 'unwritten' }
  | { state: 'gone'; snap: DecodedSnapshot }
  | { state: 'hidden'; snap: DecodedSnapshot }
  | { state: 'shown'; snap: DecodedSnapshot & { lines: string[] } };

export class CodeSnapshotError extends Error {
  override name = 'CodeSnapshotError';
}

type Json = Record<string, unknown>;
type Edit = [start: number, end: number, lines: string[]];

const LONG_FUNCTION_LINES = 50;

/** Rebuilds every snapshot of a parsed code snapshot file in one pass. Throws CodeSnapshotError on a bad shape. */
export function decodeCodeSnapshots(file: unknown): DecodedSnapshot[] {
  if (!isObject(file) || !Array.isArray(file.snaps)) throw new CodeSnapshotError('Code snapshot file has no list of snapshots.');
  let previous: string[] | null = null;
  return file.snaps.map((raw: unknown, i: number) => {
    const snap = decodeSnapshot(raw, i, previous);
    previous = snap.lines;
    return snap;
  });
}

/** The file's path and its decoded snapshots; null for anything that is not a code snapshot file (no code then). */
export function readCodeFile(text: string | null | undefined): { path: string; snaps: DecodedSnapshot[] } | null {
  if (!text) return null;
  try {
    const file: unknown = JSON.parse(text);
    const snaps = decodeCodeSnapshots(file);
    const path = (file as Json).path;
    return typeof path === 'string' ? { path, snaps } : null;
  } catch {
    return null;
  }
}

/** The file as it stands at cursor c: the last snapshot whose k is at most c − 1. */
export function codeAtCursor(snaps: readonly DecodedSnapshot[], cursor: number): CodeAtCursor {
  const snap = snapshotInForce(snaps, cursor);
  if (!snap) return { state: 'unwritten' };
  if (snap.gone) return { state: 'gone', snap };
  if (snap.skipped || !snap.lines) return { state: 'hidden', snap };
  return { state: 'shown', snap: snap as DecodedSnapshot & { lines: string[] } };
}

export function snapshotInForce(snaps: readonly DecodedSnapshot[], cursor: number): DecodedSnapshot | null {
  let lo = 0;
  let hi = snaps.length;
  while (lo < hi) {
    const mid = (lo + hi) >> 1;
    if (snaps[mid].k <= cursor - 1) lo = mid + 1;
    else hi = mid;
  }
  return lo > 0 ? snaps[lo - 1] : null;
}

export function isLongFunction(fn: FunctionEntry): boolean {
  return fn[2] - fn[1] + 1 > LONG_FUNCTION_LINES;
}

function decodeSnapshot(raw: unknown, i: number, previous: string[] | null): DecodedSnapshot {
  if (!isObject(raw) || !isCount(raw.k)) throw new CodeSnapshotError(`Code snapshot ${i} has no commit number.`);
  const k = raw.k;
  if (raw.gone === true) return emptySnapshot(k, { gone: true });
  if (raw.skipped === true) return emptySnapshot(k, { skipped: true });
  let lines: string[] | null;
  if (Array.isArray(raw.lines)) lines = stringList(raw.lines, i, 'lines');
  else if (Array.isArray(raw.edit)) lines = previous && applyEdits(previous, editList(raw.edit, i));
  else throw new CodeSnapshotError(`Code snapshot ${i} is neither full, edit, gone nor skipped.`);
  return {
    k,
    lines,
    origin: lines ? expandOrigin(raw.origin, lines.length, i) : [],
    added: numberList(raw.added, i, 'added'),
    removed: removedList(raw.removed, i),
    fns: functionList(raw.fns, i),
    gone: false,
    skipped: false,
  };
}

function emptySnapshot(k: number, kind: { gone?: true; skipped?: true }): DecodedSnapshot {
  return { k, lines: null, origin: [], added: [], removed: [], fns: [], gone: !!kind.gone, skipped: !!kind.skipped };
}

/**
 * Applies edits given as ascending, non-overlapping positions in the previous lines. Copying the kept stretches
 * in one forward pass gives the same lines as applying the entries from the last to the first. Edits that do not
 * fit the previous lines give null: better no text than a wrong one.
 */
function applyEdits(previous: readonly string[], edits: Edit[]): string[] | null {
  const lines: string[] = [];
  let kept = 0;
  for (const [start, end, replacement] of edits) {
    if (start < kept || start > end || end > previous.length) return null;
    for (let n = kept; n < start; n++) lines.push(previous[n]);
    for (const line of replacement) lines.push(line);
    kept = end;
  }
  for (let n = kept; n < previous.length; n++) lines.push(previous[n]);
  return lines;
}

/** One commit number per line; runs past the last line are ignored so a bad count cannot blow up memory. */
function expandOrigin(raw: unknown, lineCount: number, i: number): number[] {
  if (!Array.isArray(raw)) throw new CodeSnapshotError(`Code snapshot ${i} has no origin list.`);
  const origin: number[] = [];
  for (const run of raw) {
    if (!Array.isArray(run) || !isCount(run[0]) || !isCount(run[1])) {
      throw new CodeSnapshotError(`Code snapshot ${i} has an origin run that is not [commit, count].`);
    }
    const count = Math.min(run[1], lineCount - origin.length);
    for (let n = 0; n < count; n++) origin.push(run[0]);
  }
  return origin;
}

function editList(raw: unknown[], i: number): Edit[] {
  return raw.map((entry) => {
    if (!Array.isArray(entry) || !isCount(entry[0]) || !isCount(entry[1]) || !Array.isArray(entry[2])) {
      throw new CodeSnapshotError(`Code snapshot ${i} has an edit that is not [start, end, lines].`);
    }
    return [entry[0], entry[1], stringList(entry[2], i, 'edit')];
  });
}

function removedList(raw: unknown, i: number): RemovedBlock[] {
  if (raw === undefined) return [];
  if (!Array.isArray(raw)) throw new CodeSnapshotError(`Code snapshot ${i} has a removed list that is not a list.`);
  return raw.map((block) => {
    if (!isObject(block) || !isCount(block.after) || !Array.isArray(block.lines)) {
      throw new CodeSnapshotError(`Code snapshot ${i} has a removed block without after and lines.`);
    }
    return { after: block.after, lines: stringList(block.lines, i, 'removed') };
  });
}

function functionList(raw: unknown, i: number): FunctionEntry[] {
  if (raw === undefined) return [];
  if (!Array.isArray(raw)) throw new CodeSnapshotError(`Code snapshot ${i} has a function list that is not a list.`);
  return raw.map((fn) => {
    if (!Array.isArray(fn) || typeof fn[0] !== 'string' || !isCount(fn[1]) || !isCount(fn[2]) || !isCount(fn[3])) {
      throw new CodeSnapshotError(`Code snapshot ${i} has a function that is not [name, first, last, complexity].`);
    }
    return [fn[0], fn[1], fn[2], fn[3]];
  });
}

function numberList(raw: unknown, i: number, key: string): number[] {
  if (raw === undefined) return [];
  if (!Array.isArray(raw) || !raw.every(isCount)) throw new CodeSnapshotError(`Code snapshot ${i} has ${key} that are not line numbers.`);
  return raw;
}

function stringList(raw: unknown[], i: number, key: string): string[] {
  if (!raw.every((line) => typeof line === 'string')) throw new CodeSnapshotError(`Code snapshot ${i} has ${key} that are not text.`);
  return raw as string[];
}

function isObject(value: unknown): value is Json {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function isCount(value: unknown): value is number {
  return Number.isInteger(value) && (value as number) >= 0;
}
