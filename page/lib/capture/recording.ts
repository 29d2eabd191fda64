// A real-time recording of the scene: WebCodecs where the browser encodes, else its media recorder.
import { createComposer, type Overlay } from './compose.ts';
import { CLOCK_MS, extensionOf, FRAME_RATE, type SavedVideo } from './containers.ts';
import { openLiveWriter, type CodecsFormat } from './codecs-writer.ts';
import { downloadFile } from './download.ts';
import { startMediaTake, type Take } from './media-recorder.ts';

/** What this browser can record with, found once at set-up. */
export interface Recorders {
  codecs: CodecsFormat | null;
  media: string | null;
}

export const recordingExtension = (r: Recorders): string | null => r.codecs?.ext ?? (r.media ? extensionOf(r.media) : null);

export interface RecordingOptions {
  sources: readonly HTMLCanvasElement[];
  base: string;
  overlay: Overlay;
  clock: (on: boolean, seconds: number) => void;
  done: (saved: SavedVideo | null) => void;
}

export interface Recording {
  stop(): void;
  readonly ext: string;
}

export function startRecording(doc: Document, recorders: Recorders, options: RecordingOptions): Recording | null {
  const ext = recordingExtension(recorders);
  if (ext === null) return null;
  const type = recorders.codecs?.type ?? recorders.media!;
  const composer = createComposer(doc, options.sources, options.overlay, recorders.codecs !== null);
  composer.draw();
  const take = recorders.codecs ? startCodecsTake(composer, recorders.codecs) : startMediaTake(composer, type);
  const started = performance.now();
  const elapsed = () => (performance.now() - started) / 1000;
  const timer = setInterval(() => options.clock(true, elapsed()), CLOCK_MS);
  let stopping = false;
  return {
    ext,
    stop() {
      if (stopping) return;
      stopping = true;
      clearInterval(timer);
      // The take ends at the click: the file lasts that long, however long the encoder then takes to finish.
      const seconds = elapsed();
      void take.stop(seconds).then((file) => {
        composer.remove();
        options.clock(false, 0);
        if (file === null) {
          options.done(null);
          return;
        }
        const name = `${options.base}.${ext}`;
        downloadFile(doc, file, name);
        options.done({ name, type: file.type || type, size: file.size, seconds });
      }, () => {
        composer.remove();
        options.clock(false, 0);
        options.done(null);
      });
    },
  };
}

/** Composes on every animation frame and encodes at most 60 of them a second, in the order they were shown. */
function startCodecsTake(composer: ReturnType<typeof createComposer>, format: CodecsFormat): Take {
  const writer = openLiveWriter(composer.canvas, format);
  const started = performance.now();
  let drawing = true;
  let busy: Promise<void> | null = null;
  let slot = 0;
  const frame = () => {
    if (!drawing) return;
    const seconds = (performance.now() - started) / 1000;
    // Frames keep to a 60-a-second grid, with half a frame's slack for the display's jitter; a frame is
    // dropped while the encoder is still busy with the previous one.
    if (busy === null && seconds * FRAME_RATE >= slot - 0.5) {
      composer.draw();
      slot = Math.floor(seconds * FRAME_RATE + 0.5) + 1;
      busy = writer.then((w) => w.add(seconds)).finally(() => { busy = null; });
    }
    requestAnimationFrame(frame);
  };
  frame();
  return {
    async stop(length) {
      drawing = false;
      await busy;
      return (await writer).finish(length);
    },
  };
}
