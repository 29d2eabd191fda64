// Every route of the generated site, served as the shell serves it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { ROOT, useServedSite } from './site-server.ts';

const web = useServedSite();

const get = (path: string) => fetch(web.served.url + path);
const manifest = (): { slug: string; producer: string }[] => JSON.parse(readFileSync(join(ROOT, 'assets/corpus/manifest.json'), 'utf8'));
/** The repository the start page shows. */
const startSlug = () => manifest().find((e) => e.producer === 'agentic')!.slug;

test('every route answers with its content type, and a path without content is not found', async () => {
  const slug = startSlug();
  const built = readdirSync(join(web.site.dir, 'assets'));
  const fonts = readdirSync(join(web.site.dir, 'fonts')).filter((f) => f.endsWith('.woff2'));
  assert.equal(fonts.length, 10);
  const cases: [string, string][] = [
    ['/', 'text/html'], [`/r/${slug}`, 'text/html'], [`/r/${slug}/`, 'text/html'], ['/open/', 'text/html'], ['/open', 'text/html'],
    ['/fonts/fonts.css', 'text/css'], ['/fonts/OFL.txt', 'text/plain'], ['/favicon.svg', 'image/svg+xml'], ['/share.png', 'image/png'],
    ...built.map((f): [string, string] => [`/assets/${f}`, f.endsWith('.js') ? 'text/javascript' : 'text/css']),
    ...fonts.map((f): [string, string] => [`/fonts/${f}`, 'font/woff2']),
  ];
  for (const [path, type] of cases) {
    const res = await get(path);
    assert.equal(res.status, 200, path);
    assert.ok(res.headers.get('content-type')!.startsWith(type), `${path}: ${res.headers.get('content-type')}`);
  }
  assert.deepEqual(built.map((f) => /^(main|ink-worker)-[A-Z0-9]+\.(js|css)$/.test(f)), [true, true, true], 'content-hashed names');
  const share = Buffer.from(await (await get('/share.png')).arrayBuffer());
  assert.deepEqual([share.readUInt32BE(16), share.readUInt32BE(20)], [2400, 1260], 'the preview image size');
  assert.equal((await get('/r/no-such-repo/')).status, 404);
  // The shipped corpus carries no code: every unit's code route is not found, which the code panel reads as no code.
  assert.equal(existsSync(join(web.site.dir, 'code')), false);
  for (const { slug: s } of manifest()) assert.equal((await get(`/code/${s}/0.json`)).status, 404, s);
});

test('the font rules name the ten files by Unicode range with swap display', async () => {
  const css = await (await get('/fonts/fonts.css')).text();
  const rules = css.match(/@font-face\{[^}]*\}/g)!;
  assert.equal(rules.length, 10);
  assert.ok(rules.every((r) => /font-display:swap/.test(r) && /unicode-range:U\+/.test(r) && /url\(\/fonts\/[\w-]+\.woff2\)/.test(r)));
  assert.equal(rules.filter((r) => r.includes('"Instrument Sans"') && r.includes('font-style:normal;font-weight:400 600')).length, 2);
  assert.equal(rules.filter((r) => r.includes('"Instrument Sans"') && r.includes('font-style:italic;font-weight:400;')).length, 2);
  assert.equal(rules.filter((r) => r.includes('"JetBrains Mono"') && r.includes('font-weight:400 500')).length, 6);
  const licence = await (await get('/fonts/OFL.txt')).text();
  assert.match(licence, /SIL OPEN FONT LICENSE Version 1\.1/);
  assert.match(licence, /Instrument Sans Project Authors[\s\S]*JetBrains Mono Project Authors/);
});

test('each page carries its head, stage attributes, marked card and document', async () => {
  const slug = startSlug();
  const page = await web.browser.newPage();
  const read = async (path: string) => {
    await page.goto(web.served.url + path);
    return page.evaluate(() => ({
      title: document.title,
      description: document.querySelector('meta[name=description]')!.getAttribute('content'),
      slug: document.getElementById('stage')!.dataset.slug,
      producer: document.getElementById('stage')!.dataset.producer,
      on: [...document.querySelectorAll('.card.on')].map((c) => c.getAttribute('href')),
      doc: document.getElementById('doc')!.textContent,
      icon: document.querySelector('link[rel=icon]')!.getAttribute('href'),
    }));
  };
  const start = await read('/');
  const repo = JSON.parse(start.doc!).repo as string;
  const n = JSON.parse(start.doc!).commits.length as number;
  assert.equal(start.title, 'Driftwork');
  assert.match(start.description!, /^A visualization of how a codebase was produced, not who produced it\. Commit volume/);
  assert.deepEqual([start.slug, start.producer, start.on, start.icon], [slug, 'agentic', ['/'], '/favicon.svg']);

  const withSlash = await read(`/r/${slug}/`);
  assert.deepEqual(await read(`/r/${slug}`), withSlash, 'with and without the closing slash');
  assert.equal(withSlash.title, `${repo} · Driftwork`);
  assert.equal(withSlash.description, `How ${repo} was produced, read from its first ${n} non-merge commits.`);
  assert.equal(withSlash.doc, start.doc, 'the start page and its repository page embed the same document');
  assert.deepEqual(withSlash.on, ['/'], 'the start repository\'s card is marked on both');

  await page.evaluate(() => sessionStorage.clear());
  const raw = await (await get('/open/')).text();
  assert.match(raw, /<title>Your repository · Driftwork<\/title>/);
  assert.match(raw, /data-slug="" data-producer="local" data-code="none"/);
  // The shipped corpus carries no code, so no corpus page offers any.
  assert.match(await (await get(`/r/${slug}/`)).text(), new RegExp(`data-slug="${slug}" data-producer="agentic" data-code="none"`));
  assert.match(raw, /<script type="application\/json" id="doc"><\/script>/);
  assert.doesNotMatch(raw, /class="card on"/);
  await page.close();
});

test('the content security policy admits each page\'s own inline scripts and nothing injected', async () => {
  const page = await web.browser.newPage();
  const refused: string[] = [];
  page.on('console', (m) => {
    if (/Content Security Policy/i.test(m.text())) refused.push(m.text());
  });
  const foreign: string[] = [];
  page.on('request', (r) => {
    if (!r.url().startsWith(web.served.url) && !r.url().startsWith('data:')) foreign.push(r.url());
  });
  for (const path of ['/', `/r/${startSlug()}/`]) {
    await page.goto(web.served.url + path);
    await page.waitForFunction(() => (globalThis as { driftwork?: unknown }).driftwork !== undefined);
    assert.deepEqual(refused, [], `${path}: own scripts run`);
  }
  const ran = await page.evaluate(async () => {
    const s = document.createElement('script');
    s.textContent = 'window.injected = 1';
    document.body.append(s);
    await new Promise((r) => setTimeout(r, 50));
    return (window as { injected?: number }).injected === 1;
  });
  assert.equal(ran, false, 'an inline script added at run time is refused');
  assert.ok(refused.length > 0);
  assert.deepEqual(foreign, [], 'nothing is fetched from another origin');
  await page.close();
});
