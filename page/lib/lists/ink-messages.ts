// What the page and the worker that paints its lists say to each other.
import type { InkJob, InkPlace } from './ink-bitmap.ts';
import type { PainterName } from './painters.ts';
import type { Palette } from './pen.ts';

/** A font face of the page's style sheets, with its sources as absolute addresses. */
export interface FaceSource {
  family: string;
  src: string;
  descriptors: FontFaceDescriptors;
}

export type ToWorker =
  | { type: 'fonts'; faces: FaceSource[] }
  | { type: 'layer'; id: number; painter: PainterName; canvas: OffscreenCanvas; palette: Palette }
  | { type: 'job'; id: number; job: InkJob }
  | { type: 'pixels'; id: number; seq: number };

export type FromWorker =
  | { type: 'ready' }
  | { type: 'placed'; id: number; place: InkPlace | null }
  | { type: 'pixels'; seq: number; image: ImageData | null };
