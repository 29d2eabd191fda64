import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { corpusDocument } from '../../tests/fixtures/corpus-documents.ts';
import { readCodeFile, readCorpus, type CorpusRepo } from './corpus.ts';
import { cardFigures, corpusList } from './corpus-list.ts';

const doc = corpusDocument('example/one');

/** A corpus folder: one.json and two.json hold `doc`, code/one holds both units' files, plus any `files`. */
function corpusFolder(entries: object[], files: Record<string, string> = {}): { manifest: string; remove: () => void } {
  const dir = mkdtempSync(join(tmpdir(), 'dw-corpus-'));
  mkdirSync(join(dir, 'code/one'), { recursive: true });
  for (const slug of ['one', 'two']) writeFileSync(join(dir, `${slug}.json`), JSON.stringify(doc));
  for (const n of [0, 1]) writeFileSync(join(dir, `code/one/${n}.json`), '{"path":"a.rs","snaps":[]}');
  for (const [path, text] of Object.entries(files)) writeFileSync(join(dir, path), text);
  writeFileSync(join(dir, 'manifest.json'), JSON.stringify(entries));
  return { manifest: join(dir, 'manifest.json'), remove: () => rmSync(dir, { recursive: true, force: true }) };
}

const agentic = { slug: 'one', producer: 'agentic', repo: 'example/one', first: 3 };
const human = { ...agentic, slug: 'two', producer: 'human' };

test('a valid manifest gives its repositories with their documents, with a code folder only where one is named', () => {
  const c = corpusFolder([{ ...agentic, code: 'code/one' }, human]);
  try {
    const repos = readCorpus(c.manifest);
    assert.deepEqual(repos.map((r) => [r.slug, r.producer, r.doc.repo, r.codeDir !== null]),
      [['one', 'agentic', 'example/one', true], ['two', 'human', 'example/one', false]]);
    assert.equal(repos[0].codeDir, join(c.manifest, '../code/one'));
  } finally {
    c.remove();
  }
});

test('a code folder may hold the engine\'s compressed snapshot files: they are read as their JSON text', () => {
  const c = corpusFolder([{ ...agentic, code: 'code/one' }, human]);
  try {
    const folder = join(c.manifest, '../code/one');
    rmSync(join(folder, '1.json'));
    writeFileSync(join(folder, '1.json.gz'), gzipSync('{"path":"b.rs","snaps":[]}'));
    assert.equal(readCorpus(c.manifest)[0].codeDir, folder);
    assert.deepEqual([0, 1].map((n) => readCodeFile(folder, n).toString()), ['{"path":"a.rs","snaps":[]}', '{"path":"b.rs","snaps":[]}']);
  } finally {
    c.remove();
  }
});

test('a faulty manifest stops the build with a sentence naming the fault', () => {
  const cases: { name: string; entries?: object[]; manifest?: string; files?: Record<string, string>; error: RegExp }[] = [
    { name: 'not a list', manifest: '{"repositories":[]}', error: /must be a list of repositories/ },
    { name: 'slug that could leave its folder', entries: [{ ...agentic, slug: '../x' }, human], error: /slug "..\/x" is not/ },
    { name: 'unknown producer', entries: [{ ...agentic, producer: 'robot' }, human], error: /producer must be one of agentic, human, added/ },
    { name: 'no repo named', entries: [{ ...agentic, repo: undefined }, human], error: /needs "repo" \(owner\/name\) and "first"/ },
    { name: 'missing document', entries: [{ ...agentic, slug: 'none' }, human], error: /none\.json does not exist/ },
    { name: 'document that is not JSON', entries: [agentic, human], files: { 'one.json': '{' }, error: /is not JSON/ },
    { name: 'JSON that is not a measurement', entries: [agentic, human], files: { 'one.json': '{"repo":"x"}' }, error: /is not a measurement document/ },
    { name: 'another repository\'s document', entries: [{ ...agentic, repo: 'example/other' }, human], error: /measures "example\/one", not "example\/other"/ },
    { name: 'another window', entries: [{ ...agentic, first: 172 }, human], error: /has 3 commits, not the 172 the manifest names/ },
    {
      name: 'document without its card figures', entries: [agentic, human],
      files: { 'one.json': JSON.stringify({ ...doc, signature: { ...doc.signature, days: undefined } }) },
      error: /is not a measurement document: The process signature has no whole number ≥ 0 "days"\./,
    },
    { name: 'code folder missing', entries: [{ ...agentic, code: 'nowhere' }, human], error: /code folder .*nowhere does not exist/ },
    { name: 'duplicate slug', entries: [agentic, agentic, human], error: /slug one appears twice/ },
    { name: 'no agentic repository', entries: [human], error: /needs one agentic repository/ },
    { name: 'no human control', entries: [agentic], error: /needs at least one human control/ },
  ];
  for (const c of cases) {
    const folder = corpusFolder(c.entries ?? [], c.files);
    try {
      if (c.manifest) writeFileSync(folder.manifest, c.manifest);
      assert.throws(() => readCorpus(folder.manifest), c.error, c.name);
    } finally {
      folder.remove();
    }
  }
  const missingUnit = corpusFolder([{ ...agentic, code: 'code/one' }, human]);
  try {
    rmSync(join(missingUnit.manifest, '../code/one/1.json'));
    assert.throws(() => readCorpus(missingUnit.manifest), /has no 1\.json/);
  } finally {
    missingUnit.remove();
  }
});

test('the list stands in its groups and order, with the figures line and the shown page\'s card marked', () => {
  const bat = { ...doc, commits: Array(172).fill(doc.commits[0]), signature: { ...doc.signature, days: 32, size_median: 13.5 }, correction: { ...doc.correction, rewrite_rate: 0.53 } };
  const repo = (slug: string, producer: CorpusRepo['producer'], d = doc): CorpusRepo => ({ slug, producer, doc: d, codeDir: null });
  const repos = [repo('maw', 'agentic'), repo('bat', 'human', bat), repo('fd', 'human'), repo('hexyl', 'added'), repo('broman', 'added')];
  assert.equal(cardFigures(repos[1]), '172 commits · 32 days · 13.5 lines/commit · 53 % later rewritten');
  const html = corpusList(repos, repos[0], 'bat');
  const order = [...html.matchAll(/<h3>([^<]+)<\/h3>|<a class="card( on)?" href="([^"]+)"><div class="card-t"><b>(\w+)<\/b><span class="badge (\w+)">(\w+)<\/span>/g)]
    .map((m) => m[1] ?? `${m[4]} ${m[5]}=${m[6]} ${m[3]}${m[2] ?? ''}`);
  assert.deepEqual(order, ['Agentic', 'maw agentic=agentic /', 'Human controls', 'bat human=human /r/bat on', 'fd human=human /r/fd',
    'Added here', 'hexyl added=added /r/hexyl', 'broman added=added /r/broman']);
  assert.match(html, /^<div id="corpus"><p class="corpus-lede"><b>Tap one to open it\.<\/b> One agentic trajectory and four human controls, all Rust/);
  assert.match(html, /<h3>Added here<\/h3>\n<p class="corpus-note">Measured the same way, and outside the comparison: without a producer label it cannot join the four controls the reference documents quote\.<\/p>/);
  assert.doesNotMatch(corpusList(repos, repos[0], null), /card on/);
  assert.doesNotMatch(corpusList(repos.slice(0, 2), repos[0], null), /Added here/, 'a group without repositories has no heading');
});
