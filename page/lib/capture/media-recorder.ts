// Real-time recording through the browser's media recorder on a captured stream of the recording canvas.
import { BIT_RATE, chooseContainer, FRAME_RATE, TIME_SLICE_MS } from './containers.ts';
import type { Composer } from './compose.ts';

export interface Take {
  /** Ends a take of `seconds`; resolves to the file, or null when nothing was recorded. */
  stop(seconds: number): Promise<Blob | null>;
}

export function mediaContainer(): string | null {
  return typeof MediaRecorder === 'undefined' ? null : chooseContainer((t) => MediaRecorder.isTypeSupported(t));
}

export function startMediaTake(composer: Composer, type: string): Take {
  let drawing = true;
  const frame = () => {
    if (!drawing) return;
    composer.draw();
    requestAnimationFrame(frame);
  };
  frame();
  const stream = composer.canvas.captureStream(FRAME_RATE);
  const recorder = new MediaRecorder(stream, { mimeType: type, videoBitsPerSecond: BIT_RATE });
  const chunks: Blob[] = [];
  recorder.addEventListener('dataavailable', (e) => { if (e.data.size > 0) chunks.push(e.data); });
  const stopped = new Promise<void>((resolve) => recorder.addEventListener('stop', () => resolve(), { once: true }));
  recorder.start(TIME_SLICE_MS);
  return {
    async stop() {
      if (recorder.state !== 'inactive') recorder.stop();
      await stopped;
      drawing = false;
      for (const track of stream.getTracks()) track.stop();
      const file = new Blob(chunks, { type });
      return file.size > 0 ? file : null;
    },
  };
}

