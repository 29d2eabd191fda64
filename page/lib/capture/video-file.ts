// A video file in memory, muxed by mediabunny from encoded packets, every one of which lasts 1 / rate: the container
// and, for H.264, the stream's own parameter sets declare that rate.
import {
  BufferTarget, EncodedVideoPacketSource, Mp4OutputFormat, Output, WebMOutputFormat, type EncodedPacket,
} from 'mediabunny';
import type { CodecsFormat } from './codecs-writer.ts';
import type { Rate } from './frame-rate.ts';
import { declareRateInConfig, declareRateInPacket } from './h264-rate.ts';

export interface VideoFile {
  /** Packets in decode order, stamped on the file's rate; the first carries the decoder configuration. */
  add(packet: EncodedPacket, meta?: EncodedVideoChunkMetadata): Promise<void>;
  /** The finished file, or null when no packet was added. */
  finish(): Promise<Blob | null>;
  cancel(): Promise<void>;
}

const bytesOf = (data: AllowSharedBufferSource): Uint8Array =>
  ArrayBuffer.isView(data) ? new Uint8Array(data.buffer, data.byteOffset, data.byteLength) : new Uint8Array(data);

export async function openVideoFile(format: CodecsFormat, rate: Rate): Promise<VideoFile> {
  const output = new Output({
    format: format.ext === 'mp4' ? new Mp4OutputFormat({ fastStart: 'in-memory' }) : new WebMOutputFormat(),
    target: new BufferTarget(),
  });
  const source = new EncodedVideoPacketSource(format.codec);
  output.addVideoTrack(source, { frameRate: rate.num / rate.den });
  await output.start();
  let packets = 0;
  let lengthSize: number | null = null;
  return {
    async add(packet, meta) {
      const config = meta?.decoderConfig;
      if (format.codec === 'avc' && config?.description) {
        const declared = declareRateInConfig(bytesOf(config.description), rate);
        lengthSize = declared.lengthSize;
        meta = { ...meta, decoderConfig: { ...config, description: declared.record } };
      }
      // Without a configuration record the packets are not length-prefixed, and are left as they are.
      if (lengthSize !== null) {
        const data = declareRateInPacket(packet.data, lengthSize, rate);
        if (data !== packet.data) packet = packet.clone({ data });
      }
      packets += 1;
      await source.add(packet, meta);
    },
    async finish() {
      if (packets === 0) {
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
