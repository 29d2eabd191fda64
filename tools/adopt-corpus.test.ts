import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { corpusDocument } from '../tests/fixtures/corpus-documents.ts';

const TOOL = join(import.meta.dirname, 'adopt-corpus.mjs');

/** A measured set as the measuring side writes it, changed by `edit` before it is written. */
function measuredSet(dir: string, edit: (manifest: Record<string, unknown>[], docs: Record<string, string>) => void = () => {}): string {
  const manifest: Record<string, unknown>[] = [
    { slug: 'agent', producer: 'agentic', repo: 'example/agent', first: 3 },
    { slug: 'ctl', producer: 'human', repo: 'example/ctl', first: 3 },
  ];
  const docs: Record<string, string> = Object.fromEntries(manifest.map((e) => [e.slug, JSON.stringify(corpusDocument(e.repo as string))]));
  edit(manifest, docs);
  mkdirSync(dir, { recursive: true });
  writeFileSync(join(dir, 'manifest.json'), JSON.stringify(manifest));
  for (const [slug, text] of Object.entries(docs)) writeFileSync(join(dir, `${slug}.json`), text);
  return dir;
}

const adopt = (source: string, into: string) => spawnSync(process.execPath, [TOOL, source, '--into', into], { encoding: 'utf8' });

test('adopting a measured set replaces the whole corpus, and a faulty set changes nothing', () => {
  const tmp = mkdtempSync(join(tmpdir(), 'dw-adopt-'));
  try {
    const dest = join(tmp, 'corpus');
    mkdirSync(dest);
    writeFileSync(join(dest, 'old.json'), '{}');
    const good = adopt(measuredSet(join(tmp, 'good'), (_, docs) => { docs.unlisted = '{}'; }), dest);
    assert.equal(good.status, 0, good.stderr);
    assert.deepEqual(readdirSync(dest).sort(), ['agent.json', 'ctl.json', 'manifest.json'], 'old files go, unlisted ones are not taken');
    assert.match(good.stdout, /2 documents from .* in /);
    const before = readFileSync(join(dest, 'agent.json'), 'utf8');

    const faulty: [string, string, RegExp][] = [
      ['no manifest', join(tmp, 'empty'), /has no manifest\.json/],
      ['broken document', measuredSet(join(tmp, 'broken'), (_, docs) => { docs.ctl = '{'; }), /ctl\.json is not JSON/],
      ['missing document', measuredSet(join(tmp, 'missing'), (m) => { m.push({ slug: 'gone', producer: 'added', repo: 'x/gone', first: 1 }); }), /has no gone\.json/],
      ['code named', measuredSet(join(tmp, 'code'), (m) => { m[0].code = 'code/agent'; }), /names code folders \(agent\); the shipped corpus carries none/],
      ['no control', measuredSet(join(tmp, 'alone'), (m) => { m.pop(); }), /needs at least one human control/],
    ];
    mkdirSync(join(tmp, 'empty'));
    for (const [name, source, error] of faulty) {
      const run = adopt(source, dest);
      assert.equal(run.status, 1, name);
      assert.match(run.stderr, /^adopt-corpus: /, name);
      assert.match(run.stderr, error, name);
      assert.equal(readFileSync(join(dest, 'agent.json'), 'utf8'), before, `${name}: the corpus is untouched`);
      assert.equal(existsSync(`${dest}.adopting`), false, `${name}: nothing left behind`);
    }
  } finally {
    rmSync(tmp, { recursive: true, force: true });
  }
});
