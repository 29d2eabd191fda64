// Folds a document with more units than the limit into folder orbits: one orbit per area to start, the
// heaviest folders opened first while the count stays within the limit, one folder split to fill the rest,
// then the folders the user opened.
import {
  buildAreaTrees, childrenOf, entryFiles, entryOf, entryWeight, unitWeights, type OrbitEntry,
} from './folder-tree.ts';
import { foldCommits, foldComplexity } from './fold-history.ts';
import type { FoldableDocument, Folding, Orbit } from './folding-types.ts';

export const ORBIT_LIMIT = 100;

export function foldUnits<D extends FoldableDocument>(doc: D, limit: number, opened: Iterable<string>): Folding<D> {
  if (doc.units.length <= limit) return identityFolding(doc);
  const weights = unitWeights(doc);
  const list = buildAreaTrees(doc, weights).map((tree) => entryOf(tree.root, tree.area));
  openGreedily(list, limit, weights);
  splitOneFolder(list, limit, weights);
  applyOpened(list, [...opened]);
  if (list.every((entry) => 'file' in entry)) return identityFolding(doc);
  const orbits = list.map((entry) => orbitFor(entry, doc));
  const orbitOf = new Array<number>(doc.units.length).fill(-1);
  orbits.forEach((orbit, index) => orbit.files.forEach((unit) => (orbitOf[unit] = index)));
  const folded: D = {
    ...doc,
    units: orbits.map(({ id, area }) => ({ id, area })),
    commits: foldCommits(doc.commits, orbitOf, orbits.length),
    complexity: foldComplexity(doc.complexity ?? [], orbitOf),
  };
  return { doc: folded, orbits, orbitOf, grouped: orbits.filter((orbit) => orbit.folder !== null).length };
}

/** One orbit per unit; the document itself is the folded one. */
export function identityFolding<D extends FoldableDocument>(doc: D): Folding<D> {
  return {
    doc,
    orbits: doc.units.map((unit, index) => ({ id: unit.id, area: unit.area, files: [index], folder: null })),
    orbitOf: doc.units.map((_, index) => index),
    grouped: 0,
  };
}

/** The name of a folder orbit: its path and a slash, or its area's name and a slash at the top level. */
export function folderOrbitId(area: string, path: string): string {
  return `${path || area}/`;
}

function openGreedily(list: OrbitEntry[], limit: number, weights: readonly number[]): void {
  for (;;) {
    let best = -1;
    let bestWeight = -Infinity;
    let bestChildren: OrbitEntry[] = [];
    list.forEach((entry, index) => {
      if (!('dir' in entry) || entry.dir.weight <= bestWeight) return;
      const children = childrenOf(entry.dir, entry.area);
      if (list.length - 1 + children.length > limit) return;
      [best, bestWeight, bestChildren] = [index, entryWeight(entry, weights), children];
    });
    if (best < 0) return;
    list.splice(best, 1, ...bestChildren);
  }
}

/** Fills the slots the greedy pass left free with the heaviest children of the heaviest folder. */
function splitOneFolder(list: OrbitEntry[], limit: number, weights: readonly number[]): void {
  const free = limit - list.length;
  let best = -1;
  list.forEach((entry, index) => {
    if ('dir' in entry && (best < 0 || entry.dir.weight > entryWeight(list[best], weights))) best = index;
  });
  if (free < 1 || best < 0) return;
  const entry = list[best] as Extract<OrbitEntry, { dir: unknown }>;
  const children = childrenOf(entry.dir, entry.area)
    .map((child, order) => ({ child, order, weight: entryWeight(child, weights) }))
    .sort((a, b) => b.weight - a.weight || a.order - b.order)
    .map(({ child }) => child);
  const rest: OrbitEntry = { area: entry.area, rest: entry.dir, kids: children.slice(free) };
  list.splice(best, 1, ...children.slice(0, free), rest);
}

/** Opens every folder named in the opened set and its ancestors; the limit does not apply. */
function applyOpened(list: OrbitEntry[], opened: readonly string[]): void {
  for (;;) {
    const index = list.findIndex((entry) => isOpened(entry, opened));
    if (index < 0) return;
    const entry = list[index];
    if ('dir' in entry) replaceEntry(list, index, childrenOf(entry.dir, entry.area));
    else if ('rest' in entry) replaceEntry(list, index, entry.kids);
  }
}

/** The entry at index replaced by items, which may be a folder's many thousands of files: no spread into a call. */
function replaceEntry(list: OrbitEntry[], index: number, items: readonly OrbitEntry[]): void {
  const tail = list.splice(index + 1);
  list.length = index;
  for (const item of items) list.push(item);
  for (const item of tail) list.push(item);
}

function isOpened(entry: OrbitEntry, opened: readonly string[]): boolean {
  if ('file' in entry) return false;
  const path = 'dir' in entry ? entry.dir.path : entry.rest.path;
  return opened.some((key) => {
    if (!key.startsWith(`${entry.area}:`)) return false;
    const folder = key.slice(key.indexOf(':') + 1);
    return path === '' || folder === path || folder.startsWith(`${path}/`);
  });
}

function orbitFor(entry: OrbitEntry, doc: FoldableDocument): Orbit {
  if ('file' in entry) {
    return { id: doc.units[entry.file].id, area: entry.area, files: [entry.file], folder: null };
  }
  if ('dir' in entry) {
    return { id: folderOrbitId(entry.area, entry.dir.path), area: entry.area, files: entryFiles(entry), folder: entry.dir.path };
  }
  const id = `${folderOrbitId(entry.area, entry.rest.path)} (other files)`;
  return { id, area: entry.area, files: entryFiles(entry), folder: entry.rest.path };
}
