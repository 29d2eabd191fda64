// Generates every route of the site into --out, and the inline-script hashes of each HTML page
// into --csp ({"/index.html": ["'sha256-…'", …]}), which the shell puts into its content security policy.
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { createHash } from 'node:crypto';
import { join } from 'node:path';
import { parseArgs } from 'node:util';

const { values: opt } = parseArgs({
  options: {
    out: { type: 'string' }, csp: { type: 'string' }, resources: { type: 'string' }, version: { type: 'string' },
  },
});

const startScript = "document.documentElement.dataset.ready = '1';";
const page = `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Driftwork</title>
<script>${startScript}</script></head>
<body><h1>Driftwork</h1><p id="app-version">${opt.version}</p></body></html>
`;

const inlineHashes = (html) => [...html.matchAll(/<script(?![^>]*\bsrc=)[^>]*>([\s\S]*?)<\/script>/g)]
  .filter((m) => m[1].length > 0)
  .map((m) => `'sha256-${createHash('sha256').update(m[1], 'utf8').digest('base64')}'`);

rmSync(opt.out, { recursive: true, force: true });
mkdirSync(opt.out, { recursive: true });
writeFileSync(join(opt.out, 'index.html'), page);
writeFileSync(opt.csp, JSON.stringify({ '/index.html': inlineHashes(page) }));
