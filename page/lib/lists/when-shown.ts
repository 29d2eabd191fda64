// Work for panes that nobody sees waits: while none of them is the active tab of an open panel, only the
// latest request is kept, and it runs once one of them shows.
const shownOf = (pane: HTMLElement) => pane.hasAttribute('data-active') && !pane.closest('.panel')?.classList.contains('shut');

export function whenShown(...panes: HTMLElement[]): (work: () => void) => void {
  let waiting: (() => void) | null = null;
  const shown = () => panes.some(shownOf);
  const run = () => {
    if (waiting === null || !shown()) return;
    const work = waiting;
    waiting = null;
    work();
  };
  const watch = new MutationObserver(run);
  for (const pane of panes) {
    watch.observe(pane, { attributes: true, attributeFilter: ['data-active'] });
    const panel = pane.closest('.panel');
    if (panel) watch.observe(panel, { attributes: true, attributeFilter: ['class'] });
  }
  return (work) => {
    if (shown()) {
      waiting = null;
      work();
    } else waiting = work;
  };
}
