// Writes the package's copyright file in the machine-readable format: the program's own notice, then every
// component the package carries from others, with the holders and licence read from that component's own
// package, so the file follows the pinned versions.
//   node packaging/write-copyright.mjs --own packaging/copyright-own --out FILE
//        [--npm DIR]... [--debian PACKAGE:PATTERN]...
// --npm names an npm package (a folder under node_modules) compiled or bundled into the program; the
// packages listed as dependencies in package.json (what the page ships) are added to those.
// --debian names a Debian package whose files the program compiles in (header-only libraries), and the
// pattern of its own copyright file's Files paragraphs that cover them (include/*).
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

const root = resolve(fileURLToPath(new URL('..', import.meta.url)));
const { values: opt } = parseArgs({
  options: {
    own: { type: 'string' }, out: { type: 'string' },
    npm: { type: 'string', multiple: true, default: [] }, debian: { type: 'string', multiple: true, default: [] },
  },
});
const COMMON = '/usr/share/common-licenses';
// npm's licence identifiers in the format's own names where they differ.
const DEP5_NAME = { MIT: 'Expat' };
const LICENCE_FILES = ['LICENSE', 'LICENSE.md', 'LICENSE.txt', 'LICENCE', 'COPYING', 'OFL.txt'];

const fail = (why) => {
  throw new Error(why);
};
const squeeze = (text) => text.replace(/\s+/g, ' ').trim();

/** Text as a field's continuation lines: one space in front, "." for a blank line. */
const continuation = (text) => text.trim().split('\n').map((l) => (l.trim() === '' ? ' .' : ` ${l.trimEnd()}`)).join('\n');

/** The notice lines ("Copyright (c) 2014 A", possibly several on one line) and the licence text after them. */
function splitNotice(text) {
  const lines = text.replace(/\r/g, '').split('\n');
  const holders = [];
  let body = 0;
  for (let i = 0; i < lines.length; i += 1) {
    const line = lines[i].trim();
    // Blank lines and a title ("The MIT License (MIT)") before the notice.
    if (holders.length === 0 && (line === '' || /^[\w ()-]*licen[cs]e[\w ()-]*$/i.test(line))) continue;
    if (!/^(copyright\b|\(c\))/i.test(line) || /copyright (notice|holder)/i.test(line)) break;
    for (const part of line.split(/copyright\s+/i).map((p) => p.trim()).filter(Boolean)) {
      // A font licence names each file after its notice ("… Authors (url) Name-Italic[wght].ttf:").
      holders.push(part.replace(/^\(c\)\s*/i, '').replace(/\s+\S+\.(ttf|otf):$/, '').trim());
    }
    body = i + 1;
  }
  return { holders: [...new Set(holders)], body: lines.slice(body).join('\n').trim() };
}

function npmComponent(dir) {
  const folder = join(root, 'node_modules', dir);
  const pkgPath = join(folder, 'package.json');
  if (!existsSync(pkgPath)) fail(`${dir} is not installed in node_modules`);
  const pkg = JSON.parse(readFileSync(pkgPath, 'utf8'));
  if (typeof pkg.license !== 'string') fail(`${dir}/package.json names no licence`);
  const file = LICENCE_FILES.find((f) => existsSync(join(folder, f))) ?? fail(`${dir} carries no licence file`);
  const { holders, body } = splitNotice(readFileSync(join(folder, file), 'utf8'));
  const author = typeof pkg.author === 'string' ? pkg.author : pkg.author?.name;
  // A licence text without a notice (MPL-2.0) leaves the package's author as the holder.
  if (holders.length === 0 && author) holders.push(author.replace(/\s*<[^>]*>/, ''));
  if (holders.length === 0) fail(`${dir} names no copyright holder`);
  return {
    files: `node_modules/${dir}/*`, holders, licence: DEP5_NAME[pkg.license] ?? pkg.license, body,
    comment: `${pkg.name} ${pkg.version}, from its package.json and ${file}`,
  };
}

