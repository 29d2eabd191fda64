// A list of lines that takes range replacements in logarithmic time: an implicit treap. Rebuilding a file's
// lines through thousands of edits then costs little more than the edits themselves, where copying the whole
// list per edit would cost the file's length times the number of edits.

interface Node {
  line: string;
  prio: number;
  size: number;
  left: Node | null;
  right: Node | null;
}

const sizeOf = (n: Node | null) => (n === null ? 0 : n.size);

function resize(n: Node): Node {
  n.size = 1 + sizeOf(n.left) + sizeOf(n.right);
  return n;
}

export class LineRope {
  #root: Node | null;
  #seed = 0x9e3779b9;

  constructor(lines: readonly string[]) {
    this.#root = this.#build(lines);
  }

  get length(): number {
    return sizeOf(this.#root);
  }

  /** Replaces positions start to end − 1 with the given lines. */
  replace(start: number, end: number, lines: readonly string[]): void {
    split(this.#root, start);
    const head = cut.left;
    split(cut.right, end - start);
    this.#root = merge(merge(head, this.#build(lines)), cut.right);
  }

  toArray(): string[] {
    const out: string[] = [];
    const stack: Node[] = [];
    let n = this.#root;
    while (n !== null || stack.length > 0) {
      while (n !== null) {
        stack.push(n);
        n = n.left;
      }
      n = stack.pop()!;
      out.push(n.line);
      n = n.right;
    }
    return out;
  }

  #random(): number {
    let s = this.#seed;
    s ^= s << 13; s >>>= 0;
    s ^= s >>> 17;
    s ^= s << 5; s >>>= 0;
    this.#seed = s;
    return s;
  }

  /** A treap over the lines in order, in linear time: the right spine is kept on a stack. */
  #build(lines: readonly string[]): Node | null {
    const spine: Node[] = [];
    for (const line of lines) {
      const node: Node = { line, prio: this.#random(), size: 1, left: null, right: null };
      let last: Node | null = null;
      while (spine.length > 0 && spine[spine.length - 1].prio < node.prio) last = resize(spine.pop()!);
      node.left = last;
      if (spine.length > 0) spine[spine.length - 1].right = node;
      spine.push(node);
    }
    for (let i = spine.length - 1; i >= 0; i--) resize(spine[i]);
    return spine[0] ?? null;
  }
}

/** Where split leaves its two halves: thousands of edits would otherwise make a pair at every level. */
const cut: { left: Node | null; right: Node | null } = { left: null, right: null };

/** The first k lines into cut.left and the rest into cut.right. */
function split(n: Node | null, k: number): void {
  if (n === null) {
    cut.left = null;
    cut.right = null;
  } else if (sizeOf(n.left) >= k) {
    split(n.left, k);
    n.left = cut.right;
    cut.right = resize(n);
  } else {
    split(n.right, k - sizeOf(n.left) - 1);
    n.right = cut.left;
    cut.left = resize(n);
  }
}

function merge(a: Node | null, b: Node | null): Node | null {
  if (a === null) return b;
  if (b === null) return a;
  if (a.prio > b.prio) {
    a.right = merge(a.right, b);
    return resize(a);
  }
  b.left = merge(a, b.left);
  return resize(b);
}
