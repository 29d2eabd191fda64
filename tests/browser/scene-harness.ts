// Bundles the scene's fixture page, serves it on loopback and opens it in headless chromium with a fake clock.
import { build } from 'esbuild';
import { copyFileSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Browser, Page } from 'playwright-core';
import { launchChromium } from '../../tools/site/browser.ts';
import type { MeasurementDocument } from '../../data/document/types.ts';

const fixtures = fileURLToPath(new URL('./fixtures/scene/', import.meta.url));
const types: Record<string, string> = { '.html': 'text/html', '.js': 'text/javascript', '.map': 'application/json' };

export interface Harness {
  browser: Browser;
  url: string;
  close(): Promise<void>;
}

function serve(dir: string): Promise<Server> {
  const server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url ?? '/', 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
    try {
      const body = readFileSync(join(dir, path === '/' ? 'index.html' : path));
      res.writeHead(200, { 'content-type': types[extname(path)] ?? 'text/html' }).end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

/** Bundles an entry (default: the scene fixture page) next to the fixture's index.html. */
export async function startHarness(entry = join(fixtures, 'page.ts')): Promise<Harness> {
  const dir = mkdtempSync(join(tmpdir(), 'dw-scene-'));
  await build({ entryPoints: [entry], bundle: true, format: 'esm', outfile: join(dir, 'page.js'), target: 'es2022', logLevel: 'warning' });
  copyFileSync(join(fixtures, 'index.html'), join(dir, 'index.html'));
  const server = await serve(dir);
  const address = server.address();
  const port = typeof address === 'object' && address ? address.port : 0;
  const browser = await launchChromium();
  return {
    browser,
    url: `http://127.0.0.1:${port}/`,
    async close() {
      await browser.close();
      await new Promise((r) => server.close(r));
      rmSync(dir, { recursive: true, force: true });
    },
  };
}

export interface OpenOptions {
  dark?: boolean;
  reducedMotion?: boolean;
  width?: number;
  height?: number;
  noWebGL?: boolean;
}

/** A fresh page with the scene created and started at fake time 1000; frames run only when the test advances the clock. */
export async function openScene(h: Harness, doc: MeasurementDocument, opt: OpenOptions = {}): Promise<Page> {
  const width = opt.width ?? 800;
  const height = opt.height ?? 600;
  const context = await h.browser.newContext({
    viewport: { width, height }, deviceScaleFactor: 1, reducedMotion: opt.reducedMotion ? 'reduce' : 'no-preference',
  });
  const page = await context.newPage();
  await page.clock.install({ time: 0 });
  await page.clock.pauseAt(1000);
  const fixture = { doc, noWebGL: opt.noWebGL ?? false, dark: opt.dark ?? false, width, height };
  await page.addInitScript((f) => { (window as unknown as { fixture: unknown }).fixture = f; }, fixture);
  await page.goto(h.url);
  await page.waitForFunction(() => window.scene !== undefined || window.sceneError !== undefined);
  return page;
}

/** RGBA of the value canvas at a stage pixel (premultiplied, as stored). */
export function pixelAt(page: Page, x: number, y: number): Promise<number[]> {
  return page.evaluate(([px, py]) => {
    const gl = window.scene!.renderer.gl;
    const out = new Uint8Array(4);
    gl.readPixels(Math.round(px), gl.drawingBufferHeight - 1 - Math.round(py), 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, out);
    return [...out];
  }, [x, y]);
}

/** RGBA of the text canvas at a stage pixel. */
export function textPixelAt(page: Page, x: number, y: number): Promise<number[]> {
  return page.evaluate(([px, py]) => {
    const canvas = document.getElementById('tx') as HTMLCanvasElement;
    return [...canvas.getContext('2d')!.getImageData(Math.round(px), Math.round(py), 1, 1).data];
  }, [x, y]);
}
