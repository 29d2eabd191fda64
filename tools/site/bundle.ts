// The page script and style sheet: one esbuild pass, content-hashed names, kept in memory until written.
import { build } from 'esbuild';
import { basename, join } from 'node:path';

export interface Bundle {
  /** File names under the build folder. */
  scriptName: string;
  styleName: string;
  /** The worker that paints the lists, which the page script starts from beside itself. */
  workerName: string;
  script: string;
  style: string;
  worker: string;
}

export async function bundlePage(root: string): Promise<Bundle> {
  const common = {
    absWorkingDir: root, bundle: true, target: ['es2022', 'safari16'], minify: true, write: false as const,
    outdir: join(root, 'build-out'), entryNames: '[name]-[hash]', logLevel: 'silent' as const, legalComments: 'none' as const,
  };
  const [worker] = (await build({ ...common, entryPoints: [join(root, 'page/lib/lists/ink-worker.ts')], format: 'iife' })).outputFiles;
  const result = await build({
    ...common,
    entryPoints: [join(root, 'page/main.ts')],
    format: 'esm',
    sourcemap: false,
    define: { INK_WORKER: JSON.stringify(`./${basename(worker.path)}`) },
    assetNames: '[name]-[hash]',
    loader: { '.glsl': 'text', '.vert': 'text', '.frag': 'text' },
  });
  const js = result.outputFiles.filter((f) => f.path.endsWith('.js'));
  const css = result.outputFiles.filter((f) => f.path.endsWith('.css'));
  if (js.length !== 1 || css.length !== 1) {
    throw new Error(`the page bundle should be one script and one style sheet, got ${result.outputFiles.map((f) => basename(f.path)).join(', ')}`);
  }
  return {
    scriptName: basename(js[0].path), styleName: basename(css[0].path), workerName: basename(worker.path),
    script: js[0].text, style: css[0].text, worker: worker.text,
  };
}
