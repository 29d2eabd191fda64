import { test } from 'node:test';
import assert from 'node:assert/strict';
import type { ComplexitySnapshot } from '../../data/document/types.ts';
import { corpusDocument, type Figures } from '../../tests/fixtures/corpus-documents.ts';
import type { CorpusRepo } from './corpus.ts';
import { controlRanges } from './controls.ts';

const repo = (slug: string, producer: CorpusRepo['producer'], figures: Figures): CorpusRepo =>
  ({ slug, producer, doc: corpusDocument(`example/${slug}`, figures), codeDir: null });
const snaps = (...s: Record<number, [number, number, number]>[]) => s as unknown as ComplexitySnapshot[];

test('the control ranges come from the human controls alone, commit by commit for the over-limit band', () => {
  const corpus = [
    repo('agent', 'agentic', { quality: { fnlen_p90: 500, depth_p90: 9 }, complexity: snaps({ 0: [40, 40, 1] }, { 0: [40, 40, 1] }, { 0: [40, 40, 1] }) }),
    // Over-limit shares [none, 1, 0.5]; no trend, since the first fifth has no unit.
    repo('a', 'human', { quality: { fnlen_p90: 25, depth_p90: 4 }, complexity: snaps({}, { 0: [12, 5, 0] }, { 0: [12, 5, 0], 1: [4, 2, 0] }) }),
    // A shorter window: shares [0, 0]; mean 4 falling to 2, a change of -0.5.
    repo('b', 'human', { quality: { fnlen_p90: 79, depth_p90: 4 }, complexity: snaps({ 0: [3, 4, 0] }, { 0: [3, 2, 0] }) }),
    // Shares [0, 0, 1]; mean 2 rising to 3, a change of 0.5.
    repo('c', 'human', { quality: { fnlen_p90: 40, depth_p90: 4 }, complexity: snaps({ 0: [3, 2, 0] }, { 0: [3, 2, 0] }, { 0: [11, 3, 0] }) }),
    repo('wide', 'added', { quality: { fnlen_p90: 1, depth_p90: 1 }, complexity: snaps({ 0: [1, 1, 0] }, { 0: [40, 9, 0] }, { 0: [40, 9, 0] }) }),
  ];
  const c = controlRanges(corpus);
  assert.deepEqual(c.fnlen_p90, [25, 79]);
  assert.deepEqual(c.depth_p90, [4, 4], 'equal controls give a range of one value');
  assert.deepEqual(c.cc_trend, [-0.5, 0.5], 'a control without a trend is left out');
  assert.deepEqual(c.overBand, [[0, 0], [0, 1], [0.5, 1]], 'each entry over the controls with a value there');
  assert.deepEqual(Object.keys(c), ['fnlen_p90', 'fn_over_50', 'depth_p90', 'file_lines_p90', 'dup_6line', 'comment_ratio', 'cc_trend', 'overBand']);
});
