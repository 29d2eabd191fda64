// Generates every route of the site into --out, the inline-script hashes of each HTML page into --csp
// ({"/index.html": ["'sha256-…'", …]}) for the shell's content security policy, and the engine's
// standalone report template into {resources}/engine/report-template.html.
//
// --corpus names another corpus manifest to build from (the shipped assets/corpus/manifest.json otherwise),
// for example the test corpus whose repositories carry code snapshot files:
//   node tools/build-site.mjs --corpus tests/fixtures/corpus/manifest.json --out /tmp/site \
//     --csp /tmp/site-csp.json --resources /tmp/site-resources --version 0.0.0 --engine-version 1
// and serve /tmp/site as tests/browser/site-server.ts does (buildTempSite takes the same corpus path).
import { parseArgs } from 'node:util';
import { resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { tsImport } from 'tsx/esm/api';

const { values: opt } = parseArgs({
  options: {
    out: { type: 'string' }, csp: { type: 'string' }, resources: { type: 'string' }, version: { type: 'string' },
    corpus: { type: 'string' }, 'engine-version': { type: 'string' },
  },
});

/** The control ranges one per line, so a change of corpus shows in the build log, with the engines involved. */
function controlsLog(controls, from, engine, corpusEngines) {
  const lines = Object.entries(controls).map(([key, range]) =>
    `  ${key}${key === 'overBand' ? ` (${range.length} commits)` : ''} ${JSON.stringify(range)}`);
  const measured = Object.entries(corpusEngines).map(([slug, v]) => `${slug} ${v ?? 'unknown'}`).join(', ');
  return [`build-site: control ranges from ${from.join(', ')}:`, ...lines,
    `build-site: engine version ${engine}; the corpus was measured by engine version ${measured}`].join('\n');
}

try {
  for (const name of ['out', 'csp', 'resources', 'version', 'engine-version']) {
    if (!opt[name]) throw new Error(`--${name} is required`);
  }
  const root = resolve(fileURLToPath(new URL('..', import.meta.url)));
  const { buildSite } = await tsImport('./site/build.ts', import.meta.url);
  const done = await buildSite({
    root, manifest: opt.corpus && resolve(opt.corpus), out: resolve(opt.out), csp: resolve(opt.csp),
    resources: resolve(opt.resources), version: opt.version, engineVersion: opt['engine-version'],
  });
  console.log(controlsLog(done.controls, done.controlSlugs, opt['engine-version'], done.corpusEngines));
  for (const warning of done.engineWarnings) console.warn(`build-site: warning: ${warning}`);
  console.log(`build-site: ${done.pages} pages, ${done.files} files in ${opt.out}`);
} catch (err) {
  console.error(`build-site: ${err instanceof Error ? err.message : err}`);
  process.exit(1);
}
