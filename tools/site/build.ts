// The generated site: every route as files, the inline-script hashes of each page, and the standalone report template.
import { copyFileSync, existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { bundlePage } from './bundle.ts';
import { readCodeFile, readCorpus, startRepo } from './corpus.ts';
import { corpusList } from './corpus-list.ts';
import { compareTab } from './compare-tab.ts';
import { controlRanges, type ControlRanges } from './controls.ts';
import { corpusEngineWarnings, measuredBy } from './corpus-engine.ts';
import { inlineScriptHashes, withStandalonePolicy } from './csp.ts';
import { fontFaceCss, fontFiles, licenceText } from './fonts.ts';
import { renderPage, type PageAssets } from './page-html.ts';
import { readTab } from './read-tab.ts';
import { viewerRoutes } from './routes.ts';

export interface BuildOptions {
  root: string;
  out: string;
  csp: string;
  resources: string;
  version: string;
  /** The corpus manifest to build from; the shipped assets/corpus/manifest.json when not given. */
  manifest?: string;
  /** The version of the engine this build makes, to check the corpus against. */
  engineVersion?: string;
}

const BUILD_FOLDER = 'assets';

function write(path: string, content: string | Buffer): void {
  mkdirSync(dirname(path), { recursive: true });
  writeFileSync(path, content);
}

export interface Built {
  pages: number;
  files: number;
  /** The control ranges every page carries, derived from the corpus's human controls. */
  controls: ControlRanges;
  controlSlugs: string[];
  /** The engine version each corpus document records (null for none), by slug. */
  corpusEngines: Record<string, string | null>;
  /** Why the corpus is out of step with `engineVersion`; empty when it is not, or no version was given. */
  engineWarnings: string[];
}

export async function buildSite(opt: BuildOptions): Promise<Built> {
  const { root, out } = opt;
  const repos = readCorpus(opt.manifest ?? join(root, 'assets/corpus/manifest.json'));
  const start = startRepo(repos);
  const controls = controlRanges(repos);
  const bundle = await bundlePage(root);
  const fonts = fontFiles(root);

  const assets: PageAssets = {
    template: readFileSync(join(root, 'page/index.html'), 'utf8'),
    themeScript: readFileSync(join(root, 'page/head-theme.js'), 'utf8').trim(),
    read: readTab(),
    compare: compareTab(start, repos),
    controls: JSON.stringify(controls),
    corpusFor: (current, base) => corpusList(repos, start, current, base),
  };

  rmSync(out, { recursive: true, force: true });
  let files = 0;
  const put = (sitePath: string, content: string | Buffer) => {
    write(join(out, sitePath), content);
    files += 1;
  };

  put(`${BUILD_FOLDER}/${bundle.scriptName}`, bundle.script);
  put(`${BUILD_FOLDER}/${bundle.styleName}`, bundle.style);
  put(`${BUILD_FOLDER}/${bundle.workerName}`, bundle.worker);
  put('fonts/fonts.css', fontFaceCss(fonts, (f) => `/fonts/${f.name}`));
  for (const f of fonts) put(`fonts/${f.name}`, readFileSync(f.path));
  put('fonts/OFL.txt', licenceText(root));
  put('favicon.svg', readFileSync(join(root, 'assets/favicon.svg')));
  if (existsSync(join(root, 'assets/share.png'))) put('share.png', readFileSync(join(root, 'assets/share.png')));
  for (const repo of repos) {
    const dir = repo.codeDir;
    // Without a code folder the code route of every unit is not found: the panel says there is no code.
    if (dir) repo.doc.units.forEach((_, n) => put(`code/${repo.slug}/${n}.json`, readCodeFile(dir, n)));
  }

  const csp: Record<string, string[]> = {};
  const linked = {
    kind: 'site' as const,
    scriptHref: `/${BUILD_FOLDER}/${bundle.scriptName}`,
    styleHref: `/${BUILD_FOLDER}/${bundle.styleName}`,
  };
  const routes = viewerRoutes(repos);
  for (const route of routes) {
    const html = renderPage(route, assets, linked);
    put(route.file.slice(1), html);
    csp[route.file] = inlineScriptHashes(html);
  }
  write(opt.csp, JSON.stringify(csp, null, 1));

  const open = routes.find((r) => r.producer === 'local')!;
  const favicon = `data:image/svg+xml;base64,${readFileSync(join(root, 'assets/favicon.svg')).toString('base64')}`;
  const fontCss = fontFaceCss(fonts, (f) => `data:font/woff2;base64,${readFileSync(f.path).toString('base64')}`);
  // The engine fills in only the doc element, a data block that no policy needs to admit.
  write(join(opt.resources, 'engine/report-template.html'), withStandalonePolicy(
    renderPage(open, assets, { kind: 'report', script: bundle.script, style: bundle.style, fontCss, favicon })));
  return {
    pages: routes.length, files, controls, controlSlugs: repos.filter((r) => r.producer === 'human').map((r) => r.slug),
    corpusEngines: Object.fromEntries(repos.map((r) => [r.slug, measuredBy(r)])),
    engineWarnings: opt.engineVersion === undefined ? [] : corpusEngineWarnings(repos, opt.engineVersion),
  };
}