/** The paragraphs of a Debian copyright file, each as a map of field to value (continuations joined by "\n"). */
function paragraphs(text) {
  return text.split(/\n\s*\n/).map((block) => {
    const fields = {};
    let last = null;
    for (const line of block.split('\n')) {
      if (/^\s/.test(line) && last) fields[last] += `\n${line.trim() === '.' ? '' : line.trim()}`;
      else if (/^[A-Za-z-]+:/.test(line)) {
        last = line.slice(0, line.indexOf(':'));
        fields[last] = line.slice(line.indexOf(':') + 1).trim();
      }
    }
    return fields;
  });
}

function debianComponent(spec) {
  const [name, pattern] = spec.split(':');
  const path = `/usr/share/doc/${name}/copyright`;
  if (!existsSync(path)) fail(`${path} does not exist: is ${name} installed?`);
  const all = paragraphs(readFileSync(path, 'utf8'));
  const prefix = pattern.replace(/\*$/, '');
  const covering = all.filter((p) => p.Files?.split(/\s+/).some((f) => f === '*' || f.startsWith(prefix)));
  if (covering.length === 0) fail(`${path} has no Files paragraph for ${pattern}`);
  const licence = covering[0].License.split('\n')[0];
  if (covering.some((p) => p.License.split('\n')[0] !== licence)) fail(`${path}: ${pattern} is under more than one licence`);
  const text = all.find((p) => p.License && !p.Files && p.License.split('\n')[0] === licence);
  const holders = covering.flatMap((p) => p.Copyright.split('\n').map((h) => h.trim()).filter(Boolean));
  const version = debianVersion(name);
  return {
    files: pattern, holders: [...new Set(holders)], licence, body: text ? text.License.split('\n').slice(1).join('\n') : '',
    comment: `the ${pattern} files of the Debian package ${name}${version}, compiled in; from its copyright file`,
  };
}

function debianVersion(name) {
  const status = readFileSync('/var/lib/dpkg/status', 'utf8');
  const entry = status.split('\n\n').find((p) => p.startsWith(`Package: ${name}\n`));
  const version = entry && /^Version: (.+)$/m.exec(entry)?.[1];
  return version ? ` ${version}` : '';
}

/** One stand-alone paragraph per licence; a licence Debian holds in common-licenses is referred to when its text is that one. */
function licenceParagraph(name, bodies) {
  if (existsSync(join(COMMON, name)) && bodies.every((b) => squeeze(b) === squeeze(readFileSync(join(COMMON, name), 'utf8')))) {
    return `License: ${name}\n On Debian systems, the full text of this licence is in ${COMMON}/${name}.`;
  }
  const texts = [...new Set(bodies.filter(Boolean).map(squeeze))];
  if (texts.length !== 1) fail(`the components under ${name} carry ${texts.length} different texts of it`);
  return `License: ${name}\n${continuation(bodies.find((b) => squeeze(b) === texts[0]))}`;
}

function copyrightFile(own, components) {
  const byLicence = new Map();
  for (const c of components) byLicence.set(c.licence, [...(byLicence.get(c.licence) ?? []), c.body]);
  const files = components.map((c) => [`Files: ${c.files}`, `Copyright: ${c.holders.join('\n ')}`,
    `License: ${c.licence}`, `Comment: ${c.comment}`].join('\n'));
  const licences = [...byLicence].map(([name, bodies]) => licenceParagraph(name, bodies));
  return `${[own.trim(), ...files, ...licences].join('\n\n')}\n`;
}

try {
  if (!opt.own || !opt.out) fail('--own and --out are required');
  const shipped = Object.keys(JSON.parse(readFileSync(join(root, 'package.json'), 'utf8')).dependencies ?? {});
  const components = [...new Set([...opt.npm, ...shipped])].map(npmComponent).concat(opt.debian.map(debianComponent));
  writeFileSync(opt.out, copyrightFile(readFileSync(opt.own, 'utf8'), components));
} catch (err) {
  console.error(`write-copyright: ${err instanceof Error ? err.message : err}`);
  process.exit(1);
}
