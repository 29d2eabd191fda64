// Keyed list updates: the rows a list keeps between cursor moves are put in order with as few DOM moves as can
// be. A moved node is taken out of the layout and put back, styled and laid out again, so the nodes that keep
// their relative order (the longest run of them) stay where they are and only the others move.

/** Indices into seq of a longest strictly increasing run of its non-negative values. */
export function longestRun(seq: readonly number[]): number[] {
  const tails: number[] = [];
  const before = new Array<number>(seq.length).fill(-1);
  for (let i = 0; i < seq.length; i++) {
    if (seq[i] < 0) continue;
    let lo = 0;
    let hi = tails.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (seq[tails[mid]] < seq[i]) lo = mid + 1;
      else hi = mid;
    }
    if (lo > 0) before[i] = tails[lo - 1];
    tails[lo] = i;
  }
  const run: number[] = [];
  for (let i = tails.length ? tails[tails.length - 1] : -1; i >= 0; i = before[i]) run.push(i);
  return run.reverse();
}

/** Makes parent's children exactly these nodes, in order, moving only the ones out of place. */
export function placeChildren(parent: Node, nodes: readonly Node[]): void {
  const wanted = new Set(nodes);
  const where = new Map<Node, number>();
  for (let at = parent.firstChild; at; ) {
    const next = at.nextSibling;
    if (wanted.has(at)) where.set(at, where.size);
    else parent.removeChild(at);
    at = next;
  }
  const stay = new Set(longestRun(nodes.map((node) => where.get(node) ?? -1)).map((i) => nodes[i]));
  let ref: Node | null = null;
  for (let i = nodes.length - 1; i >= 0; i--) {
    if (!stay.has(nodes[i])) parent.insertBefore(nodes[i], ref);
    ref = nodes[i];
  }
}
