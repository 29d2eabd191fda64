import { test } from 'node:test';
import assert from 'node:assert/strict';
import { checkDocument, readDocument } from './check.ts';
import { makeDocument } from './make-document.ts';
import { parse5DocElement } from './parse5-doc-element.ts';

const valid = makeDocument([{ id: 'a.rs', area: 'core' }], [{ changes: [[0, 3, 0, 3]] }]);
const json = JSON.stringify(valid);
const page = (body: string) => `<!doctype html><html><head><title>m</title></head><body>${body}</body></html>`;
const without = (key: string) => JSON.stringify({ ...valid, [key]: undefined });
const withValue = (key: string, value: unknown) => JSON.stringify({ ...valid, [key]: value });

const cases: { name: string; text: string; ok: boolean }[] = [
  { name: 'plain JSON', text: json, ok: true },
  { name: 'JSON with surrounding white space', text: `\n  ${json}\t\n`, ok: true },
  { name: 'HTML page after white space', text: `  \n${page(`<script type="application/json" id="doc">\n${json}\n</script>`)}`, ok: true },
  { name: 'HTML with markup-looking text in the document', text: page(`<script id="doc" type="application/json">${withValue('repo', 'a <b> & c')}</script>`), ok: true },
  { name: 'HTML without a doc element', text: page('<p>hello</p>'), ok: false },
  { name: 'HTML with an empty doc element', text: page('<script id="doc" type="application/json">  </script>'), ok: false },
  { name: 'not JSON', text: '{"repo": ', ok: false },
  { name: 'empty text', text: '   ', ok: false },
  { name: 'JSON array', text: '[1,2]', ok: false },
  { name: 'repo not a string', text: withValue('repo', 7), ok: false },
  { name: 'commits empty', text: withValue('commits', []), ok: false },
  { name: 'areas empty', text: withValue('areas', []), ok: false },
  { name: 'units missing', text: without('units'), ok: false },
  { name: 'complexity not an array', text: withValue('complexity', {}), ok: false },
  ...['signature', 'correction', 'quality', 'validation'].flatMap((key) => [null, false, 0, ''].map((v) => (
    { name: `${key} = ${JSON.stringify(v)}`, text: withValue(key, v), ok: false }))),
  { name: 'signature missing', text: without('signature'), ok: false },
  {
    name: 'empty units and commits that change nothing',
    text: JSON.stringify(makeDocument([], [{ kind: 'tooling' }, { kind: 'tooling' }])),
    ok: true,
  },
];

test('document check accepts documents and refuses everything else', () => {
  for (const c of cases) {
    const got = checkDocument(c.text, parse5DocElement);
    assert.equal(got !== null, c.ok, c.name);
  }
});

test('a document that passes is returned exactly as parsed', () => {
  const text = JSON.stringify({ ...valid, complexity_as_changes: true, complexity: [{ 0: [1, 1, 0] }], extra: { x: 1 } });
  assert.deepEqual(checkDocument(text, parse5DocElement), JSON.parse(text));
  const fromPage = checkDocument(page(`<script id="doc" type="application/json">${text}</script>`), parse5DocElement);
  assert.deepEqual(fromPage, JSON.parse(text));
});

