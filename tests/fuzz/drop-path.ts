// The path a dropped file takes, from the size limit to a script of user actions, run over the stand-ins of a
// browser. Each step checks what the page would draw or show: nothing non-finite in the scene's state, in what it
// hands the GPU, or in the numbers and styles of the page.
import { IDBFactory } from 'fake-indexeddb';
import { normaliseDocument, readDocument, type NormalisedDocument } from '../../data/document/index.ts';
import { parse5DocElement } from '../../data/document/parse5-doc-element.ts';
import { complexityColor, createScene, OrbitFolds, type CommitReport, type HoldReport, type InspectableScene as Scene, type SceneCore } from '../../viewer/index.ts';
import { wireAreaFilter } from '../../page/lib/frame/area-filter.ts';
import { fillAreas, paintRamps } from '../../page/lib/frame/colour-tab.ts';
import { commitView, type CommitStep } from '../../page/lib/lists/commit-view.ts';
import { resolveDocument } from '../../page/lib/open/doc-source.ts';
import { createHeldCard } from '../../page/lib/held/held-card.ts';
import { setIdentity } from '../../page/lib/open/identity.ts';
import { dateLabel } from '../../page/lib/labels.ts';
import { logList } from '../../page/lib/lists/log-list.ts';
import { renderNowCard } from '../../page/lib/timeline/now-card.ts';
import { MAX_FILE_BYTES, notMeasurement, openUserFile, tooLarge, type Opener } from '../../page/lib/open/open-document.ts';
import { createFolds } from '../../page/lib/held/orbit-note.ts';
import { footerParts, pause, showPosition, wirePlayback } from '../../page/lib/timeline/playback.ts';
import { buildStrip } from '../../page/lib/timeline/strip.ts';
import { buildReadouts, moveNowMarkers } from '../../page/lib/readouts/index.ts';
import { renderStats, unitsList } from '../../page/lib/lists/units-list.ts';
import { browserStandIn, MemoryStorage, NonFinite, type BrowserStandIn } from './stand-ins.ts';

export type Outcome = { refused: string } | { accepted: { commits: number; units: number } };

/** A random source for the action script, seeded per input so a failure replays. */
function actionRandom(seed: number): () => number {
  let s = seed >>> 0 || 1;
  return () => {
    s ^= s << 13; s >>>= 0;
    s ^= s >>> 17;
    s ^= s << 5; s >>>= 0;
    return s / 4294967296;
  };
}

/** One plain sentence: capital first, full stop last, no line break, no markup-looking leftovers. */
const SENTENCE = /^[A-Z][^\n]*\.$/;

function checkRefusal(message: string, name: string): void {
  if (message === tooLarge(name)) return;
  const lead = `${notMeasurement(name)} `;
  if (!message.startsWith(lead) || !SENTENCE.test(message.slice(lead.length))) {
    throw new Error(`refused with a message that is not the designed one: ${JSON.stringify(message)}`);
  }
}

/** Runs a dropped file of this text through the page; throws on any fault the property rules out. */
export async function runDropPath(text: string, name: string, seed = 1): Promise<Outcome> {
  const tab = new MemoryStorage();
  const idb = new IDBFactory();
  let went: string | null = null;
  const opener: Opener = {
    check: (t) => readDocument(t, parse5DocElement), idb, tab, now: () => 1_700_000_000_000, random: () => 0.5,
    go: (path) => { went = path; },
  };
  const file = { name, size: Buffer.byteLength(text), text: async () => text } as unknown as File;
  const message = await openUserFile(file, opener);
  if (message !== null) {
    checkRefusal(message, name);
    if (went !== null) throw new Error('a refused file navigated');
    return { refused: message };
  }
  if (file.size > MAX_FILE_BYTES) throw new Error('a file over the size limit was accepted');
  if (went !== '/open/') throw new Error(`an accepted file went to ${went}`);
  const stored = await resolveDocument({ embedded: '', tab, idb });
  if (stored === null) throw new Error('the accepted file was not stored');
  const doc = normaliseDocument(stored);
  playDocument(browserStandIn(), doc, actionRandom(seed));
  return { accepted: { commits: doc.commits.length, units: doc.units.length } };
}

