// The page script: resolves the document, sets the page's identity and frame, creates the scene and wires
// what the page shows, in the start-up order later steps rely on.
import './style/index.css';
import { normaliseDocument, readDocument, shortName, type NormalisedDocument } from '../data/document/index.ts';
import { complexityColor, createScene, type CommitReport, type HoldReport, type Scene } from '../viewer/index.ts';
import { wireAreaFilter } from './lib/frame/area-filter.ts';
import { wireCapture } from './lib/capture/controls.ts';
import { setupCode } from './lib/code/setup.ts';
import type { Bridge } from './lib/code/source.ts';
import { complexityRamp, fillAreas, paintRamps } from './lib/frame/colour-tab.ts';
import { commitView, type CommitStep } from './lib/lists/commit-view.ts';
import { findBridge } from './lib/desktop/bridge.ts';
import { setupDesktop } from './lib/desktop/setup.ts';
import { NO_DOCUMENT, resolveDocument } from './lib/open/doc-source.ts';
import { wireDropzone } from './lib/open/dropzone.ts';
import { watchFooterHeight } from './lib/timeline/foot.ts';
import { createHeldCard } from './lib/held/held-card.ts';
import { setIdentity } from './lib/open/identity.ts';
import { setupIntro } from './lib/frame/intro.ts';
import { wireKeys } from './lib/timeline/keys.ts';
import { dateLabel } from './lib/labels.ts';
import { renderLog } from './lib/lists/log-list.ts';
import { renderNowCard } from './lib/timeline/now-card.ts';
import { openUserFile, storeAndOpen, type Opener } from './lib/open/open-document.ts';
import { createFolds, wireStageOpen } from './lib/held/orbit-note.ts';
import { wireListHover } from './lib/lists/panels-hover.ts';
import { setupPanel } from './lib/frame/panels.ts';
import { footerParts, pause, showPosition, wirePlayback } from './lib/timeline/playback.ts';
import { buildReadouts, moveNowMarkers } from './lib/readouts/index.ts';
import { paintFill, wireFill } from './lib/timeline/range-fill.ts';
import { buildStrip } from './lib/timeline/strip.ts';
import { wireThemeToggle } from './lib/frame/theme.ts';
import { hotScroller, renderStats, renderUnitsList } from './lib/lists/units-list.ts';
import { whenShown } from './lib/lists/when-shown.ts';

const byId = <T extends HTMLElement = HTMLElement>(id: string) => document.getElementById(id) as T;
const css = (rgb: readonly number[]) => `rgb(${rgb.join(',')})`;
const bridge = () => (globalThis as { driftworkBridge?: Bridge }).driftworkBridge;

function opener(): Opener {
  return {
    check: (text) => readDocument(text),
    idb: globalThis.indexedDB,
    tab: sessionStorage,
    now: Date.now,
    random: Math.random,
    go: (path) => location.assign(path),
  };
}

/** Step 1 after the document: identity, the Colour tab (not yet its filter) and the strip's dates. */
function fillFrame(doc: NormalisedDocument, producer: string): void {
  setIdentity(doc.repo, producer, { doc: document, link: byId<HTMLAnchorElement>('repo-link'), badge: byId('repo-badge') });
  fillAreas(byId('areas'), doc.areas);
  paintRamps(byId('cx-ramp'), byId('cos-ramp'), (cc) => css(complexityColor(cc)), doc.areas[0].color);
  byId('strip-from').textContent = dateLabel(doc.commits[0].t);
  byId('strip-to').textContent = dateLabel(doc.commits[doc.commits.length - 1].t);
}

/** Wires the drop zone; answers the opening of a user's file, whose failures show in the zone. */
function wireDrops(): (file: File) => void {
  const open = (file: File) => {
    void openUserFile(file, opener()).then((message) => {
      if (message !== null) zone.showFailure(message);
    });
  };
  const zone = wireDropzone(window, byId('dropzone'), open);
  return open;
}

function setupDesktopPanel(producer: string, openFile: (file: File) => void): void {
  const bridge = findBridge(globalThis);
  if (bridge === null) return;
  setupDesktop({
    bridge, doc: document, win: window, tab: sessionStorage, producer, openFile,
    open: (text, failure) => storeAndOpen(text, failure, opener()), go: (path) => location.assign(path),
  });
}

