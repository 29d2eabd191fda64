import { test } from 'node:test';
import assert from 'node:assert/strict';
import { fitText, wrapText } from './pen.ts';

test('text wrapped into painted lines: at spaces, a no-break space holding, long words broken, the rest cut', () => {
  // One px per character.
  const measure = (text: string) => text.length;
  const cases: [string, string, number, number, string[]][] = [
    ['fits on one line', 'a b c', 10, 2, ['a b c']],
    ['breaks at the last space that fits', '#12 · 2024 · 3 files', 12, 2, ['#12 · 2024 ·', '3 files']],
    ['a no-break space holds its words together', 'aa bb\u00a0cc', 6, 2, ['aa', 'bb\u00a0cc']],
    ['text left after the last line ends it in an ellipsis', 'aaa bbb ccc ddd eee', 7, 2, ['aaa bbb', 'ccc dd…']],
    ['a word wider than a line is broken where it must be', 'abcdefghij', 4, 3, ['abcd', 'efgh', 'ij']],
    ['and cut when the lines run out', 'abcdefghij', 4, 2, ['abcd', 'efg…']],
    ['one line only', 'hello world', 8, 1, ['hello…']],
    ['nothing to wrap', '', 8, 2, ['']],
  ];
  for (const [what, text, max, lines, want] of cases) {
    const got = wrapText(text, max, lines, measure);
    assert.deepEqual(got, want, what);
    assert.ok(got.every((l) => measure(l) <= max), `${what}: every line fits`);
  }
});

test('text cut to a width with an ellipsis, a very long one without measuring all of it', () => {
  const measured: number[] = [];
  const measure = (text: string) => {
    measured.push(text.length);
    return text.length * 5;
  };
  const cases: [string, number, string][] = [
    ['short', 100, 'short'],
    ['exactly', 35, 'exactly'],
    ['one too many', 55, 'one too ma…'],
    ['x', 2, ''],
    ['a '.repeat(5000), 50, 'a a a a a…'],
  ];
  for (const [text, max, want] of cases) assert.equal(fitText(text, max, measure), want, text.slice(0, 20));
  assert.ok(Math.max(...measured) < 100, 'a 10,000-character text is measured only in its start');
});
