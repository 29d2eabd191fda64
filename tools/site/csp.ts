// Content-security hashes of a page's inline script and style elements: for the shell's script-src, and for
// the policy a standalone page carries itself.
import { createHash } from 'node:crypto';
import { parse } from 'parse5';

type Node = { nodeName: string; attrs?: { name: string; value: string }[]; childNodes?: Node[]; value?: string };

function* elements(node: Node, tag: 'script' | 'style'): Generator<Node> {
  if (node.nodeName === tag) yield node;
  const children = node.nodeName === 'template' ? (node as { content?: Node }).content?.childNodes : node.childNodes;
  for (const child of children ?? []) yield* elements(child, tag);
}

function inlineHashes(html: string, tag: 'script' | 'style'): string[] {
  const tokens: string[] = [];
  for (const element of elements(parse(html) as Node, tag)) {
    if (element.attrs?.some((a) => a.name === 'src')) continue;
    const text = (element.childNodes ?? []).map((c) => c.value ?? '').join('');
    if (text === '') continue;
    tokens.push(`'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`);
  }
  return tokens;
}

/** One 'sha256-…' token per inline script element with text, in document order. */
export function inlineScriptHashes(html: string): string[] {
  return inlineHashes(html, 'script');
}

/**
 * The policy of a page opened from disk, where no server sends one: only its own inline scripts and styles
 * run, pinned by hash, and it reaches for nothing but the data it carries.
 */
export function standalonePolicy(html: string): string {
  return ["default-src 'none'", `script-src ${inlineHashes(html, 'script').join(' ')}`,
    `style-src ${inlineHashes(html, 'style').join(' ')}`, 'img-src data: blob:', 'font-src data:', 'media-src blob:',
    "connect-src 'none'", "base-uri 'none'", "form-action 'none'", "frame-src 'none'", "child-src 'none'"].join('; ');
}

/** The page with its standalone policy in its head, after the character set and before any script or style. */
export function withStandalonePolicy(html: string): string {
  const meta = `<meta http-equiv="Content-Security-Policy" content="${standalonePolicy(html)}">`;
  if (!/<head>\s*<meta charset="utf-8">/i.test(html)) throw new Error('the page does not start its head with its character set');
  return html.replace(/<meta charset="utf-8">/i, (charset) => `${charset}\n${meta}`);
}
