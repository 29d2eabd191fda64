// A corpus repository that carries code snapshot files has them served at /code/{slug}/{unit}.json; one that
// carries none answers not-found. Built from the test corpus, whose agentic repository has code.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { decodeCodeSnapshots } from '../../data/code-snapshot.ts';
import { CODE_CORPUS, useServedSite } from './site-server.ts';

const web = useServedSite(() => CODE_CORPUS);

test('code snapshot files are served for the repository that has them, and not found elsewhere', async () => {
  const get = (path: string) => fetch(web.served.url + path);
  const cases: [string, number, string | null][] = [
    ['/code/quill/0.json', 200, 'src/main.rs'],
    ['/code/quill/1.json', 200, 'src/util.rs'],
    ['/code/quill/2.json', 404, null], // past the last unit
    ['/code/ctl-a/0.json', 404, null], // a repository without code
    ['/code/extra/1.json', 404, null],
  ];
  for (const [path, status, file] of cases) {
    const res = await get(path);
    assert.equal(res.status, status, path);
    if (status !== 200) continue;
    assert.ok(res.headers.get('content-type')!.startsWith('application/json'), path);
    const body = await res.json();
    assert.equal(body.path, file);
    assert.ok(decodeCodeSnapshots(body).length > 0, `${path} decodes`);
  }
  const page = await (await get('/')).text();
  assert.match(page, /data-slug="quill" data-producer="agentic" data-code="files"/);
  assert.match(await (await get('/r/ctl-a/')).text(), /data-slug="ctl-a" data-producer="human" data-code="none"/);
  assert.match(page, /<th>quill<\/th>/);
});
