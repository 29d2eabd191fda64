// Video files written frame by frame through the browser's WebCodecs encoder, muxed by mediabunny.
import {
  BufferTarget, CanvasSource, getFirstEncodableVideoCodec, Mp4OutputFormat, Output, WebMOutputFormat, type VideoCodec,
} from 'mediabunny';
import { BIT_RATE, FRAME_RATE } from './containers.ts';

export interface CodecsFormat {
  codec: VideoCodec;
  type: 'video/mp4' | 'video/webm';
  ext: 'mp4' | 'webm';
}

const CANDIDATES: readonly CodecsFormat[] = [
  { codec: 'avc', type: 'video/mp4', ext: 'mp4' },
  { codec: 'vp9', type: 'video/webm', ext: 'webm' },
  { codec: 'vp8', type: 'video/webm', ext: 'webm' },
];

/** The first format the browser's encoder can write at this size, or null without WebCodecs. */
export async function codecsFormat(width: number, height: number): Promise<CodecsFormat | null> {
  if (typeof VideoEncoder === 'undefined') return null;
  try {
    const codec = await getFirstEncodableVideoCodec(CANDIDATES.map((c) => c.codec), { width, height, bitrate: BIT_RATE });
    return CANDIDATES.find((c) => c.codec === codec) ?? null;
  } catch {
    return null;
  }
}

export interface VideoWriter {
  /** Encodes the canvas as it is now, shown from `seconds` for one frame; resolves when more may be added. */
  add(seconds: number): Promise<void>;
  readonly frames: number;
  /** The finished file, or null when no frame was added. */
  finish(): Promise<Blob | null>;
  cancel(): Promise<void>;
}

export async function openWriter(canvas: HTMLCanvasElement, format: CodecsFormat): Promise<VideoWriter> {
  const output = new Output({
    format: format.ext === 'mp4' ? new Mp4OutputFormat({ fastStart: 'in-memory' }) : new WebMOutputFormat(),
    target: new BufferTarget(),
  });
  // A window resized mid-recording keeps the first frame's size, with the scene fitted inside it.
  const source = new CanvasSource(canvas, {
    codec: format.codec, bitrate: BIT_RATE, keyFrameInterval: 2, sizeChangeBehavior: 'contain',
  });
  output.addVideoTrack(source, { frameRate: FRAME_RATE });
  await output.start();
  let frames = 0;
  return {
    get frames() { return frames; },
    async add(seconds) {
      frames += 1;
      await source.add(seconds, 1 / FRAME_RATE);
    },
    async finish() {
      if (frames === 0) {
        await output.cancel();
        return null;
      }
      await output.finalize();
      const buffer = (output.target as BufferTarget).buffer;
      return buffer ? new Blob([buffer], { type: format.type }) : null;
    },
    cancel: () => output.cancel(),
  };
}
