import { test } from 'node:test';
import assert from 'node:assert/strict';
import { inlineScriptHashes } from './csp.ts';
import { fillTemplate, inlineSafe, scriptJson } from './html.ts';
import { createHash } from 'node:crypto';

test('an embedded document cannot close its script element and reads back unchanged', () => {
  const doc = { repo: 'a</script><script>alert(1)</script> <!-- \u2028', n: 1 };
  const text = scriptJson(doc);
  assert.doesNotMatch(text, /<\/script/i);
  assert.doesNotMatch(text, /<!--/);
  assert.deepEqual(JSON.parse(text), doc);
  assert.equal(inlineSafe('var s="</SCRIPT>"', 'script'), 'var s="<\\/SCRIPT>"');
});

test('every slot of the template needs a value', () => {
  assert.equal(fillTemplate('<b>{{a}}</b>{{a}}', { a: 'x' }), '<b>x</b>x');
  assert.throws(() => fillTemplate('{{missing}}', {}), /slot \{\{missing\}\} has no value/);
});

test('inline script hashes cover every inline script with text, in order, and no linked one', () => {
  const sha = (s: string) => `'sha256-${createHash('sha256').update(s).digest('base64')}'`;
  const html = '<html><head><script>one()</script></head><body><script type="application/json" id="doc">{"a":"é"}</script>'
    + '<script type="application/json" id="empty"></script><script type="module" src="/x.js"></script></body></html>';
  assert.deepEqual(inlineScriptHashes(html), [sha('one()'), sha('{"a":"é"}')]);
});
