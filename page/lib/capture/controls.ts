// The footer's Record and Export controls, their tooltips, clock and status line.
import type { NormalisedDocument } from '../../../data/document/index.ts';
import { createComposer } from './compose.ts';
import { clockLabel, saveFailedText, savedText, type SavedVideo } from './containers.ts';
import { codecsFormat, type CodecsFormat } from './codecs-writer.ts';
import { downloadFile } from './download.ts';
import { createExportAsk } from './export-ask.ts';
import { exportHistory, type ExportRun } from './export-history.ts';
import { legendLayout, type LegendFacts } from './legend-layout.ts';
import { paintLegend, readLegendColours, type RampColours } from './legend-paint.ts';
import { mediaContainer } from './media-recorder.ts';
import { recordingExtension, startRecording, type Recorders, type Recording } from './recording.ts';

export const NO_RECORDER = 'This browser cannot record a canvas (no MediaRecorder)';
export const SHOUT_MS = 6000;

export interface CaptureParts {
  rec: HTMLButtonElement;
  reclabel: HTMLElement;
  exp: HTMLButtonElement;
  statusline: HTMLElement;
  sources: readonly HTMLCanvasElement[];
}

export interface CaptureContext {
  doc: NormalisedDocument;
  slug: string;
  scene: ExportRun['scene'];
  /** The playback speed the page's control is set to: an export offers it first. */
  speed: () => number;
  ramp: RampColours;
  /** Writes the status line for the position again once a notice is over. */
  restoreStatus: () => void;
}

const recordTip = (ext: string) =>
  `Record the axis and the orbits to a .${ext} file. Orbiting and zooming while it runs are recorded too. The side panels are outside the canvas, so they stay out of the file.`;
const exportTip = (ext: string) =>
  `Render the whole history from its first commit to a .${ext} file, 60 frames to each second of playback at the speed you choose next, as fast as this computer draws them. The scene is shown from its starting view, and the controls rest until it is done.`;

/** The status line holds a notice in its emphasised style; cursor moves leave it alone meanwhile. */
function notice(parts: CaptureParts, context: CaptureContext, text: string, ms: number | null): void {
  const line = parts.statusline;
  line.textContent = text;
  line.classList.add('shout');
  const token = String(Math.random());
  line.dataset.notice = token;
  if (ms === null) return;
  setTimeout(() => {
    if (line.dataset.notice !== token) return;
    line.classList.remove('shout');
    delete line.dataset.notice;
    context.restoreStatus();
  }, ms);
}

export function legendFacts(doc: NormalisedDocument, k: number): LegendFacts {
  const commit = k > 0 ? doc.commits[k - 1] ?? null : null;
  const days = Number(doc.signature.days);
  return {
    repo: doc.repo, n: doc.commits.length, days: Number.isFinite(days) ? days : 0, k,
    commit: commit ? { t: commit.t, s: commit.s } : null,
    firstT: doc.commits[0].t, lastT: doc.commits[doc.commits.length - 1].t,
    areas: doc.areas.map((a) => ({ name: a.label, color: a.color })),
  };
}

export async function wireCapture(parts: CaptureParts, context: CaptureContext, win: Window = window): Promise<void> {
  // The media recorder's check comes first: it starts the webview's media framework on the page's own thread,
  // which the encoder's first use on a worker thread must not be the one to do.
  const recorders: Recorders = { media: mediaContainer(), codecs: null };
  recorders.codecs = await codecsFormat(parts.sources[0].width || 1280, parts.sources[0].height || 720);
  const ext = recordingExtension(recorders);
  if (ext === null) {
    parts.rec.disabled = true;
    parts.rec.title = NO_RECORDER;
  } else {
    parts.rec.title = recordTip(ext);
  }
  const wiring: CaptureWiring = {
    parts, context, win, overlay: legendOverlay(win, context), saved: savedNotice(win, parts, context), exporting: false,
  };
  wireRecord(wiring, recorders);
  if (recorders.codecs !== null) wireExport(wiring, recorders.codecs, ext !== null);
}

/** What the Record and Export buttons share: the legend, the saved notice and whether an export runs. */
interface CaptureWiring {
  parts: CaptureParts;
  context: CaptureContext;
  win: Window;
  overlay: () => (ctx: CanvasRenderingContext2D, w: number, h: number) => void;
  saved: (video: SavedVideo | null) => void;
  exporting: boolean;
}

/** The legend over each frame, for the commit the scene stands at; the theme's colours are read when a take
 * starts, so a take keeps one look. */
