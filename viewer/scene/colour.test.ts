import { test } from 'node:test';
import assert from 'node:assert/strict';
import { standardAreas } from '../../data/document/make-document.ts';
import { beadColor, complexityColor, complexityLevel, kindColours, mix, parseHex } from './colour.ts';
import { parseChannels, readTheme, readThemeColours } from './theme.ts';

const kinds = kindColours([{ ...standardAreas()[0], name: 'api' }, ...standardAreas().slice(1)]);

test('bead colour: the kind colour greyed by the whitespace-only share', () => {
  const cases: [string, { kind: string; cos: number; add: number; del: number }, number[]][] = [
    ['core is the first area, whatever its name', { kind: 'core', cos: 0, add: 5, del: 0 }, [58, 142, 160]],
    ['docs', { kind: 'docs', cos: 0, add: 1, del: 0 }, [201, 147, 46]],
    ['tests', { kind: 'tests', cos: 0, add: 1, del: 0 }, [90, 154, 92]],
    ['an unknown kind takes the tooling colour', { kind: 'misc', cos: 0, add: 1, del: 0 }, [140, 111, 88]],
    ['no lines changed counts as no cosmetic share', { kind: 'core', cos: 0, add: 0, del: 0 }, [58, 142, 160]],
    ['a third cosmetic mixes halfway to grey', { kind: 'core', cos: 2, add: 4, del: 2 }, [104, 147, 155]],
    ['two thirds or more is grey', { kind: 'docs', cos: 4, add: 3, del: 3 }, [150, 152, 150]],
  ];
  for (const [name, commit, want] of cases) assert.deepEqual(beadColor(kinds, commit), want, name);
});

test('mixing rounds halves upward', () => {
  assert.deepEqual(mix([0, 0, 0], [1, 3, 5], 0.5), [1, 2, 3]);
  assert.deepEqual(mix([10, 10, 10], [0, 0, 0], 0.05), [10, 10, 10]);
});

test('complexity level and colour run from CC 8 to CC 40', () => {
  const cases: [number, number, number[]][] = [
    [0, 0, [112, 122, 128]], [8, 0, [112, 122, 128]], [24, 0.5, [144, 101, 95]], [40, 1, [176, 80, 62]], [99, 1, [176, 80, 62]],
  ];
  for (const [cc, level, rgb] of cases) {
    assert.equal(complexityLevel(cc), level, `level ${cc}`);
    assert.deepEqual(complexityColor(cc), rgb, `colour ${cc}`);
  }
});

test('theme colours parse or keep the current value', () => {
  assert.deepEqual(parseHex('#C9932e'), [201, 147, 46]);
  assert.equal(parseHex('c9932e'), null);
  assert.deepEqual(parseChannels(' 214, 222,224 '), [214, 222, 224]);
  for (const bad of ['', '1,2', '1,2,3,4', '300, 0, 0', 'red']) assert.equal(parseChannels(bad), null, bad);
  const props = (values: Record<string, string>) => ({ getPropertyValue: (k: string) => values[k] ?? '' });
  const theme = readTheme(props({}));
  assert.deepEqual(theme, { ink: [37, 49, 58], gold: [201, 147, 46], font: 'system-ui, sans-serif' });
  readThemeColours(props({ '--canvas-ink': '214, 222, 224', '--gold': '#D9A441' }), theme);
  assert.deepEqual([theme.ink, theme.gold], [[214, 222, 224], [217, 164, 65]]);
  readThemeColours(props({ '--canvas-ink': 'nonsense', '--gold': '#12' }), theme);
  assert.deepEqual([theme.ink, theme.gold], [[214, 222, 224], [217, 164, 65]]);
  assert.equal(readTheme(props({ '--sans': ' "Instrument Sans", sans-serif ' })).font, '"Instrument Sans", sans-serif');
});
