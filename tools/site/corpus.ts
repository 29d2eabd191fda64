// The corpus manifest: which measured repositories the site carries, read and checked before anything is written.
import { existsSync, readFileSync, statSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { documentProblem, type MeasurementDocument } from '../../data/document/index.ts';

export type Producer = 'agentic' | 'human' | 'added';
const PRODUCERS: readonly string[] = ['agentic', 'human', 'added'];
const SLUG = /^[a-z0-9][a-z0-9._-]*$/;

export interface ManifestEntry {
  slug: string;
  producer: Producer;
  /** Paths relative to the manifest's folder. */
  document: string;
  code: string;
}

export interface CorpusRepo {
  slug: string;
  producer: Producer;
  doc: MeasurementDocument;
  /** Absolute folder of the code snapshot files, {unit}.json each. */
  codeDir: string;
}

/** The figures a corpus card shows, which every corpus document must carry. */
const CARD_FIGURES = (d: MeasurementDocument): [string, unknown][] => [
  ['signature.days', d.signature.days], ['signature.size_median', d.signature.size_median],
  ['correction.rewrite_rate', d.correction.rewrite_rate],
];

const fail = (where: string, why: string): never => {
  throw new Error(`${where}: ${why}`);
};

function readEntry(raw: unknown, at: string, base: string): CorpusRepo {
  const e = (raw ?? {}) as Partial<ManifestEntry>;
  if (typeof e.slug !== 'string' || !SLUG.test(e.slug)) fail(at, `slug ${JSON.stringify(e.slug)} is not lower-case letters, digits, ".", "_" or "-"`);
  const where = `${at} (${e.slug})`;
  if (typeof e.producer !== 'string' || !PRODUCERS.includes(e.producer)) fail(where, `producer must be one of ${PRODUCERS.join(', ')}`);
  if (typeof e.document !== 'string' || typeof e.code !== 'string') fail(where, 'needs "document" and "code" paths');
  const docPath = resolve(base, e.document!);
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
  for (const [name, value] of CARD_FIGURES(d)) {
    if (typeof value !== 'number' || !Number.isFinite(value)) fail(where, `document ${docPath} has no number ${name} for its card`);
  }
  const codeDir = resolve(base, e.code!);
  if (!existsSync(codeDir) || !statSync(codeDir).isDirectory()) fail(where, `code folder ${codeDir} does not exist`);
  const missing = (doc as MeasurementDocument).units.findIndex((_, n) => !existsSync(resolve(codeDir, `${n}.json`)));
  if (missing >= 0) fail(where, `code folder ${codeDir} has no ${missing}.json`);
  return { slug: e.slug!, producer: e.producer as Producer, doc: doc as MeasurementDocument, codeDir };
}

/** Reads the manifest and every document it names; throws one clear sentence on the first fault. */
export function readCorpus(manifestPath: string): CorpusRepo[] {
  let manifest: { repositories?: unknown };
  try {
    manifest = JSON.parse(readFileSync(manifestPath, 'utf8'));
  } catch (err) {
    return fail(manifestPath, `cannot read the corpus manifest (${(err as Error).message})`);
  }
  if (!Array.isArray(manifest.repositories)) fail(manifestPath, 'needs a "repositories" array');
  const base = dirname(manifestPath);
  const repos = (manifest.repositories as unknown[]).map((raw, i) => readEntry(raw, `${manifestPath} entry ${i + 1}`, base));
  const seen = new Set<string>();
  for (const r of repos) {
    if (seen.has(r.slug)) fail(manifestPath, `slug ${r.slug} appears twice`);
    seen.add(r.slug);
  }
  if (!repos.some((r) => r.producer === 'agentic')) fail(manifestPath, 'needs one agentic repository for the start page');
  return repos;
}

/** The start page shows the first agentic repository. */
export const startRepo = (repos: readonly CorpusRepo[]): CorpusRepo => repos.find((r) => r.producer === 'agentic')!;
