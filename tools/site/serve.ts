// Serves a generated site on loopback the way the shell does: folder paths answer with their index.html,
// with or without a closing slash, a path without content is not found, and HTML carries the content security policy.
import { readFileSync, statSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { extname, join, normalize } from 'node:path';

/** The shell's own table of content types and policy directives, which its build compiles in. */
const RESPONSES: { policy: string[]; types: Record<string, string>; otherType: string } = JSON.parse(
  readFileSync(new URL('../../shell/site/responses.json', import.meta.url), 'utf8'));

/** The content security policy of a page whose inline scripts have these hashes. */
export function policy(hashes: readonly string[]): string {
  return RESPONSES.policy.map((d) => (d.startsWith('script-src ') ? [d, ...hashes].join(' ') : d)).join('; ');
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
    const type = RESPONSES.types[extname(found.file)] ?? RESPONSES.otherType;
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
