// One share of the fuzz campaign: runs count inputs of one kind from one fast-check seed and prints a summary
// line of JSON: outcomes, the slowest inputs, and every failure with the case that replays it.
import fc from 'fast-check';
import { runDropPath } from '../../tests/fuzz/drop-path.ts';
import { documentCase, documentText, documentsIn, seedsFrom, snapshotCase, snapshotText } from '../../tests/fuzz/mutations.ts';
import { checkSnapshots } from '../../tests/fuzz/snapshot-path.ts';

const [kind, countText, seedText, corpus] = process.argv.slice(2);
const count = Number(countText);
const seed = Number(seedText);
const seeds = seedsFrom();
const documents = corpus ? [...seeds.documents, ...documentsIn(corpus)] : seeds.documents;

interface Failure { place: string; message: string; input: unknown }
const summary = { kind, count, accepted: 0, refused: 0, failures: [] as Failure[], slowest: [] as { ms: number; cpu: number; bytes: number; input: unknown }[], over2s: 0 };

function record(ms: number, cpu: number, bytes: number, input: unknown): void {
  if (ms > 2000) summary.over2s += 1;
  summary.slowest.push({ ms, cpu, bytes, input });
  summary.slowest.sort((a, b) => b.ms - a.ms);
  summary.slowest.length = Math.min(summary.slowest.length, 5);
}

function cpuMs(since: NodeJS.CpuUsage): number {
  const used = process.cpuUsage(since);
  return (used.user + used.system) / 1000;
}

function fail(e: unknown, input: unknown): void {
  const err = e as Error;
  const frame = (err.stack ?? '').split('\n').find((l) => /\/(data|viewer|page)\//.test(l)) ?? (err.stack ?? '').split('\n')[1] ?? '';
  summary.failures.push({ place: frame.trim().replace(/^at /, ''), message: `${err.name}: ${err.message}`.slice(0, 300), input });
}

if (kind === 'documents') {
  for (const c of fc.sample(documentCase(documents.length), { numRuns: count, seed })) {
    const { text, name } = documentText(c, documents);
    const start = process.hrtime.bigint();
    const cpu = process.cpuUsage();
    try {
      const outcome = await runDropPath(text, name, c.actions);
      if ('accepted' in outcome) summary.accepted += 1;
      else summary.refused += 1;
    } catch (e) {
      fail(e, c);
    }
    record(Number(process.hrtime.bigint() - start) / 1e6, cpuMs(cpu), text.length, c);
  }
} else {
  for (const c of fc.sample(snapshotCase(seeds.snapshots.length), { numRuns: count, seed })) {
    const text = snapshotText(c, seeds.snapshots);
    const start = process.hrtime.bigint();
    const cpu = process.cpuUsage();
    try {
      if (checkSnapshots(text) === null) summary.refused += 1;
      else summary.accepted += 1;
    } catch (e) {
      fail(e, c);
    }
    record(Number(process.hrtime.bigint() - start) / 1e6, cpuMs(cpu), text.length, c);
  }
}
process.stdout.write(`${JSON.stringify(summary)}\n`);
process.exit(0);
