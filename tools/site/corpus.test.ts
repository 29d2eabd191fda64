import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { makeDocument } from '../../data/document/make-document.ts';
import { readCorpus, type CorpusRepo } from './corpus.ts';
import { cardFigures, corpusList } from './corpus-list.ts';

const base = makeDocument([{ id: 'a.rs', area: 'core' }, { id: 'b.rs', area: 'core' }], [{ changes: [[0, 3, 0, 3], [1, 2, 0, 2]] }]);
const doc = { ...base, signature: { ...base.signature, days: 1, size_median: 5 }, correction: { ...base.correction, rewrite_rate: 0 } };

/** A corpus folder with one repository per entry; `code` lists the unit files written for it. */
function corpusFolder(entries: object[], files: Record<string, string> = {}): { manifest: string; remove: () => void } {
  const dir = mkdtempSync(join(tmpdir(), 'dw-corpus-'));
  mkdirSync(join(dir, 'one/code'), { recursive: true });
  writeFileSync(join(dir, 'one/doc.json'), JSON.stringify(doc));
  for (const n of [0, 1]) writeFileSync(join(dir, `one/code/${n}.json`), '{"path":"a.rs","snaps":[]}');
  for (const [path, text] of Object.entries(files)) writeFileSync(join(dir, path), text);
  writeFileSync(join(dir, 'manifest.json'), JSON.stringify({ repositories: entries }));
  return { manifest: join(dir, 'manifest.json'), remove: () => rmSync(dir, { recursive: true, force: true }) };
}

const good = { slug: 'one', producer: 'agentic', document: 'one/doc.json', code: 'one/code' };

test('a valid manifest gives its repositories with their documents', () => {
  const c = corpusFolder([good, { ...good, slug: 'two', producer: 'human' }]);
  try {
    const repos = readCorpus(c.manifest);
    assert.deepEqual(repos.map((r) => [r.slug, r.producer, r.doc.repo]), [['one', 'agentic', 'example/sample'], ['two', 'human', 'example/sample']]);
  } finally {
    c.remove();
  }
});

test('a faulty manifest stops the build with a sentence naming the fault', () => {
  const cases: { name: string; entries: object[]; files?: Record<string, string>; error: RegExp }[] = [
    { name: 'slug that could leave its folder', entries: [{ ...good, slug: '../x' }], error: /slug "..\/x" is not/ },
    { name: 'unknown producer', entries: [{ ...good, producer: 'robot' }], error: /producer must be one of agentic, human, added/ },
    { name: 'missing document', entries: [{ ...good, document: 'one/none.json' }], error: /none\.json does not exist/ },
    { name: 'document that is not JSON', entries: [{ ...good, document: 'one/bad.json' }], files: { 'one/bad.json': '{' }, error: /is not JSON/ },
    { name: 'JSON that is not a measurement', entries: [{ ...good, document: 'one/bad.json' }], files: { 'one/bad.json': '{"repo":"x"}' }, error: /is not a measurement document/ },
    { name: 'document without its card figures', entries: [{ ...good, document: 'one/bare.json' }], files: { 'one/bare.json': JSON.stringify({ ...base, signature: { ...base.signature, days: undefined } }) }, error: /is not a measurement document: The process signature has no whole number ≥ 0 "days"\./ },
    { name: 'code folder missing', entries: [{ ...good, code: 'nowhere' }], error: /code folder .*nowhere does not exist/ },
    { name: 'duplicate slug', entries: [good, good], error: /slug one appears twice/ },
    { name: 'no agentic repository', entries: [{ ...good, producer: 'human' }], error: /needs one agentic repository/ },
  ];
  for (const c of cases) {
    const folder = corpusFolder(c.entries, c.files);
    try {
      assert.throws(() => readCorpus(folder.manifest), c.error, c.name);
    } finally {
      folder.remove();
    }
  }
  const missingUnit = corpusFolder([good]);
  try {
    rmSync(join(missingUnit.manifest, '../one/code/1.json'));
    assert.throws(() => readCorpus(missingUnit.manifest), /has no 1\.json/);
  } finally {
    missingUnit.remove();
  }
});

test('cards carry the figures line and mark the page being shown', () => {
  const bat = { ...doc, commits: Array(172).fill(doc.commits[0]), signature: { ...doc.signature, days: 32, size_median: 13.5 }, correction: { ...doc.correction, rewrite_rate: 0.53 } };
  const repos: CorpusRepo[] = [
    { slug: 'quillon', producer: 'agentic', doc, codeDir: '' },
    { slug: 'bat', producer: 'human', doc: bat, codeDir: '' },
  ];
  assert.equal(cardFigures(repos[1]), '172 commits · 32 days · 13.5 lines/commit · 53 % later rewritten');
  const html = corpusList(repos, repos[0], 'bat');
  assert.match(html, /<a class="card" href="\/">.*quillon/);
  assert.match(html, /<a class="card on" href="\/r\/bat">.*<span class="badge human">human<\/span>/);
  assert.ok(html.indexOf('<h3>Agentic</h3>') < html.indexOf('<h3>Human controls</h3>'));
  assert.doesNotMatch(html, /Added here/, 'a group without repositories has no heading');
  assert.doesNotMatch(corpusList(repos, repos[0], null), /card on/);
});
