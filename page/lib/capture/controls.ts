// The footer's Record and Export controls, their tooltips, clock and status line.
import type { NormalisedDocument } from '../../../data/document/index.ts';
import { createComposer } from './compose.ts';
import { clockLabel, savedText, type SavedVideo } from './containers.ts';
import { codecsFormat } from './codecs-writer.ts';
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
  commitN: HTMLElement;
  statusline: HTMLElement;
  sources: readonly HTMLCanvasElement[];
}

export interface CaptureContext {
  doc: NormalisedDocument;
  slug: string;
  scene: ExportRun['scene'];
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
  const page = win.document;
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
  // The theme's colours are read when a take starts, so a take keeps one look.
  const overlay = () => {
    const colours = readLegendColours(win.getComputedStyle(page.documentElement));
    return (ctx: CanvasRenderingContext2D, w: number, h: number) => {
      const k = Number(parts.commitN.textContent) || 0;
      const measure = (text: string, font: string) => { ctx.font = font; return ctx.measureText(text).width; };
      paintLegend(ctx, legendLayout(legendFacts(context.doc, k), w, h, colours, measure), colours, context.ramp);
    };
  };
  // In the desktop program the shell saves the download and names the file it wrote, which may carry " (1)".
  let last: SavedVideo | null = null;
  const saved = (video: SavedVideo | null) => {
    last = video;
    notice(parts, context, savedText(video), SHOUT_MS);
  };
  win.addEventListener('dw-saved', (event) => {
    const path = (event as CustomEvent<unknown>).detail;
    if (last && typeof path === 'string') saved({ ...last, name: path });
  });

  let recording: Recording | null = null;
  let exporting = false;
  let cancelled = false;
  parts.rec.addEventListener('click', () => {
    if (recording) {
      recording.stop();
      recording = null;
      return;
    }
    recording = startRecording(page, recorders, {
      sources: parts.sources, base: `driftwork-${context.slug}`, overlay: overlay(),
      clock: (on, seconds) => {
        parts.rec.classList.toggle('on', on);
        parts.reclabel.textContent = on ? clockLabel(seconds) : 'Record';
        parts.exp.disabled = on || exporting;
      },
      done: saved,
    });
    if (recording) {
      parts.reclabel.textContent = clockLabel(0);
      parts.rec.classList.add('on');
      parts.exp.disabled = true;
    }
  });

  const format = recorders.codecs;
  if (format === null) return;
  parts.exp.hidden = false;
  parts.exp.title = exportTip(format.ext);
  const footer = parts.exp.closest('footer') ?? page.body;
  const ask = createExportAsk(page, footer);
  parts.exp.addEventListener('click', () => {
    if (exporting) {
      cancelled = true;
      return;
    }
    if (ask.open) ask.close();
    else ask.show(context.doc.commits.length, context.scene.core.state.speed, runExport);
  });
  const runExport = (speed: number) => {
    exporting = true;
    cancelled = false;
    footer.classList.add('exporting');
    parts.exp.textContent = 'Cancel export';
    parts.rec.disabled = true;
    const composer = createComposer(page, parts.sources, overlay(), true);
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
      saved({ name, type: done.file.type, size: done.file.size, seconds: done.seconds });
    }, (error: unknown) => {
      notice(parts, context, `The export stopped: ${error instanceof Error ? error.message : String(error)}`, SHOUT_MS);
    }).finally(() => {
      composer.remove();
      exporting = false;
      footer.classList.remove('exporting');
      parts.exp.textContent = 'Export';
      parts.rec.disabled = ext === null;
    });
  };
}
