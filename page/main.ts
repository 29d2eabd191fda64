// The page script: resolves the document, sets the page's identity and frame, creates the scene and wires
// what the page shows. start() reads as the start-up order: each step takes what the steps before it made.
import './style/index.css';
import { normaliseDocument, readDocument, shortName, type NormalisedDocument } from '../data/document/index.ts';
import {
  complexityColor, createScene, OrbitFolds, type CommitReport, type HoldReport, type Scene,
} from '../viewer/index.ts';
import { wireCapture } from './lib/capture/controls.ts';
import { setupCode, type CodeWiring } from './lib/code/setup.ts';
import type { Bridge } from './lib/code/source.ts';
import { findBridge } from './lib/desktop/bridge.ts';
import { setupDesktop } from './lib/desktop/setup.ts';
import { wireAreaFilter } from './lib/frame/area-filter.ts';
import { complexityRamp, fillAreas, paintRamps } from './lib/frame/colour-tab.ts';
import { setupIntro } from './lib/frame/intro.ts';
import { setupPanel } from './lib/frame/panels.ts';
import { wireThemeToggle } from './lib/frame/theme.ts';
import { createHeldCard, type HeldCard } from './lib/held/held-card.ts';
import { createFolds, wireStageOpen, type Folds } from './lib/held/orbit-note.ts';
import { dateLabel } from './lib/labels.ts';
import { inkPixels } from './lib/lists/ink-layer.ts';
import { commitView, type CommitStep } from './lib/lists/commit-view.ts';
import { logList } from './lib/lists/log-list.ts';
import { wireListHover } from './lib/lists/panels-hover.ts';
import { renderStats, unitsList } from './lib/lists/units-list.ts';
import { whenShown } from './lib/lists/when-shown.ts';
import { NO_DOCUMENT, resolveDocument } from './lib/open/doc-source.ts';
import { wireDropzone } from './lib/open/dropzone.ts';
import { setIdentity } from './lib/open/identity.ts';
import { openUserFile, storeAndOpen, type Opener } from './lib/open/open-document.ts';
import { buildReadouts, moveNowMarkers } from './lib/readouts/index.ts';
import { watchFooterHeight } from './lib/timeline/foot.ts';
import { wireKeys } from './lib/timeline/keys.ts';
import { renderNowCard } from './lib/timeline/now-card.ts';
import { footerParts, pause, showPosition, wirePlayback, type FooterParts } from './lib/timeline/playback.ts';
import { paintFill, wireFill } from './lib/timeline/range-fill.ts';
import { buildStrip } from './lib/timeline/strip.ts';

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

/** The document this page plays and what the page's markup says about it. */
interface PageDocument {
  stage: HTMLElement;
  doc: NormalisedDocument;
  producer: string;
  /** The slug the page was served under, or "" for a document the user opened. */
  servedSlug: string;
  /** The slug for file names and stored settings. */
  slug: string;
}

/** Finds the document (embedded, or opened by the user earlier); without one the page goes to the start page. */
async function openPage(): Promise<PageDocument> {
  const stage = byId('stage');
  const found = await resolveDocument({ embedded: byId('doc').textContent ?? '', tab: sessionStorage, idb: globalThis.indexedDB });
  if (found === null) {
    location.replace('/');
    throw new Error(NO_DOCUMENT);
  }
  const doc = normaliseDocument(found);
  const servedSlug = stage.dataset.slug ?? '';
  return { stage, doc, producer: stage.dataset.producer ?? '', servedSlug, slug: servedSlug || shortName(doc.repo) };
}

/** Identity, the Colour tab (not yet its filter), the strip's dates and the readouts. */
function fillFrame({ doc, producer }: PageDocument): void {
  setIdentity(doc.repo, producer, { doc: document, link: byId<HTMLAnchorElement>('repo-link'), badge: byId('repo-badge') });
  fillAreas(byId('areas'), doc.areas);
  paintRamps(byId('cx-ramp'), byId('cos-ramp'), (cc) => css(complexityColor(cc)), doc.areas[0].color);
  byId('strip-from').textContent = dateLabel(doc.commits[0].t);
  byId('strip-to').textContent = dateLabel(doc.commits[doc.commits.length - 1].t);
  buildReadouts(doc, { process: byId('process'), code: byId('code') });
}

