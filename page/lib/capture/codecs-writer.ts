// Video files written frame by frame through the browser's WebCodecs encoder, muxed by mediabunny.
import {
  BufferTarget, CanvasSource, getFirstEncodableVideoCodec, Mp4OutputFormat, Output, VideoSample, VideoSampleSource,
  WebMOutputFormat, type VideoCodec,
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

/** A writer on the 60-a-second grid: every frame lasts 1/60 s and the file declares that rate. */
export async function openWriter(canvas: HTMLCanvasElement, format: CodecsFormat): Promise<VideoWriter> {
  // A window resized mid-recording keeps the first frame's size, with the scene fitted inside it.
  const source = new CanvasSource(canvas, { ...encoding(format), sizeChangeBehavior: 'contain' });
  const output = await openOutput(format, (o) => o.addVideoTrack(source, { frameRate: FRAME_RATE }));
  let frames = 0;
  return {
    get frames() { return frames; },
    async add(seconds) {
      frames += 1;
      await source.add(seconds, 1 / FRAME_RATE);
    },
    finish: () => finishOutput(output, format, frames),
    cancel: () => output.cancel(),
  };
}

/** A real-time take, ended at `end` seconds on the same clock as the frames. */
export interface LiveWriter {
  /** Snapshots the canvas as shown from `seconds` on; it lasts until the next frame or the end. */
  add(seconds: number): Promise<void>;
  finish(end: number): Promise<Blob | null>;
}

/**
 * A writer for frames that come when the display delivers them: each frame is held until the next one so that it
 * lasts exactly as long as it was on screen, and the file declares no fixed rate.
 */
export async function openLiveWriter(canvas: HTMLCanvasElement, format: CodecsFormat): Promise<LiveWriter> {
  const source = new VideoSampleSource({ ...encoding(format), sizeChangeBehavior: 'contain' });
  const output = await openOutput(format, (o) => o.addVideoTrack(source));
  let frames = 0;
  let pending: VideoSample | null = null;
  const send = async (until: number) => {
    if (pending === null) return;
    const sample = pending;
    pending = null;
    sample.setDuration(Math.max(until - sample.timestamp, 1 / 1000));
    try {
      await source.add(sample);
    } finally {
      sample.close();
    }
  };
  return {
    async add(seconds) {
      const next = new VideoSample(canvas, { timestamp: seconds });
      await send(seconds);
      pending = next;
      frames += 1;
    },
    async finish(end) {
      await send(end);
      return finishOutput(output, format, frames);
    },
  };
}

const encoding = (format: CodecsFormat) => ({ codec: format.codec, bitrate: BIT_RATE, keyFrameInterval: 2 });

async function openOutput(format: CodecsFormat, addTrack: (output: Output) => void): Promise<Output> {
  const output = new Output({
    format: format.ext === 'mp4' ? new Mp4OutputFormat({ fastStart: 'in-memory' }) : new WebMOutputFormat(),
    target: new BufferTarget(),
  });
  addTrack(output);
  await output.start();
  return output;
}

async function finishOutput(output: Output, format: CodecsFormat, frames: number): Promise<Blob | null> {
  if (frames === 0) {
    await output.cancel();
    return null;
  }
  await output.finalize();
  const buffer = (output.target as BufferTarget).buffer;
  return buffer ? new Blob([buffer], { type: format.type }) : null;
}
