// Generates every route of the site into --out, the inline-script hashes of each HTML page into --csp
// ({"/index.html": ["'sha256-…'", …]}) for the shell's content security policy, and the engine's
// standalone report template into {resources}/engine/report-template.html.
import { parseArgs } from 'node:util';
import { resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { tsImport } from 'tsx/esm/api';

const { values: opt } = parseArgs({
  options: {
    out: { type: 'string' }, csp: { type: 'string' }, resources: { type: 'string' }, version: { type: 'string' },
  },
});

try {
  for (const name of ['out', 'csp', 'resources', 'version']) {
    if (!opt[name]) throw new Error(`--${name} is required`);
  }
  const root = resolve(fileURLToPath(new URL('..', import.meta.url)));
  const { buildSite } = await tsImport('./site/build.ts', import.meta.url);
  const done = await buildSite({
    root, out: resolve(opt.out), csp: resolve(opt.csp), resources: resolve(opt.resources), version: opt.version,
  });
  console.log(`build-site: ${done.pages} pages, ${done.files} files in ${opt.out}`);
} catch (err) {
  console.error(`build-site: ${err instanceof Error ? err.message : err}`);
  process.exit(1);
}