/** The scene's reports, passed on to whoever joins; the scene reports nothing before it starts. */
interface SceneReports {
  commit: (report: CommitReport) => void;
  hold: (report: HoldReport | null) => void;
  onCommit: (listener: (report: CommitReport) => void) => void;
  onHold: (listener: (report: HoldReport | null) => void) => void;
}

function sceneReports(): SceneReports {
  const commits: ((report: CommitReport) => void)[] = [];
  const holds: ((report: HoldReport | null) => void)[] = [];
  return {
    commit: (report) => { for (const listener of commits) listener(report); },
    hold: (report) => { for (const listener of holds) listener(report); },
    onCommit: (listener) => { commits.push(listener); },
    onHold: (listener) => { holds.push(listener); },
  };
}

/** The scene over the first folding of the document, and the folds that swap others in. */
function createPageScene({ stage, doc }: PageDocument, reports: SceneReports): { scene: Scene; folds: Folds<NormalisedDocument> } {
  const folding = new OrbitFolds(doc);
  const scene = createScene(
    byId<HTMLCanvasElement>('cv'), byId<HTMLCanvasElement>('tx'), stage, folding.folding.doc, reports.commit, reports.hold,
  );
  // The page's test hook: the scene and the units, readable from outside.
  (globalThis as { driftwork?: unknown }).driftwork = { scene, units: doc.units, inkPixels };
  const folds = createFolds(doc, folding, scene, { box: byId('orbit-note'), text: byId('orbit-note-text'), fold: byId('orbit-fold') });
  return { scene, folds };
}

/** Steps of the cursor fan-out, in the order they join; the lists read the view of the unfolded document. */
function cursorSteps(doc: NormalisedDocument, scene: Scene, folds: Folds<NormalisedDocument>, reports: SceneReports) {
  const steps: CommitStep[] = [];
  reports.onCommit((report) => {
    const view = commitView(report, doc, folds.grouped(), scene);
    for (const step of steps) step(report, view);
  });
  return { join: (...more: CommitStep[]) => { steps.push(...more); } };
}
type CursorSteps = ReturnType<typeof cursorSteps>;

function wireCode(page: PageDocument, folds: Folds<NormalisedDocument>, cursor: CursorSteps): CodeWiring {
  // The current position, which the code panel reads.
  const at = { k: 0 };
  const code = setupCode({
    panel: byId('code-panel'), commits: page.doc.commits, orbit: (unit) => folds.current().orbits[unit], position: () => at.k,
    page: {
      producer: page.producer, slug: page.servedSlug, codeFiles: page.stage.dataset.code === 'files', tab: sessionStorage,
      fetch: (...a) => fetch(...a), bridge: bridge(),
    },
  });
  cursor.join((report) => { at.k = report.k; code.at(report.k); });
  return code;
}

function wireHeld(
  { stage }: PageDocument, scene: Scene, folds: Folds<NormalisedDocument>, code: CodeWiring, reports: SceneReports,
): HeldCard {
  const held = createHeldCard({
    card: byId('held'), stage, panels: {
      left: byId('left'), right: byId('right'), code: byId('code-panel'), note: byId('orbit-note'),
      header: document.querySelector('header'), footer: document.querySelector('footer'),
    },
    scene, orbit: (unit) => folds.current().orbits[unit],
    hasCode: code.hasCode, codePart: code.onHold, clearDismissed: code.clearDismissed, openFolder: (orbit) => folds.open(orbit),
  });
  reports.onHold((report) => held.onHold(report));
  wireStageOpen(stage, held.named, folds);
  return held;
}

/** What paints in the theme's colours besides the scene, and so must be told when the theme changes. */
interface Themed {
  refreshTheme(): void;
}

