// The scene's time: frames on the display's clock, or, while a driver holds it, on a clock of the driver's own.
const MAX_DT = 0.05;

/** Steps the scene on a clock of its own, for frame-exact export and for tests. */
export interface SceneDriver {
  advance(seconds: number): void;
  release(): void;
}

/** draw(dt, now): one frame, dt in seconds since the previous one, now in milliseconds on the scene's clock. */
export function createSceneClock(draw: (dt: number, now: number) => void) {
  // While a driver holds the scene, its own time replaces the page's clock everywhere the scene reads it.
  let driven: { t: number } | null = null;
  let started = false;
  let last: number | null = null;
  const now = () => driven?.t ?? performance.now();

  const frame = () => {
    if (driven === null) {
      const t = now();
      const dt = last === null ? 0 : Math.min(MAX_DT, Math.max(0, (t - last) / 1000));
      last = t;
      draw(dt, t);
    }
    requestAnimationFrame(frame);
  };

  return {
    now,
    /** Whether a driver holds the scene. */
    driven: () => driven !== null,
    /** Starts the display's frames; a second call changes nothing. */
    start() {
      if (!started) requestAnimationFrame(frame);
      started = true;
    },
    drive(): SceneDriver {
      const clock = { t: performance.now() };
      driven = clock;
      return {
        advance(seconds) {
          if (driven !== clock) return;
          clock.t += seconds * 1000;
          draw(seconds, clock.t);
        },
        release() {
          if (driven !== clock) return;
          driven = null;
          last = null;
        },
      };
    },
  };
}
