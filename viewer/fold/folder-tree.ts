// Folder trees per area, built from unit ids, and the worklist entries that stand for their folders and files.
import type { FoldableDocument } from './folding-types.ts';

/**
 * A folder of an area's tree. Its path is made when first read: a deep chain of folders would otherwise spell out
 * every prefix of every path, a cost that grows with the square of the depth.
 */
export class FolderNode {
  dirs = new Map<string, FolderNode>();
  /** Units directly in this folder, in document order. */
  files: number[] = [];
  /** Churn of every unit below this folder. */
  weight = 0;
  /** Units below this folder. */
  count = 0;
  #path: string | null;
  /** What collapse gives for this folder, once asked: the folding passes ask again and again. */
  collapsed: FolderNode | null = null;

  constructor(readonly name: string, readonly parent: FolderNode | null) {
    this.#path = parent === null ? '' : null;
  }

  /** Path within the repository, components joined by slashes; '' for the area's top level. */
  get path(): string {
    if (this.#path !== null) return this.#path;
    const names: string[] = [];
    let node: FolderNode | null = this;
    while (node !== null && node.#path === null) {
      names.push(node.name);
      node = node.parent;
    }
    const base = node === null ? '' : node.#path!;
    names.reverse();
    this.#path = base === '' ? names.join('/') : `${base}/${names.join('/')}`;
    return this.#path;
  }
}

export type OrbitEntry =
  | { area: string; dir: FolderNode }
  | { area: string; file: number }
  | { area: string; rest: FolderNode; kids: OrbitEntry[] };

export interface AreaTree {
  area: string;
  root: FolderNode;
}

/** Lines added plus deleted over the whole history, per unit. */
export function unitWeights(doc: FoldableDocument): number[] {
  const weights = new Array<number>(doc.units.length).fill(0);
  for (const commit of doc.commits) {
    for (const [unit, added, deleted] of commit.changes) {
      if (unit >= 0 && unit < weights.length) weights[unit] += added + deleted;
    }
  }
  return weights;
}

/** One tree per area, in the order of each area's first unit. */
export function buildAreaTrees(doc: FoldableDocument, weights: readonly number[]): AreaTree[] {
  const trees = new Map<string, AreaTree>();
  doc.units.forEach((unit, index) => {
    let tree = trees.get(unit.area);
    if (!tree) trees.set(unit.area, (tree = { area: unit.area, root: new FolderNode('', null) }));
    const folders = unit.id.split('/').slice(0, -1);
    let node = tree.root;
    for (const name of folders) {
      node.weight += weights[index];
      node.count += 1;
      node = childOf(node, name);
    }
    node.weight += weights[index];
    node.count += 1;
    node.files.push(index);
  });
  return [...trees.values()];
}

function childOf(node: FolderNode, name: string): FolderNode {
  let child = node.dirs.get(name);
  if (!child) node.dirs.set(name, (child = new FolderNode(name, node)));
  return child;
}

/** A chain of folders that hold nothing but one subfolder becomes its deepest member. */
export function collapse(node: FolderNode): FolderNode {
  if (node.collapsed !== null) return node.collapsed;
  let deepest = node;
  while (deepest.files.length === 0 && deepest.dirs.size === 1) deepest = deepest.dirs.values().next().value!;
  node.collapsed = deepest;
  return deepest;
}

/** A folder that holds a single unit, however deep, is that unit's file entry. */
export function entryOf(node: FolderNode, area: string): OrbitEntry {
  const collapsed = collapse(node);
  if (collapsed.count === 1) return { area, file: onlyFile(collapsed) };
  return { area, dir: collapsed };
}

function onlyFile(node: FolderNode): number {
  while (node.files.length === 0) node = node.dirs.values().next().value!;
  return node.files[0];
}

/** Subfolders first, then the folder's own files. */
export function childrenOf(node: FolderNode, area: string): OrbitEntry[] {
  const children: OrbitEntry[] = [];
  for (const dir of node.dirs.values()) children.push(entryOf(dir, area));
  for (const file of node.files) children.push({ area, file });
  return children;
}

/** Every unit below the folder, its own files before each subfolder's, without recursion: paths may be deep. */
export function allFiles(node: FolderNode): number[] {
  const files: number[] = [];
  const stack = [node];
  while (stack.length > 0) {
    const next = stack.pop()!;
    for (const file of next.files) files.push(file);
    const dirs = [...next.dirs.values()];
    for (let i = dirs.length - 1; i >= 0; i--) stack.push(dirs[i]);
  }
  return files;
}

export function entryFiles(entry: OrbitEntry): number[] {
  if ('file' in entry) return [entry.file];
  if ('dir' in entry) return allFiles(entry.dir);
  return entry.kids.flatMap(entryFiles);
}

export function entryWeight(entry: OrbitEntry, weights: readonly number[]): number {
  if ('dir' in entry) return entry.dir.weight;
  if ('file' in entry) return weights[entry.file];
  return 0;
}
