// The page script: resolves the document, sets the page's identity and frame, and wires what the page shows,
// in the start-up order later steps rely on.
import './style/index.css';
import { checkDocument, normaliseDocument, shortName, type MeasurementDocument } from '../data/document/index.ts';
import { foldUnits, ORBIT_LIMIT } from '../viewer/fold/fold-units.ts';
import { wireAreaFilter } from './lib/area-filter.ts';
import { fillAreas, paintRamps } from './lib/colour-tab.ts';
import { NO_DOCUMENT, resolveDocument } from './lib/doc-source.ts';
import { wireDropzone } from './lib/dropzone.ts';
import { watchFooterHeight } from './lib/foot.ts';
import { setIdentity } from './lib/identity.ts';
import { setupIntro } from './lib/intro.ts';
import { dateLabel } from './lib/labels.ts';
import { openUserFile, type Opener } from './lib/open-document.ts';
import { wireThemeToggle } from './lib/theme.ts';

const byId = <T extends HTMLElement = HTMLElement>(id: string) => document.getElementById(id) as T;

function opener(): Opener {
  return {
    check: (text) => checkDocument(text),
    idb: globalThis.indexedDB,
    tab: sessionStorage,
    now: Date.now,
    random: Math.random,
    go: (path) => location.assign(path),
  };
}

function fillFrame(doc: MeasurementDocument, producer: string): void {
  setIdentity(doc.repo, producer, { doc: document, link: byId<HTMLAnchorElement>('repo-link'), badge: byId('repo-badge') });
  fillAreas(byId('areas'), doc.areas);
  byId('strip-from').textContent = dateLabel(doc.commits[0].t);
  byId('strip-to').textContent = dateLabel(doc.commits[doc.commits.length - 1].t);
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

  const folding = foldUnits(doc, ORBIT_LIMIT, []);
  const scene = null;
  (globalThis as { driftwork?: unknown }).driftwork = { scene, units: doc.units, folding };

  watchFooterHeight(byId('footer') ?? document.querySelector('footer')!, document.documentElement);
  const zone = wireDropzone(window, byId('dropzone'), (file) => {
    openUserFile(file, opener()).then((message) => {
      if (message !== null) zone.showFailure(message);
    });
  });
  wireAreaFilter({ list: byId('areas'), count: byId('areas-count'), all: byId('areas-all') }, localStorage, slug, () => {});
  setupIntro({ dialog: byId<HTMLDialogElement>('intro'), go: byId('intro-go'), what: byId('what') }, localStorage);
  wireThemeToggle(byId('theme'), document.documentElement, localStorage, () => {});
  void paintRamps;
}

void start();