/** The page's start-up from the identity to the area filter, then the action script. */
function playDocument(page: BrowserStandIn, doc: NormalisedDocument, random: () => number): void {
  const { byId, document } = page;
  setIdentity(doc.repo, 'local', { doc: document, link: byId<HTMLAnchorElement>('repo-link'), badge: byId('repo-badge') });
  fillAreas(byId('areas'), doc.areas);
  paintRamps(byId('cx-ramp'), byId('cos-ramp'), (cc) => `rgb(${complexityColor(cc).join(',')})`, doc.areas[0].color);
  byId('strip-from').textContent = dateLabel(doc.commits[0].t);
  byId('strip-to').textContent = dateLabel(doc.commits[doc.commits.length - 1].t);
  buildReadouts(doc, { process: byId('process'), code: byId('code') });

  const steps: CommitStep[] = [];
  const holds: ((report: HoldReport | null) => void)[] = [];
  const folding = new OrbitFolds(doc);
  const scene = createScene(byId<HTMLCanvasElement>('cv'), byId<HTMLCanvasElement>('tx'), byId('stage'), folding.folding.doc,
    (report: CommitReport) => {
      const view = commitView(report, doc, folds.grouped(), scene);
      for (const step of steps) step(report, view);
    },
    (report) => { for (const hold of holds) hold(report); });
  const folds = createFolds(doc, folding, scene, { box: byId('orbit-note'), text: byId('orbit-note-text'), fold: byId('orbit-fold') });
  const held = createHeldCard({
    card: byId('held'), stage: byId('stage'), panels: { left: byId('left'), right: byId('right'), code: byId('code-panel') },
    scene, orbit: (unit) => folds.current().orbits[unit],
    hasCode: () => false, openFolder: (orbit) => folds.open(orbit), later: () => 0, cancel: () => {},
  });
  holds.push((report) => held.onHold(report));
  const footer = footerParts(document);
  const strip = buildStrip(document, doc.commits, (c) => scene.beadColor(c), (k) => { pause(scene, footer.play); scene.setK(k); });
  byId('stripholder').append(strip.el);
  const units = unitsList(byId('files'), doc, true);
  const log = logList(byId('log'), doc.commits, (c) => scene.beadColor(c));
  steps.push(
    (_, view) => units.render(view),
    (_, view) => renderStats(byId('stats'), view, doc),
    (_, view) => log.render(view.k),
    (_, view) => renderNowCard({ recent: byId('recent'), sofar: byId('sofar') }, view, doc),
    (report) => strip.setK(report.k),
    (report) => moveNowMarkers(document, report.k, doc.commits.length),
    (_, view) => showPosition(footer, scene, view.k, view.commit, doc.commits[0]),
  );
  scene.start();
  wirePlayback(footer, scene);
  wireAreaFilter({ list: byId('areas'), count: byId('areas-count'), all: byId('areas-all') }, new MemoryStorage(), 'fuzz',
    (names) => scene.setHidden(names));
  runActions(page, scene, doc, folds, random);
}

type PageFolds = ReturnType<typeof createFolds<NormalisedDocument>>;

