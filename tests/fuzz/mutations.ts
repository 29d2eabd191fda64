// Inputs for the drop path: real documents and code snapshot files with structure-aware damage (fields dropped,
// duplicated and retyped, out-of-range numbers, wrong-length lists, odd text, prototype keys) and byte-level
// damage of their JSON and HTML text.
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import fc from 'fast-check';

const root = fileURLToPath(new URL('../../', import.meta.url));

export interface Seeds {
  documents: string[];
  snapshots: string[];
}

interface ManifestEntry {
  slug?: string;
  document?: string;
  code?: string;
}

/**
 * The documents of a corpus manifest and a sample of their code snapshot files, the largest among them. The
 * manifest is the list the measuring side writes ({slug}.json beside it, `code` optional), or the older object
 * with its `repositories`.
 */
export function seedsFrom(manifestPath = join(root, 'assets/corpus/manifest.json'), snapshotsPerRepo = 12): Seeds {
  const base = dirname(manifestPath);
  const manifest = JSON.parse(readFileSync(manifestPath, 'utf8')) as ManifestEntry[] | { repositories: ManifestEntry[] };
  const entries = Array.isArray(manifest) ? manifest : manifest.repositories;
  const documents: string[] = [];
  const snapshots: string[] = [];
  for (const entry of entries) {
    documents.push(readFileSync(resolve(base, entry.document ?? `${entry.slug}.json`), 'utf8'));
    if (entry.code === undefined) continue;
    const dir = resolve(base, entry.code);
    const files = readdirSync(dir).filter((f) => f.endsWith('.json')).map((f) => readFileSync(join(dir, f), 'utf8'));
    files.sort((a, b) => b.length - a.length);
    snapshots.push(...files.slice(0, snapshotsPerRepo / 2), ...files.filter((_, i) => i % 17 === 0).slice(0, snapshotsPerRepo / 2));
  }
  return { documents, snapshots: [...snapshots, ...madeSnapshots()] };
}

/** Code snapshot files of every kind of snapshot, for when the corpus ships little or no code. */
function madeSnapshots(): string[] {
  const full = (k: number, lines: string[]) => ({
    k, lines, origin: [[0, lines.length]], added: lines.map((_, i) => i + 1), removed: [], fns: [['main', 1, lines.length, 3]],
  });
  const lines = Array.from({ length: 40 }, (_, i) => `line ${i}`);
  const history = [
    full(0, lines),
    { k: 1, edit: [[2, 4, ['new a', 'new b', 'new c']], [10, 10, ['inserted']]], origin: [[0, 2], [1, 3], [0, 6], [1, 1], [0, 30]], added: [3, 4, 5, 12], removed: [{ after: 2, lines: ['line 2', 'line 3'] }], fns: [['f', 1, 20, 2], ['g', 21, 42, 12]] },
    { k: 3, edit: [[0, 1, []]], origin: [[0, 1], [1, 3], [0, 6], [1, 1], [0, 30]], added: [], removed: [{ after: 0, lines: ['line 0'] }], fns: [] },
    { k: 4, gone: true },
    full(6, ['again']),
    { k: 7, skipped: true },
    full(9, lines.slice(0, 5)),
    { k: 10, edit: [[5, 5, ['tail']]], origin: [[9, 5], [10, 1]], added: [6], removed: [], fns: [] },
  ];
  return [JSON.stringify({ path: 'src/made.rs', snaps: history }), JSON.stringify({ path: 'src/empty.rs', snaps: [{ k: 0, gone: true }, full(2, ['x'])] })];
}

/** Loose documents of a folder (the corpus as measured), for the long campaign. */
export function documentsIn(dir: string): string[] {
  return readdirSync(dir).filter((f) => f.endsWith('.json') && f !== 'manifest.json').map((f) => readFileSync(join(dir, f), 'utf8'));
}

/** Stands for a number JSON cannot write; replaced in the text after stringifying. */
const RAW = '\u0000raw:';
const raw = (text: string) => `${RAW}${text}\u0000`;

