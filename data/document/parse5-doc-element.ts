// The `doc` element reader for code that runs outside a browser (build steps, unit tests).
import { parse, type DefaultTreeAdapterMap } from 'parse5';
import type { DocElementReader } from './check.ts';

type Node = DefaultTreeAdapterMap['node'];
type Element = DefaultTreeAdapterMap['element'];

const isElement = (n: Node): n is Element => 'tagName' in n;

function findById(node: Node, id: string): Element | null {
  if (isElement(node) && node.attrs.some((a) => a.name === 'id' && a.value === id)) return node;
  const kids = 'childNodes' in node ? node.childNodes : [];
  for (const kid of kids) {
    const hit = findById(kid, id);
    if (hit) return hit;
  }
  return null;
}

function textOf(node: Node): string {
  if (node.nodeName === '#text') return (node as DefaultTreeAdapterMap['textNode']).value;
  return 'childNodes' in node ? node.childNodes.map(textOf).join('') : '';
}

export const parse5DocElement: DocElementReader = (html) => {
  const hit = findById(parse(html), 'doc');
  return hit ? textOf(hit) : null;
};
