// Keyed list updates: the rows a list keeps between cursor moves are put in order with as few DOM moves as can be.

/** Makes parent's children exactly these nodes, in order, moving only the ones out of place. */
export function placeChildren(parent: Node, nodes: readonly Node[]): void {
  let at = parent.firstChild;
  for (const node of nodes) {
    if (node === at) at = at.nextSibling;
    else parent.insertBefore(node, at);
  }
  while (at) {
    const next = at.nextSibling;
    parent.removeChild(at);
    at = next;
  }
}
