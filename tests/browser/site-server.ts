// Builds the site into a temporary folder for a browser test and serves it as the shell does.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { after, before } from 'node:test';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { chromium, type Browser } from 'playwright-core';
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

export async function buildTempSite(manifest?: string): Promise<BuiltSite> {
  const tmp = mkdtempSync(join(tmpdir(), 'dw-site-'));
  const dir = join(tmp, 'site');
  const cspPath = join(tmp, 'csp.json');
  const resources = join(tmp, 'resources');
  await buildSite({ root: ROOT, out: dir, csp: cspPath, resources, version: '0.0.0-test', manifest });
  return { dir, resources, csp: JSON.parse(readFileSync(cspPath, 'utf8')), remove: () => rmSync(tmp, { recursive: true, force: true }) };
}

export interface SiteSession {
  site: BuiltSite;
  served: Served;
  browser: Browser;
}

/** For one test file: builds and serves the site and starts chromium before its tests, and closes all after. */
export function useServedSite(manifest?: () => string): SiteSession {
  const session = {} as SiteSession;
  before(async () => {
    session.site = await buildTempSite(manifest?.());
    session.served = await serveSite(session.site);
    session.browser = await chromium.launch({ executablePath: '/usr/bin/chromium' });
  });
  after(async () => {
    await session.browser?.close();
    await session.served?.close();
    session.site?.remove();
  });
  return session;
}
