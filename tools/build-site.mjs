// Generates every route of the site into --out, the inline-script hashes of each HTML page into --csp
// ({"/index.html": ["'sha256-…'", …]}) for the shell's content security policy, and the engine's
// standalone report template into {resources}/engine/report-template.html.
//
// --corpus names another corpus manifest to build from (the shipped assets/corpus/manifest.json otherwise),
// for example the test corpus whose repositories carry code snapshot files:
//   node tools/build-site.mjs --corpus tests/fixtures/corpus/manifest.json --out /tmp/site \
//     --csp /tmp/site-csp.json --resources /tmp/site-resources --version 0.0.0
// and serve /tmp/site as tests/browser/site-server.ts does (buildTempSite takes the same corpus path).
import { parseArgs } from 'node:util';
import { resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { tsImport } from 'tsx/esm/api';

const { values: opt } = parseArgs({
  options: {
    out: { type: 'string' }, csp: { type: 'string' }, resources: { type: 'string' }, version: { type: 'string' },
    corpus: { type: 'string' },
  },
});

/** The control ranges one per line, so a change of corpus shows in the build log. */
function controlsLog(controls, from) {
  const lines = Object.entries(controls).map(([key, range]) =>
    `  ${key}${key === 'overBand' ? ` (${range.length} commits)` : ''} ${JSON.stringify(range)}`);
  return [`build-site: control ranges from ${from.join(', ')}:`, ...lines].join('\n');
}

try {
  for (const name of ['out', 'csp', 'resources', 'version']) {
    if (!opt[name]) throw new Error(`--${name} is required`);
  }
  const root = resolve(fileURLToPath(new URL('..', import.meta.url)));
  const { buildSite } = await tsImport('./site/build.ts', import.meta.url);
  const done = await buildSite({
    root, manifest: opt.corpus && resolve(opt.corpus), out: resolve(opt.out), csp: resolve(opt.csp),
    resources: resolve(opt.resources), version: opt.version,
  });
  console.log(controlsLog(done.controls, done.controlSlugs));
  console.log(`build-site: ${done.pages} pages, ${done.files} files in ${opt.out}`);
} catch (err) {
  console.error(`build-site: ${err instanceof Error ? err.message : err}`);
  process.exit(1);
}
