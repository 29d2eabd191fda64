// Builds the site into a temporary folder for a browser test and serves it as the shell does.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { after, before } from 'node:test';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import type { Browser } from 'playwright-core';
import { launchChromium } from '../../tools/site/browser.ts';
import { buildSite } from '../../tools/site/build.ts';
import { serveSite, type Served } from '../../tools/site/serve.ts';

export { policy, serveSite, type Served } from '../../tools/site/serve.ts';

export const ROOT = resolve(import.meta.dirname, '../..');

export interface BuiltSite {
  dir: string;
  resources: string;
  csp: Record<string, string[]>;
  remove: () => void;
}

/** The test corpus whose agentic repository carries code snapshot files (the shipped corpus has none). */
export const CODE_CORPUS = join(ROOT, 'tests/fixtures/corpus/manifest.json');

/** The shipped corpus document the start page plays: any valid document, for tests that need one. */
export function startDocumentPath(): string {
  const manifest: { slug: string; producer: string }[] = JSON.parse(readFileSync(join(ROOT, 'assets/corpus/manifest.json'), 'utf8'));
  return join(ROOT, 'assets/corpus', `${manifest.find((e) => e.producer === 'agentic')!.slug}.json`);
}

/** Builds from the shipped corpus, or from the corpus manifest given. */
export async function buildTempSite(manifest?: string): Promise<BuiltSite> {
  const tmp = mkdtempSync(join(tmpdir(), 'dw-site-'));
  const dir = join(tmp, 'site');
  const cspPath = join(tmp, 'csp.json');
  const resources = join(tmp, 'resources');
  await buildSite({ root: ROOT, manifest, out: dir, csp: cspPath, resources, version: '0.0.0-test' });
  return { dir, resources, csp: JSON.parse(readFileSync(cspPath, 'utf8')), remove: () => rmSync(tmp, { recursive: true, force: true }) };
}

export interface SiteSession {
  site: BuiltSite;
  served: Served;
  browser: Browser;
}

/** For one test file: builds and serves the site and starts chromium before its tests, and closes all after. */
/** `manifest` names the corpus to build from once the tests start (the shipped one when not given). */
export function useServedSite(manifest?: () => string): SiteSession {
  const session = {} as SiteSession;
  before(async () => {
    session.site = await buildTempSite(manifest?.());
    session.served = await serveSite(session.site);
    session.browser = await launchChromium();
  });
  after(async () => {
    await session.browser?.close();
    await session.served?.close();
    session.site?.remove();
  });
  return session;
}