const oddText = fc.constantFrom(
  '', ' ', 'a/b/', '/', '//', '../../etc', '\u202e\u0301', '😀/😀', '\ud800', 'x'.repeat(300), '__proto__', 'constructor',
  '<b>x</b>', 'NaN', '#GGGGGG', '#3A8EA0', '2024-13-40T99:99:99+99:99', '2024-03-05', '9999-12-31T23:59:59-23:59',
  '0000-01-01T00:00:00Z', 'tooling', 'tests', 'docs', 'core', `${'d/'.repeat(400)}f`,
);
const oddNumber = fc.oneof(
  fc.constantFrom(-1, 0, 0.5, 1, 1.5, 2, 10, 11, 23, 24, 25, 1e9, -1e9, 2 ** 31, 1e15, Number.MAX_SAFE_INTEGER, 2 ** 53, 1e21, 1e308, -1e308, Number.MIN_VALUE),
  fc.constantFrom(raw('1e999'), raw('-1e999'), raw('-0'), raw('1E400')),
  fc.integer({ min: -5, max: 400 }),
  fc.double({ noNaN: true, noDefaultInfinity: true }),
);
const leaf = fc.oneof(fc.constant(null), fc.boolean(), oddNumber, oddText);
const value: fc.Arbitrary<unknown> = fc.oneof(
  { weight: 4, arbitrary: leaf },
  { weight: 1, arbitrary: fc.array(leaf, { maxLength: 5 }) },
  { weight: 1, arbitrary: fc.dictionary(fc.oneof(oddText, fc.constantFrom('0', '1', '7', '-1', '01', '1e3', '__proto__')), leaf, { maxKeys: 3 }) },
);

type Op =
  | { kind: 'drop' | 'duplicate' | 'empty' | 'truncate' | 'grow' | 'swap' | 'proto'; path: number }
  | { kind: 'set'; path: number; value: unknown }
  | { kind: 'scale'; path: number; factor: number };

const op: fc.Arbitrary<Op> = fc.oneof(
  { weight: 3, arbitrary: fc.record({ kind: fc.constant('set' as const), path: fc.nat(), value }) },
  { weight: 1, arbitrary: fc.record({ kind: fc.constantFrom('drop', 'duplicate', 'empty', 'truncate', 'grow', 'swap', 'proto') as fc.Arbitrary<'drop'>, path: fc.nat() }) },
  { weight: 1, arbitrary: fc.record({ kind: fc.constant('scale' as const), path: fc.nat(), factor: fc.constantFrom(-1, 1000, 1e6, 1e9, 1e300) }) },
);

type Damage = { at: number; cut: number; insert: string };
const damage: fc.Arbitrary<Damage> = fc.record({
  at: fc.nat(), cut: fc.nat({ max: 40 }),
  insert: fc.oneof(fc.constantFrom('', '"', '{', '}', ']', ',', 'null', '\\u0000', '</script>', '<script id="doc">', '1e999'), fc.string({ maxLength: 8 })),
});

export interface DocumentCase {
  seed: number;
  ops: Op[];
  carrier: 'json' | 'html' | 'html-padded';
  bytes: Damage[];
  actions: number;
}

export const documentCase = (seeds: number): fc.Arbitrary<DocumentCase> => fc.record({
  seed: fc.nat({ max: seeds - 1 }),
  ops: fc.array(op, { minLength: 0, maxLength: 4 }),
  carrier: fc.constantFrom('json', 'json', 'html', 'html-padded'),
  bytes: fc.oneof({ weight: 4, arbitrary: fc.constant([] as Damage[]) }, { weight: 1, arbitrary: fc.array(damage, { minLength: 1, maxLength: 3 }) }),
  actions: fc.nat(),
});

export interface SnapshotCase {
  seed: number;
  ops: Op[];
  bytes: Damage[];
}

export const snapshotCase = (seeds: number): fc.Arbitrary<SnapshotCase> => fc.record({
  seed: fc.nat({ max: seeds - 1 }),
  ops: fc.array(op, { minLength: 1, maxLength: 4 }),
  bytes: fc.oneof({ weight: 4, arbitrary: fc.constant([] as Damage[]) }, { weight: 1, arbitrary: fc.array(damage, { minLength: 1, maxLength: 2 }) }),
});