/** The strip, the lists, the now-card, the readouts' markers and the footer follow the cursor. */
function wireCursorViews(doc: NormalisedDocument, scene: Scene, cursor: CursorSteps): { footer: FooterParts; themed: Themed[] } {
  const footer = footerParts(document);
  const strip = buildStrip(document, doc.commits, (c) => scene.beadColor(c), (k) => { pause(scene, footer.play); scene.setK(k); });
  byId('stripholder').append(strip.el);
  const pane = byId('files');
  const units = unitsList(pane, doc, matchMedia('(prefers-reduced-motion: reduce)').matches);
  const log = logList(byId('log'), doc.commits, (c) => scene.beadColor(c));
  const stats = byId('stats');
  // The lists are redrawn while on show, and from the latest position when they show.
  const showUnits = whenShown(pane);
  const showLog = whenShown(byId('log'));
  const showStats = whenShown(pane, byId('log'));
  const showTime = whenShown(byId('time'));
  cursor.join(
    (_, view) => showUnits(() => units.render(view)),
    (_, view) => showStats(() => renderStats(stats, view, doc)),
    (_, view) => showLog(() => log.render(view.k)),
    (_, view) => showTime(() => renderNowCard({ recent: byId('recent'), sofar: byId('sofar') }, view, doc)),
    (report) => strip.setK(report.k),
    (report) => moveNowMarkers(document, report.k, doc.commits.length),
    (_, view) => showPosition(footer, scene, view.k, view.commit, doc.commits[0]),
    () => paintFill(footer.scrub),
  );
  return { footer, themed: [strip, units, log] };
}

function wireControls(scene: Scene, folds: Folds<NormalisedDocument>, footer: FooterParts): void {
  byId<HTMLInputElement>('scrub').max = String(scene.N);
  wirePlayback(footer, scene);
  wireFill(footer.scrub);
  wireFill(footer.speed);
  wireKeys(window, scene, { play: footer.play, step: footer.step });
  for (const side of ['left', 'right'] as const) setupPanel(byId(side), side, localStorage, innerWidth);
  wireListHover({ units: byId('files'), log: byId('log') }, scene, (unit) => folds.current().orbitOf[unit] ?? null);
  watchFooterHeight(document.querySelector('footer')!, document.documentElement);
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

/** The area filter, the intro, the theme toggle and the Record and Export controls. */
function wireSettings({ doc, slug }: PageDocument, scene: Scene, footer: FooterParts, themed: Themed[]): void {
  wireAreaFilter({ list: byId('areas'), count: byId('areas-count'), all: byId('areas-all') }, localStorage, slug,
    (names) => scene.setHidden(names));
  setupIntro({ dialog: byId<HTMLDialogElement>('intro'), go: byId('intro-go'), what: byId('what') }, localStorage);
  wireThemeToggle(byId('theme'), document.documentElement, localStorage, () => {
    scene.refreshTheme();
    for (const t of themed) t.refreshTheme();
  });
  const restoreStatus = () => {
    const k = scene.position();
    showPosition(footer, scene, k, doc.commits[k - 1] ?? null, doc.commits[0]);
  };
  void wireCapture(
    { rec: byId<HTMLButtonElement>('rec'), reclabel: byId('reclabel'), exp: byId<HTMLButtonElement>('export'),
      statusline: footer.statusline, sources: [byId<HTMLCanvasElement>('cv'), byId<HTMLCanvasElement>('tx')] },
    { doc, slug, scene, ramp: complexityRamp((cc) => css(complexityColor(cc))), restoreStatus,
      speed: () => Number(footer.speed.value) },
  );
}

async function start(): Promise<void> {
  const page = await openPage();
  fillFrame(page);
  const reports = sceneReports();
  const { scene, folds } = createPageScene(page, reports);
  const cursor = cursorSteps(page.doc, scene, folds, reports);
  const code = wireCode(page, folds, cursor);
  wireHeld(page, scene, folds, code, reports);
  const { footer, themed } = wireCursorViews(page.doc, scene, cursor);
  scene.start();
  wireControls(scene, folds, footer);
  setupDesktopPanel(page.producer, wireDrops());
  wireSettings(page, scene, footer, themed);
}

void start();
