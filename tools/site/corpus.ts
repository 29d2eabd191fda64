// The corpus manifest: which measured repositories the site carries, read and checked before anything is written.
// manifest.json is the list the measuring side writes: [{slug, producer, repo, first, code?}], with each
// document beside it as {slug}.json. `code` (a folder of code snapshot files, {unit}.json.gz as the engine
// writes them or plain {unit}.json, relative to the manifest) is optional: a repository whose code is not ours
// to ship has none.
import { existsSync, readFileSync, statSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { gunzipSync } from 'node:zlib';
import { documentProblem, type MeasurementDocument } from '../../data/document/index.ts';

export type Producer = 'agentic' | 'human' | 'added';
const PRODUCERS: readonly string[] = ['agentic', 'human', 'added'];
const SLUG = /^[a-z0-9][a-z0-9._-]*$/;

export interface ManifestEntry {
  slug: string;
  producer: Producer;
  /** owner/name of the measured repository: the document's `repo`. */
  repo: string;
  /** How many first non-merge commits were measured: the document's number of commits. */
  first: number;
  code?: string;
}

export interface CorpusRepo {
  slug: string;
  producer: Producer;
  doc: MeasurementDocument;
  /** Absolute folder of the code snapshot files, {unit}.json each; null when the repository ships no code. */
  codeDir: string | null;
}

/** The figures a corpus card shows, which every corpus document must carry. */
const CARD_FIGURES = (d: MeasurementDocument): [string, unknown][] => [
  ['signature.days', d.signature.days], ['signature.size_median', d.signature.size_median],
  ['correction.rewrite_rate', d.correction.rewrite_rate],
];

const fail = (where: string, why: string): never => {
  throw new Error(`${where}: ${why}`);
};

export const documentPath = (manifestPath: string, slug: string): string => resolve(dirname(manifestPath), `${slug}.json`);

function readEntry(raw: unknown, at: string, manifestPath: string): CorpusRepo {
  const e = (raw ?? {}) as Partial<ManifestEntry>;
  if (typeof e.slug !== 'string' || !SLUG.test(e.slug)) fail(at, `slug ${JSON.stringify(e.slug)} is not lower-case letters, digits, ".", "_" or "-"`);
  const where = `${at} (${e.slug})`;
  if (typeof e.producer !== 'string' || !PRODUCERS.includes(e.producer)) fail(where, `producer must be one of ${PRODUCERS.join(', ')}`);
  if (typeof e.repo !== 'string' || !Number.isInteger(e.first)) fail(where, 'needs "repo" (owner/name) and "first" (a whole number of commits)');
  if (e.code !== undefined && typeof e.code !== 'string') fail(where, '"code" must be a folder path when given');
  const docPath = documentPath(manifestPath, e.slug!);
  if (!existsSync(docPath)) fail(where, `document ${docPath} does not exist`);
  let doc: unknown;
  try {
    doc = JSON.parse(readFileSync(docPath, 'utf8'));
  } catch (err) {
    fail(where, `document ${docPath} is not JSON (${(err as Error).message})`);
  }
  const problem = documentProblem(doc);
  if (problem !== null) fail(where, `document ${docPath} is not a measurement document: ${problem}`);
  const d = doc as MeasurementDocument;
  if (d.repo !== e.repo) fail(where, `document ${docPath} measures ${JSON.stringify(d.repo)}, not ${JSON.stringify(e.repo)}`);
  if (d.commits.length !== e.first) fail(where, `document ${docPath} has ${d.commits.length} commits, not the ${e.first} the manifest names`);
  for (const [name, value] of CARD_FIGURES(d)) {
    if (typeof value !== 'number' || !Number.isFinite(value)) fail(where, `document ${docPath} has no number ${name} for its card`);
  }
  let codeDir: string | null = null;
  if (e.code !== undefined) {
    codeDir = resolve(dirname(manifestPath), e.code);
    if (!existsSync(codeDir) || !statSync(codeDir).isDirectory()) fail(where, `code folder ${codeDir} does not exist`);
    const missing = d.units.findIndex((_, n) => !existsSync(resolve(codeDir!, `${n}.json`)) && !existsSync(resolve(codeDir!, `${n}.json.gz`)));
    if (missing >= 0) fail(where, `code folder ${codeDir} has no ${missing}.json`);
  }
  return { slug: e.slug!, producer: e.producer as Producer, doc: d, codeDir };
}

/** Reads the manifest and every document it names; throws one clear sentence on the first fault. */
export function readCorpus(manifestPath: string): CorpusRepo[] {
  let manifest: unknown;
  try {
    manifest = JSON.parse(readFileSync(manifestPath, 'utf8'));
  } catch (err) {
    return fail(manifestPath, `cannot read the corpus manifest (${(err as Error).message})`);
  }
  if (!Array.isArray(manifest)) fail(manifestPath, 'must be a list of repositories');
  const repos = (manifest as unknown[]).map((raw, i) => readEntry(raw, `${manifestPath} entry ${i + 1}`, manifestPath));
  const seen = new Set<string>();
  for (const r of repos) {
    if (seen.has(r.slug)) fail(manifestPath, `slug ${r.slug} appears twice`);
    seen.add(r.slug);
  }
  if (!repos.some((r) => r.producer === 'agentic')) fail(manifestPath, 'needs one agentic repository for the start page');
  if (!repos.some((r) => r.producer === 'human')) fail(manifestPath, 'needs at least one human control to compare against');
  return repos;
}

/** The start page shows the first agentic repository. */
export const startRepo = (repos: readonly CorpusRepo[]): CorpusRepo => repos.find((r) => r.producer === 'agentic')!;

/** The JSON text of one unit's code snapshot file in a code folder, compressed or plain. */
export function readCodeFile(codeDir: string, unit: number): Buffer {
  const plain = resolve(codeDir, `${unit}.json`);
  return existsSync(plain) ? readFileSync(plain) : gunzipSync(readFileSync(`${plain}.gz`));
}
