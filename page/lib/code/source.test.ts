import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import type { AddressInfo } from 'node:net';
import { codeCache, pickLoader, type Bridge, type PageFacts } from './source.ts';

const FILE = JSON.stringify({ path: 'src/a.rs', snaps: [{ k: 0, gone: true }] });

/** Tab storage with the measured flag set or not. */
const tab = (measured: boolean) => ({ getItem: (k: string) => (measured && k === 'dw-measured' ? '1' : null) }) as Storage;
const shell = (answers: Record<number, unknown>, asked: number[]): Bridge => ({
  invoke: async (command, args) => {
    assert.equal(command, 'code_file');
    asked.push(args.unit as number);
    const answer = answers[args.unit as number];
    if (answer instanceof Error) throw answer.message;
    return answer;
  },
});

test('the code source: the site on corpus pages with code, the shell for its own measurement on /open/, else none', async () => {
  const server = createServer((req, res) => {
    if (req.url === '/code/my-repo/3.json') res.end(FILE);
    else res.writeHead(404).end('not found');
  });
  await new Promise<void>((done) => server.listen(0, '127.0.0.1', done));
  const base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  const fetchHere = (input: string | URL | Request) => fetch(new URL(String(input), base));
  const asked: number[] = [];
  const bridge = shell({ 3: FILE, 4: null, 5: new Error('No measurement.') }, asked);
  const facts = (over: Partial<PageFacts>): PageFacts =>
    ({ producer: 'agentic', slug: 'my-repo', codeFiles: true, tab: tab(false), fetch: fetchHere as typeof fetch, bridge, ...over });
  try {
    const corpus = pickLoader(facts({}))!;
    assert.deepEqual([await corpus(3), await corpus(4)], [FILE, null]);
    const measured = pickLoader(facts({ producer: 'local', slug: '', tab: tab(true) }))!;
    assert.deepEqual([await measured(3), await measured(4)], [FILE, null]);
    await assert.rejects(measured(5));
    assert.deepEqual(asked, [3, 4, 5]);
    const none: [string, Partial<PageFacts>][] = [
      ['a corpus page without a slug', { slug: '' }],
      ['a corpus page whose repository ships no code', { codeFiles: false }],
      ['a document dropped from disk', { producer: 'local', slug: '' }],
      ['the measured flag in a browser without the shell', { producer: 'local', slug: '', tab: tab(true), bridge: undefined }],
    ];
    for (const [name, over] of none) assert.equal(pickLoader(facts(over)), null, name);
  } finally {
    server.close();
  }
});

test('each unit is asked for once, and every kind of failure is kept as no code', async () => {
  const answers: Record<number, () => Promise<string | null>> = {
    0: async () => FILE,
    1: async () => null,
    2: async () => 'not json',
    3: async () => JSON.stringify({ path: 'x', snaps: [{ k: 0 }] }),
    4: () => Promise.reject(new Error('offline')),
  };
  const asked: number[] = [];
  const files = codeCache((unit) => {
    asked.push(unit);
    return answers[unit]();
  });
  for (let round = 0; round < 2; round++) {
    const got = await Promise.all([0, 1, 2, 3, 4, 0].map(files));
    assert.deepEqual(got.map((f) => f?.path ?? null), ['src/a.rs', null, null, null, null, 'src/a.rs']);
  }
  assert.deepEqual(asked, [0, 1, 2, 3, 4]);
});
