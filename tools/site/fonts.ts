// The two font families, self-hosted: ten WOFF2 files split by Unicode range, their @font-face rules and the licence.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

interface Face {
  family: string;
  style: 'normal' | 'italic';
  weight: string;
  /** The fontsource style sheet whose rules name the files and their ranges. */
  source: string;
}

const PACKAGES = 'node_modules/@fontsource-variable';
const FACES: Face[] = [
  { family: 'Instrument Sans', style: 'normal', weight: '400 600', source: 'instrument-sans/wght.css' },
  { family: 'Instrument Sans', style: 'italic', weight: '400', source: 'instrument-sans/wght-italic.css' },
  { family: 'JetBrains Mono', style: 'normal', weight: '400 500', source: 'jetbrains-mono/wght.css' },
];
const LICENCES = ['instrument-sans/LICENSE', 'jetbrains-mono/LICENSE'];

export interface FontFile {
  name: string;
  path: string;
  family: string;
  style: string;
  weight: string;
  range: string;
}

/** The font files with the range each serves, from the packages' own rules. */
export function fontFiles(root: string): FontFile[] {
  const files: FontFile[] = [];
  for (const face of FACES) {
    const dir = join(root, PACKAGES, face.source.split('/')[0]);
    const css = readFileSync(join(root, PACKAGES, face.source), 'utf8');
    for (const rule of css.matchAll(/@font-face\s*{([^}]*)}/g)) {
      const file = /url\(\.\/files\/([^)]+\.woff2)\)/.exec(rule[1])?.[1];
      const range = /unicode-range:\s*([^;]+);/.exec(rule[1])?.[1];
      if (!file || !range) throw new Error(`${face.source}: a font rule without a file or range`);
      files.push({ name: file, path: join(dir, 'files', file), family: face.family, style: face.style, weight: face.weight, range });
    }
  }
  if (files.length !== 10) throw new Error(`expected the ten font files of the two families, found ${files.length}`);
  return files;
}

/** @font-face rules; `url` gives each file's address (a site path, or a data address for the standalone report). */
export function fontFaceCss(files: readonly FontFile[], url: (f: FontFile) => string): string {
  return files.map((f) => `@font-face{font-family:"${f.family}";font-style:${f.style};font-weight:${f.weight};`
    + `font-display:swap;src:url(${url(f)}) format("woff2");unicode-range:${f.range}}`).join('\n') + '\n';
}

/** Both families are under the SIL Open Font License 1.1: both copyright notices, then the licence once. */
export function licenceText(root: string): string {
  const texts = LICENCES.map((p) => readFileSync(join(root, PACKAGES, p), 'utf8'));
  const split = (t: string) => {
    const at = t.indexOf('This Font Software is licensed');
    if (at < 0) throw new Error('a font licence is not the SIL Open Font License');
    return [t.slice(0, at).trim(), t.slice(at)];
  };
  const [[firstNotice, body], [secondNotice]] = texts.map(split);
  return `${firstNotice}\n${secondNotice}\n\n${body}`;
}
