// Per-run flags in tab storage. A webview without storage simply behaves as if no flag were set.
export function hasFlag(tab: Storage, key: string): boolean {
  try {
    return tab.getItem(key) !== null;
  } catch {
    return false;
  }
}

export function setFlag(tab: Storage, key: string, on: boolean): void {
  try {
    if (on) tab.setItem(key, '1');
    else tab.removeItem(key);
  } catch {
    // Nothing to remember it in.
  }
}