/** Walks from the root towards a node chosen by n: deeper paths are as likely as shallow ones. */
function locate(rootValue: unknown, n: number): { parent: Record<string | number, unknown> | unknown[]; key: string | number } | null {
  let node = rootValue as Record<string, unknown> | unknown[];
  let state = n + 1;
  let found: { parent: Record<string | number, unknown> | unknown[]; key: string | number } | null = null;
  for (let depth = 0; depth < 8; depth++) {
    const keys = Array.isArray(node) ? node.map((_, i) => i) : Object.keys(node);
    if (keys.length === 0) break;
    state = (Math.imul(state, 2654435761) + 0x9e3779b9) >>> 0;
    const key = keys[state % keys.length];
    found = { parent: node, key };
    const next = (node as Record<string | number, unknown>)[key];
    if (typeof next !== 'object' || next === null || (state >>> 8) % 4 === 0) break;
    node = next as Record<string, unknown> | unknown[];
  }
  return found;
}

function apply(doc: unknown, o: Op): void {
  const at = locate(doc, o.path);
  if (!at) return;
  const { parent, key } = at;
  const obj = parent as Record<string | number, unknown>;
  const current = obj[key];
  switch (o.kind) {
    case 'set': obj[key] = structuredClone(o.value); break;
    case 'drop':
      if (Array.isArray(parent)) parent.splice(key as number, 1);
      else delete obj[key];
      break;
    case 'duplicate':
      if (Array.isArray(parent)) parent.splice(key as number, 0, structuredClone(current));
      else obj[`${String(key)}`] = [structuredClone(current), structuredClone(current)];
      break;
    case 'empty': obj[key] = Array.isArray(current) ? [] : typeof current === 'object' ? {} : ''; break;
    case 'truncate': if (Array.isArray(current)) current.length = Math.floor(current.length / 2); break;
    case 'grow': if (Array.isArray(current) && current.length > 0) current.push(...structuredClone(current.slice(0, 50))); break;
    case 'swap': obj[key] = typeof current === 'number' ? String(current) : typeof current === 'string' ? current.length : current === null ? 0 : null; break;
    case 'proto':
      if (typeof current === 'object' && current !== null && !Array.isArray(current)) {
        Object.defineProperty(current, '__proto__', { value: { polluted: 1 }, enumerable: true, writable: true, configurable: true });
      } else obj[key] = { constructor: 1, toString: 'x', __proto__x: [] };
      break;
    case 'scale': if (typeof current === 'number') obj[key] = current * o.factor; break;
  }
}

function damageText(text: string, bytes: Damage[]): string {
  let out = text;
  for (const d of bytes) {
    const at = d.at % (out.length + 1);
    out = out.slice(0, at) + d.insert + out.slice(at + d.cut);
  }
  return out;
}

const serialise = (doc: unknown) => JSON.stringify(doc).replace(/"\\u0000raw:([^"]*)\\u0000"/g, '$1');

export function documentText(c: DocumentCase, seeds: readonly string[]): { text: string; name: string } {
  const doc = JSON.parse(seeds[c.seed]) as unknown;
  for (const o of c.ops) apply(doc, o);
  const json = serialise(doc);
  const text = c.carrier === 'json' ? json
    : `${c.carrier === 'html-padded' ? '\n  ' : ''}<!doctype html><html><head><title>m</title></head><body><script type="application/json" id="doc">${json.replace(/</g, '\\u003c')}</script></body></html>`;
  return { text: damageText(text, c.bytes), name: c.carrier === 'json' ? 'measurement.json' : 'measurement.html' };
}

export function snapshotText(c: SnapshotCase, seeds: readonly string[]): string {
  const file = JSON.parse(seeds[c.seed]) as unknown;
  for (const o of c.ops) apply(file, o);
  return damageText(serialise(file), c.bytes);
}
