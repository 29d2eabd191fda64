// One viewer page from the markup template: the site form links its script, style and fonts;
// the standalone report carries them inline so it plays from a single file.
import { CODE_HOST } from '../../page/lib/open/settings.ts';
import type { ViewerRoute } from './routes.ts';
import { escapeAttr, escapeHtml, fillTemplate, inlineSafe, scriptJson } from './html.ts';
import { PRODUCT_SITE, SHARE_ALT } from './settings.ts';

export interface PageAssets {
  template: string;
  themeScript: string;
  /** Markup of the left panel's fixed tabs and the Code tab's control ranges (JSON text). */
  read: string;
  compare: string;
  controls: string;
  /** base: prefixed to every link, for a page that is not served by the site. */
  corpusFor: (current: string | null, base?: string) => string;
}

export type Linked = { kind: 'site'; scriptHref: string; styleHref: string };
export type Inlined = { kind: 'report'; script: string; style: string; fontCss: string; favicon: string };

function shareMeta(route: ViewerRoute): string {
  const url = `${PRODUCT_SITE}${route.route}`;
  return [
    `<link rel="canonical" href="${escapeAttr(url)}">`,
    '<meta property="og:type" content="website">',
    '<meta property="og:site_name" content="Driftwork">',
    `<meta property="og:title" content="${escapeAttr(route.title)}">`,
    `<meta property="og:description" content="${escapeAttr(route.description)}">`,
    `<meta property="og:url" content="${escapeAttr(url)}">`,
    `<meta property="og:image" content="${PRODUCT_SITE}/share.png">`,
    '<meta property="og:image:width" content="1200">',
    '<meta property="og:image:height" content="630">',
    `<meta property="og:image:alt" content="${SHARE_ALT}">`,
    '<meta name="twitter:card" content="summary_large_image">',
  ].join('\n');
}

export function renderPage(route: ViewerRoute, assets: PageAssets, form: Linked | Inlined): string {
  const linked = form.kind === 'site';
  // A report is opened from disk, where site paths lead to the file system's root: it links to the product site.
  const base = linked ? '' : PRODUCT_SITE;
  return fillTemplate(assets.template, {
    home: `${base}/`,
    title: escapeHtml(route.title),
    description: escapeAttr(route.description),
    share: linked ? shareMeta(route) : '',
    favicon: linked ? '/favicon.svg' : escapeAttr(form.favicon),
    fonts: linked ? '<link rel="stylesheet" href="/fonts/fonts.css">' : `<style>${inlineSafe(form.fontCss, 'style')}</style>`,
    theme: inlineSafe(assets.themeScript, 'script'),
    style: linked ? `<link rel="stylesheet" href="${form.styleHref}">` : `<style>${inlineSafe(form.style, 'style')}</style>`,
    slug: escapeAttr(route.slug),
    producer: escapeAttr(route.producer),
    code: route.code ? 'files' : 'none',
    read: assets.read,
    compare: assets.compare,
    controls: escapeAttr(assets.controls),
    clone_example: escapeAttr(`${CODE_HOST}/owner/repo`),
    corpus: assets.corpusFor(route.current, base),
    doc: route.doc === null ? '' : scriptJson(route.doc),
    script: linked
      ? `<script type="module" src="${form.scriptHref}"></script>`
      : `<script type="module">${inlineSafe(form.script, 'script')}</script>`,
  });
}
