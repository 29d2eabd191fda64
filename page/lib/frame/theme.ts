// The theme toggle. The first paint's theme is set by the inline head script; this only flips it.
export const THEME_KEY = 'dw-theme';

export function wireThemeToggle(button: HTMLElement, root: HTMLElement, storage: Storage, refresh: () => void): void {
  button.addEventListener('click', () => {
    const dark = root.classList.toggle('dark');
    try {
      storage.setItem(THEME_KEY, dark ? 'dark' : 'light');
    } catch {
      // A store that refuses writes still lets the theme change for this page.
    }
    refresh();
  });
}
