// Documents and page helpers shared by the panel and playback browser tests: the generated site serves the
// page, and a document is handed to it the way a dropped file is, through the tab's record in the local store.
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { makeDocument, type CommitInput } from '../../data/document/make-document.ts';
import type { ChangeEntry, ComplexityTriple, MeasurementDocument, Unit } from '../../data/document/types.ts';
import { FADE_IN_MS } from '../../viewer/scene/orbit.ts';

export const BIG_AREA_FILES = 160;
const ENGINE = ['alpha', 'beta', 'gamma', 'delta'];

/**
 * 160 files in four folders of src/engine in `core` (more than the list shows per area), a parser folder,
 * tests, docs and tooling: 190 units, so folder orbits stand for the engine's folders. 100 commits over four days; commit 2 follows
 * commit 1 within the minute (gap 0). src/parser/a.rs has peak CC 11, src/parser/b.rs CC 10.
 */
export function panelsDocument(): MeasurementDocument {
  const units: Unit[] = [
    ...Array.from({ length: BIG_AREA_FILES }, (_, i) => ({ id: `src/engine/${ENGINE[Math.floor(i / 40)]}/f${i}.rs`, area: 'core' })),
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
  const inputs: CommitInput[] = [];
  const day = (n: number) => Math.floor(n / 25);
  for (let n = 0; n < 100; n++) {
    const t = new Date(Date.UTC(2024, 2, 5 + day(n), 9, n === 1 ? 0 : (n % 25) * 23)).toISOString().replace('.000Z', '+00:00');
    let changes: ChangeEntry[];
    if (n === 0) changes = units.slice(0, BIG_AREA_FILES).map((_, u) => touch(u, 10 + u, 0));
    else if (n === 1) changes = [165, 166, 167, 168, 169, 160, 161].map((u) => touch(u, 30, 0));
    else if (n % 2 === 0) changes = [160 + (n % 5), 165 + (n % 20), n % BIG_AREA_FILES].map((u) => touch(u, 5 + n, n % 3));
    // Odd commits touch only tests and docs, whose rows come after every row of `core`.
    else changes = [165 + (n % 20), 185 + (n % 5)].map((u) => touch(u, 5 + n, n % 3));
    inputs.push({ t, changes, tc: n % 2, cos: n % 4 === 0 ? 2 : 0, gap: n === 1 ? 0 : undefined });
  }
  const complexity = inputs.map(() => ({ '160': [11, 4.5, 1] as ComplexityTriple, '161': [10, 3, 0] as ComplexityTriple }));
  const doc = makeDocument(units, inputs, { repo: 'example/panels', complexity });
  doc.areas = [...doc.areas, { name: 'unused', label: 'unused', color: '#999999', r: 200, jitter: 5 }];
  return doc;
}

/**
 * Folder orbits with room to point at them: src/engine/alpha and src/engine/gamma (70 files each) stay folder
 * orbits; src/engine/beta (100 heavy files) is split and src/misc (30) opened by the folding, and both are
 * deleted by commit 2, so the trails alive at the end are alpha/, gamma/, two tests and one doc.
 */
export function foldingDocument(): MeasurementDocument {
  const units: Unit[] = [
    ...Array.from({ length: 70 }, (_, i) => ({ id: `src/engine/alpha/a${i}.rs`, area: 'core' })),
    ...Array.from({ length: 100 }, (_, i) => ({ id: `src/engine/beta/b${i}.rs`, area: 'core' })),
    ...Array.from({ length: 30 }, (_, i) => ({ id: `src/misc/m${i}.rs`, area: 'core' })),
    ...Array.from({ length: 70 }, (_, i) => ({ id: `src/engine/gamma/g${i}.rs`, area: 'core' })),
    { id: 'tests/a.rs', area: 'tests' }, { id: 'tests/b.rs', area: 'tests' }, { id: 'docs/guide.md', area: 'docs' },
  ];
  const add = (u: number, n: number): ChangeEntry => [u, n, 0, n];
  const inputs: CommitInput[] = [
    { changes: units.map((_, u) => add(u, u < 70 || u >= 200 ? 10 : u < 170 ? 100 : 40)) },
    { changes: units.slice(70, 200).map((_, i): ChangeEntry => [70 + i, 0, i < 100 ? 100 : 40, 0]) },
    ...Array.from({ length: 8 }, (_, n): CommitInput => ({
      changes: [[n, 3, 1, 12 + n], [200 + n, 2, 0, 12 + n], [270 + (n % 2), 4, 0, 4 + n], [272, 1, 0, 1 + n]],
    })),
  ];
  return makeDocument(units, inputs, { repo: 'example/folding' });
}

/** A small document of 6 units over 30 commits on one day: no folding. */
export function smallDocument(): MeasurementDocument {
  const units: Unit[] = [
    { id: 'src/a.rs', area: 'core' }, { id: 'src/b.rs', area: 'core' }, { id: 'src/c.rs', area: 'core' },
    { id: 'tests/t.rs', area: 'tests' }, { id: 'docs/guide.md', area: 'docs' }, { id: 'tools/ci.sh', area: 'tooling' },
  ];
  const inputs: CommitInput[] = Array.from({ length: 30 }, (_, n) => ({
    changes: [[n % 6, 3 + n, n % 4, 20 + n] as ChangeEntry, [(n + 2) % 6, 2, 1, 10 + n] as ChangeEntry],
    tc: n % 3 === 0 ? 1 : 0,
  }));
  return makeDocument(units, inputs, { repo: 'example/small' });
}

export interface OpenOptions {
  width?: number;
  height?: number;
  dark?: boolean;
  reducedMotion?: boolean;
  /** Both panels stored as shut, for a wide open stage. */
  shut?: boolean;
  /** A fake clock installed before the page loads; it flows with real time until the test holds it. */
  clock?: boolean;
}

/** A new context showing the document on `/open/`; the intro is marked as seen. */
export async function openDocument(browser: Browser, url: string, doc: MeasurementDocument, opt: OpenOptions = {}): Promise<{ ctx: BrowserContext; page: Page }> {
  const ctx = await browser.newContext({
    viewport: { width: opt.width ?? 1440, height: opt.height ?? 900 },
    colorScheme: opt.dark ? 'dark' : 'light',
    reducedMotion: opt.reducedMotion === false ? 'no-preference' : 'reduce',
  });
  await ctx.addInitScript(() => localStorage.setItem('dw-intro-seen', '1'));
  if (opt.shut) await ctx.addInitScript(() => ['dw-panel-left', 'dw-panel-right'].forEach((k) => localStorage.setItem(k, 'shut')));
  // The test runner's transpiler names inner functions through a helper that the page does not have.
  await ctx.addInitScript('globalThis.__name = (f) => f;');
  const page = await ctx.newPage();
  const errors: string[] = [];
  page.on('pageerror', (e) => errors.push(e.message));
  if (opt.clock) await page.clock.install();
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

/**
 * Waits until every orbit has grown out of the axis and every fading one has left, so the trails stand where
 * a pointer aims; read on the page's own clock, however slowly a loaded machine draws.
 */
export const trailsGrown = (page: Page) => page.waitForFunction((grow) => {
  const { orbits } = (globalThis as unknown as { driftwork: { scene: { core: {
    orbits: Map<number, { birth: number; death: number | null }> } } } }).driftwork.scene.core;
  const now = performance.now();
  return [...orbits.values()].every((o) => o.death === null && now - o.birth > grow);
}, FADE_IN_MS);

/** Waits until the held card has hidden, as it does 350 ms after a hold ends, unless the pointer holds a trail
 * again meanwhile: either way the next hold places the card afresh. */
export const cardHidden = (page: Page) => page.waitForFunction(() => document.getElementById('held')!.hidden
  || (globalThis as unknown as { driftwork: { scene: { core: { held: number | null } } } }).driftwork.scene.core.held !== null);

/** Waits until no CSS transition runs, such as a panel's slide. */
export const transitionsDone = (page: Page) => page.waitForFunction(() =>
  document.getAnimations().every((a) => !(a instanceof CSSTransition) || a.playState !== 'running'));

export const ready = (page: Page) => page.waitForFunction(() => (globalThis as { driftwork?: unknown }).driftwork !== undefined);

/** Clicks the strip in the middle of the slice of commit i (from 0) of n. */
export async function clickStrip(page: Page, i: number, n: number, selector = '#stripholder .strip'): Promise<void> {
  const box = (await page.locator(selector).boundingBox())!;
  await page.mouse.click(box.x + ((i + 0.5) / n) * box.width, box.y + box.height - 4);
}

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

/** Trail samples of every drawn unit: (x, y, depth) triples in stage pixels. */
export const trails = (page: Page) => page.evaluate(() =>
  [...(globalThis as unknown as { driftwork: { scene: { core: { samples: Map<number, Float32Array> } } } })
    .driftwork.scene.core.samples].map(([unit, s]) => ({ unit, s: [...s] })));

/** Index of the orbit with this id in the scene's current document. */
export const orbitIndex = (page: Page, id: string) => page.evaluate((want) =>
  (globalThis as unknown as { driftwork: { scene: { core: { units: { id: string }[] } } } })
    .driftwork.scene.core.units.findIndex((u) => u.id === want), id);

/** Nearest segment of a trail to a point: squared distance and the segment's mean depth. */
export function nearest(px: number, py: number, s: number[]): { d2: number; depth: number } {
  let best = { d2: Infinity, depth: 0 };
  for (let i = 0; i + 5 < s.length; i += 3) {
    const [x0, y0, x1, y1] = [s[i], s[i + 1], s[i + 3], s[i + 4]];
    const len2 = (x1 - x0) ** 2 + (y1 - y0) ** 2;
    const t = len2 > 0 ? Math.min(1, Math.max(0, ((px - x0) * (x1 - x0) + (py - y0) * (y1 - y0)) / len2)) : 0;
    const d2 = (px - x0 - t * (x1 - x0)) ** 2 + (py - y0 - t * (y1 - y0)) ** 2;
    if (d2 < best.d2) best = { d2, depth: (s[i + 2] + s[i + 5]) / 2 };
  }
  return best;
}
const distance2 = (px: number, py: number, s: number[]) => nearest(px, py, s).d2;

/** A point on the unit's trail, on the open stage, where pointing holds it: it is the nearest trail in reach. */
export async function holdingPointOn(
  page: Page, unit: number, where?: (x: number, y: number, head: { x: number; y: number }) => boolean,
): Promise<{ x: number; y: number }> {
  await page.waitForFunction((u) => (globalThis as unknown as { driftwork: { scene: { core: { samples: Map<number, unknown> } } } })
    .driftwork.scene.core.samples.has(u), unit);
  const all = await trails(page);
  const room = await openStage(page);
  const own = all.find((t) => t.unit === unit)!.s;
  // The held card opens to the right of the trail's head; a point under it would not reach the stage.
  const head = await page.evaluate((u) => (globalThis as unknown as { driftwork: { scene: { headOf(u: number): { x: number; y: number } | null } } })
    .driftwork.scene.headOf(u), unit);
  const underCard = (x: number, y: number) => head !== null && (where ? !where(x, y, head)
    : x > head.x && x < head.x + 300 && Math.abs(y - head.y) < 160);
  for (let i = 0; i + 5 < own.length; i += 3) {
    for (let f = 0; f < 1; f += 0.25) {
      const x = own[i] + f * (own[i + 3] - own[i]);
      const y = own[i + 1] + f * (own[i + 4] - own[i + 1]);
      if (x < room.left + 20 || x > room.right - 20 || y < room.top + 20 || y > room.bottom - 20 || underCard(x, y)) continue;
      const mine = nearest(x, y, own).depth;
      // Within 15 px the trail nearest the viewer is held; a little margin keeps the point clear of ties.
      const rivals = all.filter((t) => t.unit !== unit).map((t) => nearest(x, y, t.s)).filter((n) => n.d2 <= 18 * 18);
      if (rivals.every((n) => n.depth > mine + 0.5)) return { x, y };
    }
  }
  throw new Error(`no point holds the trail of unit ${unit}`);
}

/** The open stage between the panels, header and footer, in page pixels. */
export const openStage = (page: Page) => page.evaluate(() => {
  const box = (id: string) => document.getElementById(id)!.getBoundingClientRect();
  const open = (id: string) => !document.getElementById(id)!.classList.contains('shut');
  return {
    left: open('left') ? box('left').right : 0, right: open('right') ? box('right').left : innerWidth,
    top: document.querySelector('header')!.getBoundingClientRect().bottom, bottom: document.querySelector('footer')!.getBoundingClientRect().top,
  };
});

/** The point on the unit's trail, on the open stage, farthest from every other trail. */
export async function lonePointOn(page: Page, unit: number): Promise<{ x: number; y: number }> {
  // A trail has samples once it has been drawn; a unit that just came alive is still fading in.
  await page.waitForFunction((u) => (globalThis as unknown as { driftwork: { scene: { core: { samples: Map<number, unknown> } } } })
    .driftwork.scene.core.samples.has(u), unit);
  const all = await trails(page);
  const room = await openStage(page);
  const own = all.find((t) => t.unit === unit)?.s;
  if (!own) throw new Error(`unit ${unit} has no trail`);
  let best = { x: 0, y: 0, d2: 0 };
  for (let i = 0; i + 5 < own.length; i += 3) {
    for (let f = 0; f < 1; f += 0.25) {
      const x = own[i] + f * (own[i + 3] - own[i]);
      const y = own[i + 1] + f * (own[i + 4] - own[i + 1]);
      if (x < room.left + 20 || x > room.right - 20 || y < room.top + 20 || y > room.bottom - 20) continue;
      const d2 = Math.min(Infinity, ...all.filter((t) => t.unit !== unit).map((t) => distance2(x, y, t.s)));
      if (d2 > best.d2) best = { x, y, d2 };
    }
  }
  if (best.d2 <= 256) throw new Error(`no lone point on the trail of unit ${unit} (${Math.sqrt(best.d2).toFixed(1)} px)`);
  return best;
}

/** The first of the units whose trail has a lone point on the open stage. */
export async function loneTrail(page: Page, units: number[]): Promise<{ unit: number; x: number; y: number }> {
  for (const unit of units) {
    try {
      return { unit, ...(await lonePointOn(page, unit)) };
    } catch {
      // crowded or off the open stage: try the next
    }
  }
  throw new Error(`no lone trail among ${units.join(', ')}`);
}