function runActions(page: BrowserStandIn, scene: Scene, doc: NormalisedDocument, folds: PageFolds, random: () => number): void {
  const pick = (n: number) => Math.floor(random() * n);
  const frames = (count: number) => {
    for (let i = 0; i < count; i++) {
      page.frame(16 + pick(40));
      page.timers();
    }
    checkScene(scene.core);
  };
  const act = (what: () => void) => {
    what();
    frames(1);
  };
  frames(3);
  act(() => scene.step(1));
  act(() => scene.step(1));
  act(() => scene.step(-1));
  act(() => scene.setK(pick(scene.N + 1)));
  act(() => scene.setK(scene.N));
  act(() => {
    const scrub = page.byId<HTMLInputElement>('scrub');
    scrub.value = String(pick(scene.N + 1));
    scrub.dispatchEvent(new page.window.Event('input'));
  });
  const orbits = () => folds.current().orbits.length;
  act(() => scene.hoverUnit(orbits() > 0 ? pick(orbits()) : null));
  act(() => scene.hoverCommit(pick(scene.N)));
  act(() => scene.hoverCommit(null));
  const alive = [...scene.core.state.alive.keys()];
  if (alive.length > 0) {
    act(() => scene.pin(alive[pick(alive.length)]));
    act(() => scene.pin(null));
  }
  const area = doc.areas[pick(doc.areas.length)];
  act(() => page.document.querySelector<HTMLElement>(`button[data-area="${CSS_escape(area.name)}"]`)?.click());
  act(() => scene.zoom(1.25));
  act(() => scene.zoom(0.8));
  act(() => scene.reset());
  const folder = folds.current().orbits.find((o) => o.folder !== null);
  if (folder) {
    act(() => folds.open(folder));
    act(() => folds.foldBack());
  }
  act(() => scene.setK(0));
  scene.setSpeed(6);
  if (!scene.playing()) scene.toggle();
  // At speed 6 a commit takes five frames: four commits played.
  for (let i = 0; i < 4; i++) frames(5);
  checkPage(page);
}

/** Attribute values may hold any text; quotes and backslashes are what a selector needs escaped. */
const CSS_escape = (s: string) => s.replace(/["\\]/g, '\\$&');

const finite = (x: unknown, where: string) => {
  if (typeof x === 'number' && !Number.isFinite(x)) throw new NonFinite(`${where} is ${x}`);
};

function checkArray(a: ArrayLike<number>, where: string): void {
  for (let i = 0; i < a.length; i++) finite(a[i], `${where}[${i}]`);
}

/** Every number the scene keeps between frames. */
export function checkScene(core: SceneCore): void {
  for (const [name, a] of [['times', core.times], ['axis', core.axis], ['beadRx', core.beadRx], ['beadRy', core.beadRy],
    ['rewritten', core.rewrittenShares.shares]] as const) checkArray(a, `core.${name}`);
  for (const rgb of core.beadRgb) checkArray(rgb, 'core.beadRgb');
  for (const tick of core.ticks) finite(tick.s, 'a day tick');
  for (const [u, orbit] of core.orbits) for (const [key, value] of Object.entries(orbit)) finite(value, `orbit ${u}.${key}`);
  for (const [u, info] of core.state.alive) for (const [key, value] of Object.entries(info)) finite(value, `alive ${u}.${key}`);
  for (const [u, s] of core.samples) checkArray(s, `samples of ${u}`);
  for (const [u, h] of core.heads) { finite(h.x, `head ${u}`); finite(h.y, `head ${u}`); }
  for (const [key, value] of Object.entries(core.camera)) finite(value, `camera.${key}`);
  for (const [key, value] of Object.entries(core.view)) finite(value, `view.${key}`);
  finite(core.state.k, 'the cursor');
  for (const list of [core.knots, core.beads]) checkArray(list.data.subarray(0, list.n * list.width), 'marks');
}

const BAD_NUMBER = /NaN|Infinity/;

/** Attributes the page and its charts make from numbers alone. */
const NUMBER_ATTRIBUTES = ['x', 'y', 'x1', 'x2', 'y1', 'y2', 'cx', 'cy', 'r', 'width', 'height', 'd', 'points', 'viewBox', 'transform', 'value', 'max'];

/** Styles, drawing attributes and number cells are made by the page from numbers; none may read NaN or Infinity. */
function checkPage(page: BrowserStandIn): void {
  for (const el of page.document.querySelectorAll('*')) {
    for (const name of NUMBER_ATTRIBUTES) {
      const value = el.getAttribute(name);
      if (value !== null && BAD_NUMBER.test(value)) throw new NonFinite(`${el.tagName} ${name}="${value}"`);
    }
  }
  for (const el of page.document.querySelectorAll('[style]')) {
    if (BAD_NUMBER.test(el.getAttribute('style') ?? '')) throw new NonFinite(`style ${el.getAttribute('style')}`);
  }
  for (const el of page.document.querySelectorAll('.num, #tl, #commitN, #areas-count')) {
    if (BAD_NUMBER.test(el.textContent ?? '')) throw new NonFinite(`text ${el.textContent}`);
  }
}
