// A corpus with code: a small repository made with git, measured by this build's engine, and laid out as a
// corpus folder (manifest, document, one code snapshot file per unit) that the site can be built from.
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { ROOT } from './site-server.ts';

export const SLUG = 'fixture';
/** The corpus needs a human control to read against: the fixture corpus has one. */
const CONTROLS = join(ROOT, 'tests/fixtures/corpus');
const CONTROL = { slug: 'ctl-a', producer: 'human', repo: 'example/ctl-a', first: 3 };
export const LIB_FILES = 120;
export const BIG_LINES = 1600;
/** The line of src/big.py that commit 4 rewrites. */
export const BIG_EDITED = 1200;

const fn = (name: string, branches: number) => [
  `def ${name}(x):`,
  ...Array.from({ length: branches }, (_, i) => `    if x == ${i}:\n        return ${i}`).flatMap((l) => l.split('\n')),
  '    return -1',
];

/** src/app.py through its history: written at commit 1, edited at 2, 4 and 5. */
export const APP = {
  v1: ['import sys', '', ...fn('parse', 2), '', ...fn('main', 1), ''],
  v2: ['import sys, re', 'import os', '', ...fn('parse', 4), '', ...fn('main', 1), '', 'print(main(1))'],
};

function commit(repo: string, n: number, message: string, files: Record<string, string | null>): void {
  for (const [path, text] of Object.entries(files)) {
    const at = join(repo, path);
    if (text === null) rmSync(at);
    else {
      mkdirSync(dirname(at), { recursive: true });
      writeFileSync(at, text);
    }
  }
  const date = `2024-03-05T${String(9 + n).padStart(2, '0')}:00:00+00:00`;
  const env = { ...process.env, GIT_AUTHOR_DATE: date, GIT_COMMITTER_DATE: date };
  const git = (...args: string[]) => execFileSync('git', ['-C', repo, '-c', 'user.name=Ada', '-c', 'user.email=ada@example.org', ...args], { env, stdio: 'pipe' });
  git('add', '-A');
  git('commit', '-qm', message);
}

const text = (lines: string[]) => `${lines.join('\n')}\n`;
const big = (edited: boolean) => text(Array.from({ length: BIG_LINES }, (_, i) => `v${i + 1} = ${edited && i + 1 === BIG_EDITED ? -1 : i + 1}`));

/**
 * Five commits: 1 writes src/app.py, src/old.py, README.md and 120 modules under src/lib (enough units for a
 * folder orbit); 2 edits app.py; 3 deletes old.py and adds src/big.py (over 1,500 lines) and src/huge.py (too
 * large to show); 4 edits app.py and line 1,200 of big.py; 5 edits app.py again.
 */
export function makeRepository(repo: string): void {
  mkdirSync(repo, { recursive: true });
  execFileSync('git', ['init', '-q', '-b', 'main', repo]);
  const lib: Record<string, string> = {};
  for (let i = 0; i < LIB_FILES; i++) lib[`src/lib/mod${i}.py`] = text(fn(`f${i}`, 1 + (i % 3)));
  commit(repo, 1, 'Start the app', { 'src/app.py': text(APP.v1), 'src/old.py': text(fn('old', 1)), 'README.md': '# App\n', ...lib });
  commit(repo, 2, 'Parse more cases', { 'src/app.py': text(APP.v2) });
  commit(repo, 3, 'Drop old, add big files', {
    'src/old.py': null,
    'src/big.py': big(false),
    'src/huge.py': text(Array.from({ length: 20_001 }, (_, i) => `h${i} = ${i}`)),
  });
  commit(repo, 4, 'Say more', { 'src/app.py': text([...APP.v2, 'print(parse(2))']), 'src/big.py': big(true) });
  commit(repo, 5, 'Say less', { 'src/app.py': text(APP.v2) });
}

/** Measures the repository with the engine into {folder}/corpus, beside one human control of the fixture
 *  corpus, and writes the manifest; answers its path. */
export function makeCodeCorpus(folder: string): string {
  const repo = join(folder, 'repo', 'app');
  makeRepository(repo);
  const corpus = join(folder, 'corpus');
  const work = join(folder, 'measured');
  // Run as the program runs it: isolated, and writing no bytecode into the build.
  const resources = join(ROOT, 'build/resources');
  execFileSync(join(resources, 'python/bin/python3'), [
    '-I', '-B', join(resources, 'engine/driftwork.py'), repo, '--out', join(work, 'measurement.html'), '--keep-json', '--no-open',
    '--code-dir', join(corpus, 'code', SLUG),
  ], { stdio: 'pipe' });
  const doc = JSON.parse(readFileSync(join(work, 'measurement.json'), 'utf8')) as { repo: string; commits: unknown[] };
  writeFileSync(join(corpus, `${SLUG}.json`), JSON.stringify(doc));
  copyFileSync(join(CONTROLS, `${CONTROL.slug}.json`), join(corpus, `${CONTROL.slug}.json`));
  const manifest = join(corpus, 'manifest.json');
  writeFileSync(manifest, JSON.stringify([
    { slug: SLUG, producer: 'agentic', repo: doc.repo, first: doc.commits.length, code: `code/${SLUG}` }, CONTROL,
  ]));
  return manifest;
}

/** The measured document of the fixture repository in the corpus of this manifest. */
export const fixtureDocument = (manifest: string) => join(dirname(manifest), `${SLUG}.json`);

export const unitIds = (manifest: string): string[] =>
  (JSON.parse(readFileSync(fixtureDocument(manifest), 'utf8')) as { units: { id: string }[] }).units.map((u) => u.id);