async function start(): Promise<void> {
  const stage = byId('stage');
  const producer = stage.dataset.producer ?? '';
  const found = await resolveDocument({ embedded: byId('doc').textContent ?? '', tab: sessionStorage, idb: globalThis.indexedDB });
  if (found === null) {
    location.replace('/');
    throw new Error(NO_DOCUMENT);
  }
  const doc = normaliseDocument(found);
  const slug = stage.dataset.slug || shortName(doc.repo);
  fillFrame(doc, producer);
  buildReadouts(doc, { process: byId('process'), code: byId('code') });

  const folds = createFolds(doc, () => scene,
    { box: byId('orbit-note'), text: byId('orbit-note-text'), fold: byId('orbit-fold') });
  // The current position, which the code panel reads.
  const cursor = { k: 0 };
  const code = setupCode({
    panel: byId('code-panel'), commits: doc.commits, orbit: (unit) => folds.current().orbits[unit], held: () => held,
    position: () => cursor.k,
    page: { producer, slug: stage.dataset.slug ?? '', tab: sessionStorage, fetch: (...a) => fetch(...a), bridge: bridge() },
  });
  // Steps of the cursor fan-out in their fixed order; the lists, now-card, strip, readouts and footer join here.
  const steps: CommitStep[] = [(report) => { cursor.k = report.k; code.at(report.k); }];
  let scene: Scene;
  const onCommit = (report: CommitReport) => {
    const view = commitView(report, doc, folds.grouped(), scene);
    for (const step of steps) step(report, view);
  };
  const onHold = (report: HoldReport | null) => held.onHold(report);
  scene = createScene(byId<HTMLCanvasElement>('cv'), byId<HTMLCanvasElement>('tx'), stage, folds.current().doc, onCommit, onHold);
  (globalThis as { driftwork?: unknown }).driftwork = { scene, units: doc.units };

  const held = createHeldCard({
    card: byId('held'), stage, panels: {
      left: byId('left'), right: byId('right'), code: byId('code-panel'), note: byId('orbit-note'),
      header: document.querySelector('header'), footer: document.querySelector('footer'),
    },
    scene: { pin: (unit) => scene.pin(unit) }, orbit: (unit) => folds.current().orbits[unit],
    hasCode: code.hasCode, codePart: code.onHold, clearDismissed: code.clearDismissed, openFolder: (orbit) => folds.open(orbit),
  });
  wireStageOpen(stage, held.named, folds);

  const footer = footerParts(document);
  const strip = buildStrip(document, doc.commits, (c) => scene.beadColor(c), (k) => { pause(scene, footer.play); scene.setK(k); });
  byId('stripholder').append(strip.el);
  const lists = { list: byId('files'), stats: byId('stats') };
  const reducedMotion = matchMedia('(prefers-reduced-motion: reduce)').matches;
  const scrollSoon = hotScroller(lists.list, reducedMotion);
  // The Units list, the costliest to redraw, is redrawn while on show, and from the latest position when it shows.
  const showUnits = whenShown(lists.list);
  steps.push(
    (_, view) => showUnits(() => renderUnitsList(lists.list, view, doc)),
    (_, view) => renderStats(lists.stats, view, doc),
    (_, view) => renderLog(byId('log'), doc.commits, view.k, (c) => scene.beadColor(c)),
    (_, view) => renderNowCard({ recent: byId('recent'), sofar: byId('sofar') }, view, doc),
    (report) => strip.setK(report.k),
  );
  steps.push(
    (report) => moveNowMarkers(document, report.k, doc.commits.length),
    (_, view) => showPosition(footer, scene, view.k, view.commit, doc.commits[0]),
    () => paintFill(footer.scrub),
    () => scrollSoon(),
  );
  scene.start();
  byId<HTMLInputElement>('scrub').max = String(scene.N);

  wirePlayback(footer, scene);
  wireFill(footer.scrub);
  wireFill(footer.speed);
  wireKeys(window, scene, { play: footer.play, step: footer.step });
  for (const side of ['left', 'right'] as const) setupPanel(byId(side), side, localStorage, innerWidth);
  wireListHover({ units: lists.list, log: byId('log') }, scene, (unit) => folds.current().orbitOf[unit] ?? null);
  watchFooterHeight(document.querySelector('footer')!, document.documentElement);
  const openFile = wireDrops();
  setupDesktopPanel(producer, openFile);
  wireAreaFilter({ list: byId('areas'), count: byId('areas-count'), all: byId('areas-all') }, localStorage, slug,
    (names) => scene.setHidden(names));
  setupIntro({ dialog: byId<HTMLDialogElement>('intro'), go: byId('intro-go'), what: byId('what') }, localStorage);
  wireThemeToggle(byId('theme'), document.documentElement, localStorage, () => { scene.refreshTheme(); strip.refreshTheme(); });
  void wireCapture(
    { rec: byId<HTMLButtonElement>('rec'), reclabel: byId('reclabel'), exp: byId<HTMLButtonElement>('export'),
      commitN: footer.commitN, statusline: footer.statusline, sources: [byId<HTMLCanvasElement>('cv'), byId<HTMLCanvasElement>('tx')] },
    { doc, slug, scene, ramp: complexityRamp((cc) => css(complexityColor(cc))),
      restoreStatus: () => { const k = scene.core.state.k; showPosition(footer, scene, k, doc.commits[k - 1] ?? null, doc.commits[0]); } },
  );
}

void start();
