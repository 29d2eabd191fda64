// Documents and page helpers shared by the panel and playback browser tests: the generated site serves the
// page, and a document is handed to it the way a dropped file is, through the tab's record in the local store.
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { makeDocument, type CommitSpec } from '../../data/document/make-document.ts';
import type { ChangeEntry, ComplexityTriple, MeasurementDocument, Unit } from '../../data/document/types.ts';

export const BIG_AREA_FILES = 160;

/**
 * 160 files in one folder of `core` (more than the list shows per area), a parser folder, tests, docs and
 * tooling: 190 units, so folder orbits stand for the big folders. 40 commits over four days; commit 2 follows
 * commit 1 within the minute (gap 0). src/parser/a.rs has peak CC 11, src/parser/b.rs CC 10.
 */
export function panelsDocument(): MeasurementDocument {
  const units: Unit[] = [
    ...Array.from({ length: BIG_AREA_FILES }, (_, i) => ({ id: `src/big/f${String(i).padStart(3, '0')}.rs`, area: 'core' })),
    ...['a', 'b', 'c', 'd', 'e'].map((n) => ({ id: `src/parser/${n}.rs`, area: 'core' })),
    ...Array.from({ length: 20 }, (_, i) => ({ id: `tests/t${i}.rs`, area: 'tests' })),
    { id: 'docs/guide.md', area: 'docs' }, { id: 'docs/api.md', area: 'docs' }, { id: 'README.md', area: 'docs' },
    { id: 'tools/build.sh', area: 'tooling' }, { id: 'CMakeLists.txt', area: 'tooling' },
  ];
  const lines = new Map<number, number>();
  const touch = (u: number, add: number, del: number): ChangeEntry => {
    const after = Math.max(1, (lines.get(u) ?? 0) + add - del);
    lines.set(u, after);
    return [u, add, del, after];
  };
  const specs: CommitSpec[] = [];
  const day = (n: number) => Math.floor(n / 10);
  for (let n = 0; n < 40; n++) {
    const t = new Date(Date.UTC(2024, 2, 5 + day(n), 9, n === 1 ? 0 : (n % 10) * 37)).toISOString().replace('.000Z', '+00:00');
    let changes: ChangeEntry[];
    if (n === 0) changes = units.slice(0, BIG_AREA_FILES).map((_, u) => touch(u, 10 + u, 0));
    else if (n === 1) changes = [165, 166, 167, 168, 169, 160, 161].map((u) => touch(u, 30, 0));
    else changes = [160 + (n % 5), 165 + (n % 20), 185 + (n % 5), n % BIG_AREA_FILES].map((u) => touch(u, 5 + n, n % 3));
    specs.push({ t, changes, tc: n % 2, cos: n % 4 === 0 ? 2 : 0, gap: n === 1 ? 0 : undefined });
  }
  const complexity = specs.map(() => ({ '160': [11, 4.5, 1] as ComplexityTriple, '161': [10, 3, 0] as ComplexityTriple }));
  const doc = makeDocument(units, specs, { repo: 'example/panels', complexity });
  doc.areas = [...doc.areas, { name: 'unused', label: 'unused', color: '#999999', r: 200, jitter: 5 }];
  return doc;
}

/** A small document of 6 units over 30 commits on one day: no folding. */
export function smallDocument(): MeasurementDocument {
  const units: Unit[] = [
    { id: 'src/a.rs', area: 'core' }, { id: 'src/b.rs', area: 'core' }, { id: 'src/c.rs', area: 'core' },
    { id: 'tests/t.rs', area: 'tests' }, { id: 'docs/guide.md', area: 'docs' }, { id: 'tools/ci.sh', area: 'tooling' },
  ];
  const specs: CommitSpec[] = Array.from({ length: 30 }, (_, n) => ({
    changes: [[n % 6, 3 + n, n % 4, 20 + n] as ChangeEntry, [(n + 2) % 6, 2, 1, 10 + n] as ChangeEntry],
    tc: n % 3 === 0 ? 1 : 0,
  }));
  return makeDocument(units, specs, { repo: 'example/small' });
}

export interface OpenOptions {
  width?: number;
  height?: number;
  dark?: boolean;
  reducedMotion?: boolean;
}

/** A new context showing the document on `/open/`; the intro is marked as seen. */
export async function openDocument(browser: Browser, url: string, doc: MeasurementDocument, opt: OpenOptions = {}): Promise<{ ctx: BrowserContext; page: Page }> {
  const ctx = await browser.newContext({
    viewport: { width: opt.width ?? 1440, height: opt.height ?? 900 },
    colorScheme: opt.dark ? 'dark' : 'light',
    reducedMotion: opt.reducedMotion === false ? 'no-preference' : 'reduce',
  });
  await ctx.addInitScript(() => localStorage.setItem('dw-intro-seen', '1'));
  // The test runner's transpiler names inner functions through a helper that the page does not have.
  await ctx.addInitScript('globalThis.__name = (f) => f;');
  const page = await ctx.newPage();
  const errors: string[] = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(`${url}/`);
  await page.evaluate(async (text) => {
    const db = await new Promise<IDBDatabase>((done, fail) => {
      const req = indexedDB.open('driftwork', 1);
      req.onupgradeneeded = () => req.result.createObjectStore('docs');
      req.onsuccess = () => done(req.result);
      req.onerror = () => fail(req.error);
    });
    await new Promise<void>((done, fail) => {
      const tx = db.transaction('docs', 'readwrite');
      tx.objectStore('docs').put({ doc: JSON.parse(text), at: Date.now() }, 'test-doc');
      tx.oncomplete = () => done();
      tx.onerror = () => fail(tx.error);
    });
    db.close();
    sessionStorage.setItem('dw-local-doc', 'test-doc');
  }, JSON.stringify(doc));
  await page.goto(`${url}/open/`);
  await ready(page);
  if (errors.length) throw new Error(errors.join('\n'));
  return { ctx, page };
}

export const ready = (page: Page) => page.waitForFunction(() => (globalThis as { driftwork?: unknown }).driftwork !== undefined);

/** Waits for n animation frames. */
export const frames = (page: Page, n: number) => page.evaluate((count) => new Promise<void>((done) => {
  const next = (left: number) => (left <= 0 ? done() : requestAnimationFrame(() => next(left - 1)));
  next(count);
}), n);

/** The scene's state as the tests read it, through the page's inspection handle. */
export const sceneState = (page: Page) => page.evaluate(() => {
  const { scene } = (globalThis as unknown as { driftwork: { scene: {
    core: { state: { k: number; playing: boolean; speed: number; hover: number | null; hoverSet: { commit: number } | null };
      camera: { dist: number; spin: boolean; yaw: number }; pinned: number | null; held: number | null; N: number };
  } } }).driftwork;
  const { state, camera } = scene.core;
  return {
    k: state.k, playing: state.playing, speed: state.speed, hover: state.hover, hoverCommit: state.hoverSet?.commit ?? null,
    dist: camera.dist, spin: camera.spin, pinned: scene.core.pinned, held: scene.core.held, N: scene.core.N,
  };
});

/** Moves the slider to a value the way a drag does: the value changes, then an input event. */
export const slide = (page: Page, id: string, value: number) => page.evaluate(([sel, v]) => {
  const input = document.getElementById(sel as string) as HTMLInputElement;
  input.value = String(v);
  input.dispatchEvent(new Event('input', { bubbles: true }));
}, [id, value] as const);

export const text = (page: Page, selector: string) => page.locator(selector).first().textContent();
