// Links to another origin open in the user's browser; the window keeps showing the program's own pages.
import type { Invoke } from './bridge.ts';

/**
 * The origin of an absolute address as scheme and host: the program's scheme is not one URL parsers know,
 * so their `origin` may read "null". A blob address (a file the page made, such as a recording) belongs
 * to the origin inside it.
 */
export function originOf(address: string): string {
  const url = new URL(address);
  if (url.protocol === 'blob:') {
    try {
      return originOf(url.pathname);
    } catch {
      return 'blob:';
    }
  }
  return `${url.protocol}//${url.host}`;
}

export function installExternalLinks(doc: Document, invoke: Invoke): void {
  doc.addEventListener('click', (e) => {
    const link = (e.target as Element | null)?.closest?.('a[href]') as HTMLAnchorElement | null;
    if (!link) return;
    let foreign: boolean;
    try {
      foreign = originOf(link.href) !== originOf(doc.baseURI);
    } catch {
      return;
    }
    if (!foreign) return;
    e.preventDefault();
    invoke('open_link', { url: link.href }).catch(() => {});
  }, true);
}
