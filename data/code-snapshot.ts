// Decoder of a unit's code snapshot file: one full copy of the file followed by edits, rebuilt into
// the file's lines after every commit that changed it, and the choice of the snapshot in force at a cursor.
import { LineRope } from './line-rope.ts';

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

/**
 * Decodes every snapshot of a parsed code snapshot file in one pass. Throws CodeSnapshotError on a bad shape.
 * Only line counts are followed here; a snapshot's lines and origins are rebuilt when they are first read, so a
 * long history of edits costs its own size rather than the file's length once per snapshot.
 */
export function decodeCodeSnapshots(file: unknown): DecodedSnapshot[] {
  if (!isObject(file) || !Array.isArray(file.snaps)) throw new CodeSnapshotError('Code snapshot file has no list of snapshots.');
  const history = new History();
  let previous: number | null = null;
  return file.snaps.map((raw: unknown, i: number) => {
    const snap = decodeSnapshot(raw, i, previous, history);
    previous = history.lineCount(i);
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

/** What each snapshot was made from: enough to rebuild its lines on demand. */
type Source =
  | { kind: 'none' }
  | { kind: 'full'; lines: string[] }
  | { kind: 'edit'; edits: Edit[]; count: number };

/** Rebuilt lines of the few snapshots read last: the code panel reads one at a time, near the one before. */
const CACHED = 4;

class History {
  readonly sources: Source[] = [];
  #cache = new Map<number, string[]>();

  lineCount(i: number): number | null {
    const source = this.sources[i];
    return source.kind === 'full' ? source.lines.length : source.kind === 'edit' ? source.count : null;
  }

  lines(i: number): string[] | null {
    const source = this.sources[i];
    if (source.kind === 'none') return null;
    if (source.kind === 'full') return source.lines;
    const hit = this.#cache.get(i);
    if (hit) return hit;
    let first = i;
    while (this.sources[first].kind === 'edit') first--;
    const rope = new LineRope((this.sources[first] as { lines: string[] }).lines);
    for (let n = first + 1; n <= i; n++) {
      const { edits } = this.sources[n] as { edits: Edit[] };
      for (let e = edits.length - 1; e >= 0; e--) rope.replace(edits[e][0], edits[e][1], edits[e][2]);
    }
    const lines = rope.toArray();
    if (this.#cache.size >= CACHED) this.#cache.delete(this.#cache.keys().next().value!);
    this.#cache.set(i, lines);
    return lines;
  }
}

function decodeSnapshot(raw: unknown, i: number, previous: number | null, history: History): DecodedSnapshot {
  if (!isObject(raw) || !isCount(raw.k)) throw new CodeSnapshotError(`Code snapshot ${i} has no commit number.`);
  const k = raw.k;
  if (raw.gone === true || raw.skipped === true) {
    history.sources.push({ kind: 'none' });
    return emptySnapshot(k, raw.gone === true ? { gone: true } : { skipped: true });
  }
  if (Array.isArray(raw.lines)) history.sources.push({ kind: 'full', lines: stringList(raw.lines, i, 'lines') });
  else if (Array.isArray(raw.edit)) {
    const edits = editList(raw.edit, i);
    const count = previous === null ? null : editedCount(previous, edits);
    history.sources.push(count === null ? { kind: 'none' } : { kind: 'edit', edits, count });
  } else throw new CodeSnapshotError(`Code snapshot ${i} is neither full, edit, gone nor skipped.`);
  const count = history.lineCount(i);
  const runs = originRuns(raw.origin, i);
  let origin: number[] | null = null;
  const snap = {
    k,
    lines: null as string[] | null,
    origin: [] as number[],
    added: numberList(raw.added, i, 'added'),
    removed: removedList(raw.removed, i),
    fns: functionList(raw.fns, i),
    gone: false,
    skipped: false,
  };
  Object.defineProperty(snap, 'lines', { enumerable: true, get: () => history.lines(i) });
  Object.defineProperty(snap, 'origin', {
    enumerable: true,
    get: () => (origin ??= count === null ? [] : expandOrigin(runs, count)),
  });
  return snap;
}

function emptySnapshot(k: number, kind: { gone?: true; skipped?: true }): DecodedSnapshot {
  return { k, lines: null, origin: [], added: [], removed: [], fns: [], gone: !!kind.gone, skipped: !!kind.skipped };
}

/**
 * The line count after edits given as ascending, non-overlapping positions in the previous lines, or null when
 * they do not fit them: better no text than a wrong one.
 */
function editedCount(previous: number, edits: Edit[]): number | null {
  let kept = 0;
  let count = previous;
  for (const [start, end, replacement] of edits) {
    if (start < kept || start > end || end > previous) return null;
    count += replacement.length - (end - start);
    kept = end;
  }
  return count;
}

function originRuns(raw: unknown, i: number): [commit: number, count: number][] {
  if (!Array.isArray(raw)) throw new CodeSnapshotError(`Code snapshot ${i} has no origin list.`);
  for (const run of raw) {
    if (!Array.isArray(run) || !isCount(run[0]) || !isCount(run[1])) {
      throw new CodeSnapshotError(`Code snapshot ${i} has an origin run that is not [commit, count].`);
    }
  }
  return raw as [number, number][];
}

/** One commit number per line; runs past the last line are ignored so a bad count cannot blow up memory. */
function expandOrigin(runs: readonly [number, number][], lineCount: number): number[] {
  const origin: number[] = [];
  for (const [commit, count] of runs) {
    const n = Math.min(count, lineCount - origin.length);
    for (let j = 0; j < n; j++) origin.push(commit);
  }
  return origin;
}

function editList(raw: unknown[], i: number): Edit[] {
  for (const entry of raw) {
    if (!Array.isArray(entry) || !isCount(entry[0]) || !isCount(entry[1]) || !Array.isArray(entry[2])) {
      throw new CodeSnapshotError(`Code snapshot ${i} has an edit that is not [start, end, lines].`);
    }
    stringList(entry[2], i, 'edit');
  }
  return raw as Edit[];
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

/** Whole numbers that arithmetic keeps exact: commit numbers, line numbers and counts. */
function isCount(value: unknown): value is number {
  return Number.isSafeInteger(value) && (value as number) >= 0;
}
