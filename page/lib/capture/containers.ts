// Which video container the media recorder writes, and the recording's fixed settings.

export const CONTAINER_TYPES = [
  'video/mp4;codecs=avc1.42E01E',
  'video/mp4',
  'video/webm;codecs=vp9',
  'video/webm;codecs=vp8',
  'video/webm',
] as const;

export const FRAME_RATE = 60;
export const BIT_RATE = 12_000_000;
export const TIME_SLICE_MS = 500;
export const CLOCK_MS = 250;
export const LINK_LIFETIME_MS = 20_000;
export const LONGEST_SIDE = 1440;

export const extensionOf = (type: string): 'mp4' | 'webm' => (type.startsWith('video/mp4') ? 'mp4' : 'webm');

/** The first container type the recorder supports, or null. */
export function chooseContainer(isTypeSupported: ((type: string) => boolean) | undefined): string | null {
  if (!isTypeSupported) return null;
  return CONTAINER_TYPES.find((type) => isTypeSupported(type)) ?? null;
}

/** The factor that keeps the video's longer side at most 1,440 device pixels. */
export const recordScale = (width: number, height: number): number => {
  const longer = Math.max(width, height);
  return longer > 0 ? Math.min(1, LONGEST_SIDE / longer) : 1;
};

/** The recording clock: minutes, a colon and two-digit seconds. */
export function clockLabel(seconds: number): string {
  const whole = Math.max(0, Math.floor(seconds));
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, '0')}`;
}

export interface SavedVideo {
  name: string;
  type: string;
  size: number;
  seconds: number;
}

/** The status line after a recording, or null when nothing was recorded. */
export function savedText(saved: SavedVideo | null): string {
  if (saved === null) return 'Nothing was recorded: this browser produced no frames.';
  const type = saved.type.split(';')[0];
  return `Saved ${saved.name} · ${type} · ${saved.seconds.toFixed(1)} s · ${(saved.size / 1_048_576).toFixed(1)} MB`;
}

/** The status line when the file could not be written where it was to go. */
export function saveFailedText(name: string, reason: string): string {
  return `Could not save ${name}: ${reason}`;
}
