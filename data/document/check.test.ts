import { test } from 'node:test';
import assert from 'node:assert/strict';
import { checkDocument } from './check.ts';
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
