// Video files written frame by frame through the browser's WebCodecs encoder, at a rate the file declares.
import {
  CanvasSource, getFirstEncodableVideoCodec, Mp4OutputFormat, NullTarget, Output, WebMOutputFormat,
  type EncodedPacket, type VideoCodec,
} from 'mediabunny';
import { BIT_RATE, FRAME_RATE } from './containers.ts';
import { steadyRate } from './frame-rate.ts';
import { openVideoFile } from './video-file.ts';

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

/** Snapshots of a canvas, encoded; every packet goes on in decode order to whoever wants it. */
interface CanvasEncoder {
  /** Encodes the canvas as it is now, shown from `seconds`; resolves when more may be added. */
  add(seconds: number): Promise<void>;
  /** Resolves once every packet has gone on. */
  flush(): Promise<void>;
  cancel(): Promise<void>;
}

type PacketSink = (packet: EncodedPacket, meta: EncodedVideoChunkMetadata | undefined) => void;

async function openEncoder(canvas: HTMLCanvasElement, format: CodecsFormat, sink: PacketSink): Promise<CanvasEncoder> {
  // mediabunny encodes only for a track of an output; this one is thrown away, the packets are what counts.
  const output = new Output({
    format: format.ext === 'mp4' ? new Mp4OutputFormat() : new WebMOutputFormat(),
    target: new NullTarget(),
  });
  // A window resized mid-recording keeps the first frame's size, with the scene fitted inside it.
  const source = new CanvasSource(canvas, {
    codec: format.codec, bitrate: BIT_RATE, keyFrameInterval: 2, sizeChangeBehavior: 'contain', onEncodedPacket: sink,
  });
  output.addVideoTrack(source, { frameRate: FRAME_RATE });
  await output.start();
  let frames = 0;
  return {
    add: (seconds) => {
      frames += 1;
      return source.add(seconds, 1 / FRAME_RATE);
    },
    flush: () => (frames > 0 ? output.finalize() : output.cancel()),
    cancel: () => output.cancel(),
  };
}

export interface VideoWriter {
  /** Encodes the canvas as it is now, shown from `seconds` for one frame; resolves when more may be added. */
  add(seconds: number): Promise<void>;
  readonly frames: number;
  /** The finished file, or null when no frame was added. */
  finish(): Promise<Blob | null>;
  cancel(): Promise<void>;
}

/** A writer on the 60-a-second grid: frame n is shown from n / 60 s for 1/60 s. */
export async function openWriter(canvas: HTMLCanvasElement, format: CodecsFormat): Promise<VideoWriter> {
  const file = await openVideoFile(format, { num: FRAME_RATE, den: 1 });
  let muxed: Promise<void> = Promise.resolve();
  const encoder = await openEncoder(canvas, format, (packet, meta) => {
    muxed = muxed.then(() => file.add(packet, meta));
  });
  let frames = 0;
  const cancel = async () => {
    await encoder.cancel();
    await file.cancel();
  };
  return {
    get frames() { return frames; },
    async add(seconds) {
      frames += 1;
      await encoder.add(seconds);
      await muxed;
    },
    async finish() {
      await encoder.flush();
      await muxed;
      return file.finish();
    },
    cancel,
  };
}

export interface LiveWriter {
  /** Encodes the canvas as it is now, captured `seconds` into the take; resolves when more may be added. */
  add(seconds: number): Promise<void>;
  /** Ends a take of `seconds`: the file, or null when no frame was added. */
  finish(seconds: number): Promise<Blob | null>;
}

/**
 * A writer for a real-time take, whose frames come when the display and the encoder allow. The file gives every
 * frame the same length, the take's length over its frame count, and declares that rate: it plays as long as the
 * take lasted, in the order the frames were captured.
 */
export async function openLiveWriter(canvas: HTMLCanvasElement, format: CodecsFormat): Promise<LiveWriter> {
  const packets: { packet: EncodedPacket; meta: EncodedVideoChunkMetadata | undefined }[] = [];
  const encoder = await openEncoder(canvas, format, (packet, meta) => { packets.push({ packet, meta }); });
  return {
    add: (seconds) => encoder.add(seconds),
    async finish(seconds) {
      await encoder.flush();
      if (packets.length === 0) return null;
      const rate = steadyRate(packets.length, seconds);
      const file = await openVideoFile(format, rate);
      // Packets come in decode order; a frame's place on screen is its rank by presentation time.
      const shown = packets.map((_, i) => i).sort((a, b) => packets[a].packet.timestamp - packets[b].packet.timestamp);
      const place = new Array<number>(packets.length);
      shown.forEach((packet, rank) => { place[packet] = rank; });
      for (const [i, { packet, meta }] of packets.entries()) {
        await file.add(packet.clone({ timestamp: (place[i] * rate.den) / rate.num, duration: rate.den / rate.num }), meta);
      }
      return file.finish();
    },
  };
}
