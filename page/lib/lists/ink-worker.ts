// The worker that paints the lists' rows for the page, off its thread: in the program a text costs some 15 µs to
// paint, and a jump paints a screenful of rows, some 2 ms the cursor's move no longer waits for. It loads the
// page's fonts first and says when it is ready; until then the page paints for itself.
import { InkBitmap } from './ink-bitmap.ts';
import type { FromWorker, ToWorker } from './ink-messages.ts';
import { makePainter } from './painters.ts';

interface Scope {
  onmessage: ((e: MessageEvent<ToWorker>) => void) | null;
  postMessage(message: FromWorker): void;
  fonts: FontFaceSet;
}
const scope = self as unknown as Scope;
const layers = new Map<number, InkBitmap>();
let queue: Promise<void> = Promise.resolve();

const post = (message: FromWorker) => scope.postMessage(message);

async function handle(m: ToWorker): Promise<void> {
  switch (m.type) {
    case 'fonts':
      await Promise.allSettled(m.faces.map((f) => {
        const face = new FontFace(f.family, f.src, f.descriptors);
        scope.fonts.add(face);
        return face.load();
      }));
      post({ type: 'ready' });
      return;
    case 'layer': {
      const ctx = m.canvas.getContext('2d');
      if (ctx) layers.set(m.id, new InkBitmap(ctx, m.palette, makePainter(m.painter)));
      return;
    }
    case 'job':
      post({ type: 'placed', id: m.id, place: layers.get(m.id)?.run(m.job) ?? null });
      return;
    case 'pixels': {
      const ctx = layers.get(m.id)?.pen.ctx;
      post({ type: 'pixels', seq: m.seq, image: ctx ? ctx.getImageData(0, 0, ctx.canvas.width, ctx.canvas.height) : null });
    }
  }
}

// In order: a job waits for the fonts, and the pixels asked for are the ones every job before painted.
scope.onmessage = (e) => {
  queue = queue.then(() => handle(e.data)).catch((error: unknown) => console.error('painting the lists:', error));
};
