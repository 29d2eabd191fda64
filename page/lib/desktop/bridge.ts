// The shell's bridge object as the page sees it: command calls, and channels for messages that stream back.
export type Invoke = (command: string, args?: Record<string, unknown>) => Promise<unknown>;

export interface ChannelHandle {
  readonly id: number;
}

export interface Bridge {
  invoke: Invoke;
  Channel: new (onMessage: (message: unknown) => void) => ChannelHandle;
}

/** The bridge when the page runs inside the desktop program; nothing in a plain browser. */
export function findBridge(scope: object): Bridge | null {
  const bridge = (scope as { driftworkBridge?: Partial<Bridge> }).driftworkBridge;
  return bridge && typeof bridge.invoke === 'function' && typeof bridge.Channel === 'function' ? (bridge as Bridge) : null;
}

/** A rejected command call carries the shell's text; anything else is shown as well as it can be. */
export const errorText = (error: unknown): string => (typeof error === 'string' ? error : error instanceof Error ? error.message : String(error));