test('a document the page could not show is refused with its first problem in one sentence', () => {
  // Mutations reach any field with any value: the document is loose JSON here.
  type Doc = Record<string, any>;
  const base = (): Doc => makeDocument([{ id: 'src/a.rs', area: 'core' }, { id: 'b.md', area: 'docs' }], [
    { changes: [[0, 3, 0, 3]] }, { changes: [[1, 2, 1, 1], [0, 1, 0, 4]] },
  ], { complexity: [{ 0: [2, 1.5, 0] }, { 0: [3, 2, 0] }] });
  const cases: [name: string, change: (d: Doc) => void, reason: RegExp][] = [
    ['a unit number past the unit list', (d) => { d.commits[1].changes[0][0] = 2; }, /^Commit 2 changes unit 2, which is not in the unit list\.$/],
    ['a unit listed twice in one commit', (d) => { d.commits[1].changes[1][0] = 1; }, /lists unit 1 twice/],
    ['a change of three numbers', (d) => { d.commits[0].changes[0].pop(); }, /Commit 1 has a change that is not four whole numbers/],
    ['a line count that is not whole', (d) => { d.commits[0].changes[0][3] = 2.5; }, /not four whole numbers/],
    ['files that differ from the changes', (d) => { d.commits[1].files = 3; }, /changed 3 files but lists 2/],
    ['added lines that differ from the changes', (d) => { d.commits[1].add = 1; }, /line totals that differ/],
    ['more whitespace than change', (d) => { d.commits[0].cos = 4; }, /whitespace-only/],
    ['changes that are not a list', (d) => { d.commits[0].changes = {}; }, /The change list of commit 1 is not a list/],
    ['a time that is not a time', (d) => { d.commits[0].t = '2024-13-05T10:00:00Z'; }, /Commit 1 has no author time/],
    ['a time without its offset', (d) => { d.commits[0].t = '2024-03-05T10:00:00'; }, /Commit 1 has no author time/],
    ['a subject that is not text', (d) => { d.commits[0].s = 7; }, /Commit 1 has no text "s"/],
    ['a gap that is text', (d) => { d.commits[1].gap = '5'; }, /gap that is neither a number nor null/],
    ['tc of 2', (d) => { d.commits[0].tc = 2; }, /"tc" that is neither 0 nor 1/],
    ['a unit path that is not text', (d) => { d.units[0].id = ['src', 'a.rs']; }, /^Unit 0 has no text "id"\.$/],
    ['two units with one path', (d) => { d.units[1].id = 'src/a.rs'; }, /Two units have the path "src\/a\.rs"/],
    ['a unit of an area not listed', (d) => { d.units[1].area = 'nowhere'; }, /belongs to the area "nowhere", which the area list does not name/],
    ['no tooling area', (d) => { d.areas = d.areas.filter((a: { name: string }) => a.name !== 'tooling'); }, /no area "tooling"/],
    ['a colour that is not #rrggbb', (d) => { d.areas[0].color = 'teal'; }, /Area 1 has no colour/],
    ['an orbit radius past the view', (d) => { d.areas[1].r = 1e6; }, /Area 2 has no number from|Area 2 has no number/],
    ['23 hour counts', (d) => { d.signature.hours.pop(); }, /hour counts are not 24 whole numbers/],
    ['hour counts that miss a commit', (d) => { d.signature.hours[3] += 1; }, /do not add up to the number of commits/],
    ['a share above 1', (d) => { d.signature.weekend = 1.2; }, /signature has no number from 0 to 1 "weekend"/],
    ['one complexity entry too few', (d) => { d.complexity.pop(); }, /one entry per commit/],
    ['complexity of a unit not listed', (d) => { d.complexity[1] = { 5: [1, 1, 0] }; }, /after commit 2 names a unit that is not in the unit list/],
    ['a prototype key in a snapshot', (d) => { d.complexity[1] = JSON.parse('{"__proto__": [1, 1, 0]}'); }, /names a unit that is not/],
    ['a mean above its peak', (d) => { d.complexity[0] = { 0: [2, 3, 0] }; }, /not \[peak, mean, long functions\]/],
    ['null in whole snapshots', (d) => { d.complexity[1] = { 0: null }; }, /not \[peak, mean, long functions\]/],
    ['a complexity flag of 1', (d) => { d.complexity_as_changes = 1; }, /flag is neither true nor false/],
    ['a group with a survival share of text', (d) => { d.validation.co = { commits: 1, survival_pooled: 'x' }; }, /group "co" has no number from 0 to 1 "survival_pooled"/],
    ['a rewrite by an earlier commit', (d) => { d.correction.rewritten_by[1] = [[0, 2]]; }, /rewrites of commit 2 are not later commits/],
    ['a rewrite past the window', (d) => { d.correction.rewritten_by[0] = [[2, 2]]; }, /rewrites of commit 1 are not later commits/],
    ['more followed lines than added', (d) => { d.correction.added_by_commit[0] = 4; }, /Commit 1 is said to add more followed lines/],
    ['an added list one short', (d) => { d.correction.added_by_commit.pop(); }, /added lines per commit do not hold one entry per commit/],
    ['a line count of the quality missing', (d) => { delete d.quality.sloc; }, /code quality has no whole number ≥ 0 "sloc"/],
  ];
  const ok = base();
  assert.equal(readDocument(JSON.stringify(ok), parse5DocElement).reason, null, 'the base document passes');
  for (const [name, change, reason] of cases) {
    const d = structuredClone(ok);
    change(d);
    const got = readDocument(JSON.stringify(d), parse5DocElement);
    assert.equal(got.doc, null, name);
    assert.match(got.reason ?? '', reason, name);
    assert.match(got.reason ?? '', /^[A-Z][^\n]*\.$/, `${name}: one sentence`);
  }
});

test('numbers JSON reads as infinite are refused, and optional content may be absent or null', () => {
  const text = JSON.stringify(valid).replace('"r":58', '"r":1e999');
  assert.match(readDocument(text, parse5DocElement).reason ?? '', /Area 1 has no number/);
  const optional = {
    ...valid,
    complexity_as_changes: undefined,
    quality: { ...valid.quality, language: undefined, languages: undefined, unwrap_per_kloc: null },
    validation: { ...valid.validation, co: null, solo: null, test_commits_with_code: null },
    correction: { ...valid.correction, added_by_commit: undefined, rewritten_by: undefined },
    commits: valid.commits.map((c) => ({ ...c, kind: 'something else' })),
  };
  assert.equal(readDocument(JSON.stringify(optional), parse5DocElement).reason, null);
});
