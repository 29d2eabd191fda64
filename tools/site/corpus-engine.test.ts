import { test } from 'node:test';
import assert from 'node:assert/strict';
import { corpusDocument } from '../../tests/fixtures/corpus-documents.ts';
import type { CorpusRepo } from './corpus.ts';
import { corpusEngineWarnings, measuredBy } from './corpus-engine.ts';

const repo = (slug: string, engine?: unknown): CorpusRepo => {
  const doc = corpusDocument(`example/${slug}`, {});
  if (engine !== undefined) doc.engine_version = engine;
  return { slug, producer: 'human', doc, codeDir: null };
};

test('the corpus engine check warns for documents of another engine or of none, and only then', () => {
  const cases: [string, CorpusRepo[], string[]][] = [
    ['all measured by this engine', [repo('a', '3'), repo('b', '3')], []],
    ['one by an older engine', [repo('a', '3'), repo('b', '2')], [
      'the corpus was measured by another engine version than 3: b (2)',
      'measure the corpus again with engine 3 so the controls match what the program measures',
    ]],
    ['none recorded, an empty one and a number', [repo('a'), repo('b', ''), repo('c', 3), repo('d', '2')], [
      'the corpus was measured by another engine version than 3: d (2)',
      'the corpus was measured by an unknown engine version: a, b, c',
      'measure the corpus again with engine 3 so the controls match what the program measures',
    ]],
  ];
  for (const [name, repos, expected] of cases) assert.deepEqual(corpusEngineWarnings(repos, '3'), expected, name);
  assert.equal(measuredBy(repo('a', '7')), '7');
});
