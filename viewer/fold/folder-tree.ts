// Folder trees per area, built from unit ids, and the worklist entries that stand for their folders and files.
import type { FoldableDocument } from './folding-types.ts';

export interface FolderNode {
  /** Path within the repository, components joined by slashes; '' for the area's top level. */
  path: string;
  dirs: Map<string, FolderNode>;
  /** Units directly in this folder, in document order. */
  files: number[];
  /** Churn of every unit below this folder. */
  weight: number;
  /** Units below this folder. */
  count: number;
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
    if (!tree) trees.set(unit.area, (tree = { area: unit.area, root: newNode('') }));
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

function newNode(path: string): FolderNode {
  return { path, dirs: new Map(), files: [], weight: 0, count: 0 };
}

function childOf(node: FolderNode, name: string): FolderNode {
  let child = node.dirs.get(name);
  if (!child) node.dirs.set(name, (child = newNode(node.path ? `${node.path}/${name}` : name)));
  return child;
}

/** A chain of folders that hold nothing but one subfolder becomes its deepest member. */
export function collapse(node: FolderNode): FolderNode {
  while (node.files.length === 0 && node.dirs.size === 1) node = node.dirs.values().next().value!;
  return node;
}

/** A folder that holds a single unit, however deep, is that unit's file entry. */
export function entryOf(node: FolderNode, area: string): OrbitEntry {
  const collapsed = collapse(node);
  if (collapsed.count === 1) return { area, file: onlyFile(collapsed) };
  return { area, dir: collapsed };
}

function onlyFile(node: FolderNode): number {
  if (node.files.length > 0) return node.files[0];
  return onlyFile(node.dirs.values().next().value!);
}

/** Subfolders first, then the folder's own files. */
export function childrenOf(node: FolderNode, area: string): OrbitEntry[] {
  const children: OrbitEntry[] = [];
  for (const dir of node.dirs.values()) children.push(entryOf(dir, area));
  for (const file of node.files) children.push({ area, file });
  return children;
}

export function allFiles(node: FolderNode): number[] {
  const files = [...node.files];
  for (const dir of node.dirs.values()) files.push(...allFiles(dir));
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
