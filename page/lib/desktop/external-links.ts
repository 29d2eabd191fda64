// Links to another origin open in the user's browser; the window keeps showing the program's own pages.
import type { Invoke } from './bridge.ts';

// The program's scheme is not one URL parsers know, so its `origin` may read "null": compare scheme and host.
const originOf = (url: URL) => `${url.protocol}//${url.host}`;

export function installExternalLinks(doc: Document, invoke: Invoke): void {
  doc.addEventListener('click', (e) => {
    const link = (e.target as Element | null)?.closest?.('a[href]') as HTMLAnchorElement | null;
    if (!link) return;
    let url: URL;
    try {
      url = new URL(link.href, doc.baseURI);
    } catch {
      return;
    }
    if (originOf(url) === originOf(new URL(doc.baseURI))) return;
    e.preventDefault();
    invoke('open_link', { url: url.href }).catch(() => {});
  }, true);
}
