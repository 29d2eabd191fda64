// Serves a generated site on loopback the way the shell does: folder paths answer with their index.html,
// with or without a closing slash, a path without content is not found, and HTML carries the content security policy.
import { readFileSync, statSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { extname, join, normalize } from 'node:path';

const TYPES: Record<string, string> = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css', '.json': 'application/json',
  '.woff2': 'font/woff2', '.svg': 'image/svg+xml', '.png': 'image/png', '.txt': 'text/plain; charset=utf-8',
};

export function policy(hashes: readonly string[]): string {
  return ["default-src 'self'", "connect-src 'self'", "font-src 'self' data:", "img-src 'self' data: blob:",
    "media-src 'self' blob:", `script-src 'self' ${hashes.join(' ')}`.trim(), "style-src 'self' 'unsafe-inline'",
    "frame-src 'none'", "child-src 'none'"].join('; ');
}

/** The file a request path names, or null. */
function resolveFile(dir: string, urlPath: string): { file: string; site: string } | null {
  const path = normalize(decodeURIComponent(urlPath.split('?')[0])).replace(/^(\.\.[/\\])+/, '');
  const full = join(dir, path);
  if (!full.startsWith(dir)) return null;
  try {
    if (statSync(full).isFile()) return { file: full, site: path };
    const index = join(full, 'index.html');
    if (statSync(index).isFile()) return { file: index, site: join(path, 'index.html') };
  } catch {
    return null;
  }
  return null;
}

export interface Served {
  url: string;
  server: Server;
  /** Every path asked for, in order. */
  requests: string[];
  close: () => Promise<void>;
}

export async function serveSite(site: { dir: string; csp: Record<string, string[]> }): Promise<Served> {
  const requests: string[] = [];
  const server = createServer((req, res) => {
    requests.push(req.url ?? '');
    const found = resolveFile(site.dir, req.url ?? '/');
    if (!found) {
      res.writeHead(404, { 'content-type': 'text/plain' }).end('not found');
      return;
    }
    const type = TYPES[extname(found.file)] ?? 'application/octet-stream';
    const headers: Record<string, string> = { 'content-type': type, 'cache-control': 'no-store' };
    if (type.startsWith('text/html')) headers['content-security-policy'] = policy(site.csp[found.site] ?? []);
    res.writeHead(200, headers).end(readFileSync(found.file));
  });
  await new Promise<void>((done) => server.listen(0, '127.0.0.1', done));
  const { port } = server.address() as { port: number };
  return {
    url: `http://127.0.0.1:${port}`,
    server,
    requests,
    close: () => new Promise((done) => server.close(() => done())),
  };
}
