// The engine's standalone report: the /open/ viewer with everything inlined, filled with a document, opened as a file.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Browser } from 'playwright-core';
import { launchChromium } from '../../tools/site/browser.ts';
import { PRODUCT_SITE } from '../../tools/site/settings.ts';
import { buildTempSite, startDocumentPath, type BuiltSite } from './site-server.ts';

let site: BuiltSite;
let browser: Browser;
before(async () => {
  site = await buildTempSite();
  browser = await launchChromium();
});
after(async () => {
  await browser.close();
  site.remove();
});

test('the report template carries script, style and fonts inline and an empty doc element', () => {
  const html = readFileSync(join(site.resources, 'engine/report-template.html'), 'utf8');
  assert.equal(html.match(/<script type="application\/json" id="doc"><\/script>/g)?.length, 1);
  assert.doesNotMatch(html, /<script[^>]+src=/);
  assert.doesNotMatch(html, /<link[^>]+rel="stylesheet"/);
  assert.equal(html.match(/@font-face\{[^}]*src:url\(data:font\/woff2;base64,/g)?.length, 10);
  assert.match(html, /data-slug="" data-producer="local"/);
  // Opened from disk, a site path would lead to the file system's root: the links go to the product site.
  const links = [...html.matchAll(/<a class="(mark|card[^"]*)" href="([^"]*)"/g)].map((m) => m[2]);
  assert.ok(links.length >= 2, 'the mark and the corpus cards');
  for (const href of links) assert.match(href, new RegExp(`^${PRODUCT_SITE.replace(/\./g, '\\.')}/`), href);
  const sitePage = readFileSync(join(site.dir, 'index.html'), 'utf8');
  assert.match(sitePage, /<a class="mark" href="\/"/, 'the site itself keeps its own paths');
});

test('filled with a document, the report plays in a browser from a file, asking nothing of any server', async () => {
  const template = readFileSync(join(site.resources, 'engine/report-template.html'), 'utf8');
  const doc = JSON.parse(readFileSync(startDocumentPath(), 'utf8'));
  const filled = template.replace('<script type="application/json" id="doc"></script>',
    () => `<script type="application/json" id="doc">${JSON.stringify(doc).replace(/</g, '\\u003c')}</script>`);
  const file = join(site.resources, 'measurement.html');
  writeFileSync(file, filled);
  const page = await browser.newPage({ viewport: { width: 1440, height: 900 } });
  const requests: string[] = [];
  const errors: string[] = [];
  page.on('request', (r) => requests.push(r.url()));
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(`file://${file}`);
  await page.waitForFunction(() => (globalThis as { driftwork?: unknown }).driftwork !== undefined);
  assert.equal(await page.title(), `${doc.repo} · Driftwork`);
  assert.equal(await page.locator('#repo-badge').textContent(), 'your file');
  assert.deepEqual(await page.evaluate(() => ['measure', 'app-version', 'update-app'].map((id) => document.getElementById(id)!.hidden)),
    [true, true, true], 'a saved report shows nothing of the desktop program');
  // No worker may start from a file: the page paints its lists itself.
  const inked = await page.evaluate(async () => {
    document.querySelector<HTMLElement>('#right [data-tab="files"]')!.click();
    type Scene = { driftwork: { scene: { N: number; setK(k: number): void } } };
    const { scene } = (globalThis as unknown as Scene).driftwork;
    scene.setK(scene.N);
    await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
    type Hook = { driftwork: { inkPixels(id: string): Promise<ImageData | null> } };
    const image = await (globalThis as unknown as Hook).driftwork.inkPixels('files');
    return image ? image.data.filter((v, i) => i % 4 === 3 && v > 200).length : 0;
  });
  assert.equal(page.workers().length, 0);
  assert.ok(inked > 500, `the Units rows are painted (${inked} pixels of ink)`);
  assert.deepEqual(errors, []);
  assert.deepEqual(requests.filter((u) => !u.startsWith('file:') && !u.startsWith('data:')), []);
  await page.close();
});

test('the report pins its own inline scripts and styles by hash: only they run, and they are never blocked', async () => {
  const template = readFileSync(join(site.resources, 'engine/report-template.html'), 'utf8');
  const head = template.slice(0, template.indexOf('</head>'));
  const policy = head.match(/^<!doctype html>\s*<html[^>]*>\s*<head>\s*<meta charset="utf-8">\s*<meta http-equiv="Content-Security-Policy" content="([^"]*)">/i);
  assert.ok(policy, 'the policy comes before every script and style');
  assert.match(policy[1], /^default-src 'none'; script-src 'sha256-[^']+' 'sha256-[^']+'; style-src 'sha256-[^']+'( 'sha256-[^']+')+;/);
  assert.doesNotMatch(policy[1], /unsafe/);

  const doc = JSON.parse(readFileSync(startDocumentPath(), 'utf8'));
  // A script that is not the page's own, as a changed or hostile file would carry it.
  const filled = template.replace('<script type="application/json" id="doc"></script>',
    () => `<script type="application/json" id="doc">${JSON.stringify(doc).replace(/</g, '\\u003c')}</script>` +
      '<script>window.injected = true;</script><style>body { display: none; }</style>');
  const file = join(site.resources, 'measurement-policy.html');
  writeFileSync(file, filled);
  const page = await browser.newPage();
  await page.addInitScript(() => {
    const seen: string[] = [];
    (globalThis as { violations?: string[] }).violations = seen;
    document.addEventListener('securitypolicyviolation', (e) => seen.push(`${e.violatedDirective} ${e.blockedURI}`));
  });
  await page.goto(`file://${file}`);
  await page.waitForFunction(() => (globalThis as { driftwork?: unknown }).driftwork !== undefined);
  assert.equal(await page.evaluate(() => (globalThis as { injected?: boolean }).injected), undefined);
  assert.notEqual(await page.evaluate(() => getComputedStyle(document.body).display), 'none');
  const violations = await page.evaluate(() => (globalThis as { violations?: string[] }).violations ?? []);
  assert.deepEqual(violations.map((v) => v.split(' ')[0]).sort(), ['script-src-elem', 'style-src-elem'],
    violations.join('\n'));
  await page.close();
});