function legendOverlay(win: Window, context: CaptureContext): CaptureWiring['overlay'] {
  return () => {
    const colours = readLegendColours(win.getComputedStyle(win.document.documentElement));
    return (ctx, w, h) => {
      const measure = (text: string, font: string) => { ctx.font = font; return ctx.measureText(text).width; };
      const facts = legendFacts(context.doc, context.scene.position());
      paintLegend(ctx, legendLayout(facts, w, h, colours, measure), colours, context.ramp);
    };
  };
}

/** Shows where a video went, or that it could not be written. In the desktop program the shell saves the
 * download and names the file it wrote, which may carry " (1)". */
function savedNotice(win: Window, parts: CaptureParts, context: CaptureContext): CaptureWiring['saved'] {
  let last: SavedVideo | null = null;
  const saved = (video: SavedVideo | null) => {
    last = video;
    notice(parts, context, savedText(video), SHOUT_MS);
  };
  win.addEventListener('dw-saved', (event) => {
    const path = (event as CustomEvent<unknown>).detail;
    if (last && typeof path === 'string') saved({ ...last, name: path });
  });
  win.addEventListener('dw-save-failed', (event) => {
    const reason = (event as CustomEvent<unknown>).detail;
    if (!last || typeof reason !== 'string') return;
    notice(parts, context, saveFailedText(last.name, reason), SHOUT_MS);
    last = null;
  });
  return saved;
}

function wireRecord(wiring: CaptureWiring, recorders: Recorders): void {
  const { parts, context } = wiring;
  let recording: Recording | null = null;
  parts.rec.addEventListener('click', () => {
    if (recording) {
      recording.stop();
      recording = null;
      return;
    }
    recording = startRecording(wiring.win.document, recorders, {
      sources: parts.sources, base: `driftwork-${context.slug}`, overlay: wiring.overlay(),
      clock: (on, seconds) => {
        parts.rec.classList.toggle('on', on);
        parts.reclabel.textContent = on ? clockLabel(seconds) : 'Record';
        parts.exp.disabled = on || wiring.exporting;
      },
      done: wiring.saved,
    });
    if (recording) {
      parts.reclabel.textContent = clockLabel(0);
      parts.rec.classList.add('on');
      parts.exp.disabled = true;
    }
  });
}

/** canRecord: whether Record is enabled again once an export is over. */
function wireExport(wiring: CaptureWiring, format: CodecsFormat, canRecord: boolean): void {
  const { parts, context } = wiring;
  let cancelled = false;
  parts.exp.hidden = false;
  parts.exp.title = exportTip(format.ext);
  const page = wiring.win.document;
  const footer = parts.exp.closest('footer') ?? page.body;
  const ask = createExportAsk(page, footer);
  parts.exp.addEventListener('click', () => {
    if (wiring.exporting) {
      cancelled = true;
      return;
    }
    if (ask.open) ask.close();
    else ask.show(context.doc.commits.length, context.speed(), runExport);
  });
  const runExport = (speed: number) => {
    wiring.exporting = true;
    cancelled = false;
    page.body.classList.add('exporting');
    parts.exp.textContent = 'Cancel export';
    parts.rec.disabled = true;
    const composer = createComposer(page, parts.sources, wiring.overlay(), true);
    const name = `driftwork-${context.slug}.${format.ext}`;
    // The time per phase stays readable from outside, as `driftwork` is: the export benchmark reads it.
    const spent = { scene: 0, compose: 0, encode: 0 };
    (globalThis as { driftworkExport?: unknown }).driftworkExport = spent;
    void exportHistory({
      scene: context.scene, speed, composer, format, cancelled: () => cancelled, spent,
      progress: (k, n) => notice(parts, context, `Exporting: commit ${k} of ${n} · ${Math.floor((100 * k) / Math.max(1, n))} %`, null),
    }).then((done) => {
      if (done === null) {
        notice(parts, context, 'Export cancelled.', SHOUT_MS);
        return;
      }
      downloadFile(page, done.file, name);
      wiring.saved({ name, type: done.file.type, size: done.file.size, seconds: done.seconds });
    }, (error: unknown) => {
      notice(parts, context, `The export stopped: ${error instanceof Error ? error.message : String(error)}`, SHOUT_MS);
    }).finally(() => {
      composer.remove();
      wiring.exporting = false;
      page.body.classList.remove('exporting');
      parts.exp.textContent = 'Export';
      parts.rec.disabled = !canRecord;
    });
  };
}
