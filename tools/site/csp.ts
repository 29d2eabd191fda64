// Content-security hashes of a page's inline script elements, as the shell's script-src wants them.
import { createHash } from 'node:crypto';
import { parse } from 'parse5';

type Node = { nodeName: string; attrs?: { name: string; value: string }[]; childNodes?: Node[]; value?: string };

function* scripts(node: Node): Generator<Node> {
  if (node.nodeName === 'script') yield node;
  const children = node.nodeName === 'template' ? (node as { content?: Node }).content?.childNodes : node.childNodes;
  for (const child of children ?? []) yield* scripts(child);
}

/** One 'sha256-…' token per inline script element with text, in document order. */
export function inlineScriptHashes(html: string): string[] {
  const tokens: string[] = [];
  for (const script of scripts(parse(html) as Node)) {
    if (script.attrs?.some((a) => a.name === 'src')) continue;
    const text = (script.childNodes ?? []).map((c) => c.value ?? '').join('');
    if (text === '') continue;
    tokens.push(`'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`);
  }
  return tokens;
}
