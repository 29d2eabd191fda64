import { test } from 'node:test';
import assert from 'node:assert/strict';
import { identityFolding } from '../../../viewer/index.ts';
import { noteText, openedName } from './orbit-note.ts';

test('the remembered name of an opened folder', () => {
  const cases: [string, string][] = [
    ['a/b/c/', 'c/'], ['src/parser/', 'parser/'], ['src/', 'src/'], ['core/', 'core/'],
    ['src/ (other files)', 'src/ (other files)'], ['a/b/c.rs', 'a/b/c.rs'],
  ];
  for (const [id, want] of cases) assert.equal(openedName(id), want, id);
});

test('the note names the orbits, the files and the folders', () => {
  const folding = { ...identityFolding({ units: [{ id: 'a', area: 'core' }, { id: 'b', area: 'core' }], commits: [] }), grouped: 1 };
  assert.equal(noteText(folding, 1234, null), '2 orbits for 1,234 files: 1 of them stand for a folder. Double-click one to open it.');
  assert.equal(noteText(folding, 1234, 'c/'), '2 orbits for 1,234 files: 1 of them stand for a folder. Opened c/.');
});
