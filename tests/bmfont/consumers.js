// to-bmfont's output as the npm readers take it: load-bmfont (through
// parse-bmfont-ascii, -xml and -binary) reads every form, each glyph drawn alone from
// the page must be the font's character as show prints it, placed from the baseline
// that base names, and layout-bmfont-text's layout of a text, drawn from the page,
// must be what render draws.
//
//   node consumers.js VELLOQUIN_FONT SAMPLE_FONT DEJAVU_TTF WORK_DIRECTORY
'use strict';

const assert = require('assert');
const fs = require('fs');
const path = require('path');
const loadBmfont = require('load-bmfont');
const createLayout = require('layout-bmfont-text');
const { PNG } = require('pngjs');
const { makeFonts, showFont } = require('./fonts');

// The picture render draws of text: rows of '#' and '.'.
function rendered(run, font, text) {
  return run(['render', font, '--', text], { encoding: 'utf8' }).stdout.trimEnd().split('\n');
}

function loaded(file) {
  return new Promise((resolve, reject) =>
    loadBmfont(file, (error, font) => (error ? reject(error) : resolve(font))));
}

// Page p of the description file, decoded.
function pageOf(file, font, p) {
  return PNG.sync.read(fs.readFileSync(path.join(path.dirname(file), font.pages[p])));
}

function litOnPage(page, x, y) {
  const at = 4 * (y * page.width + x);
  return page.data[at + 3] !== 0;
}

// The text form as LÖVE's reader needs it: "info" first, fields separated by single
// spaces, each KEY=number, KEY=n,n,... or KEY="string" with no '"' or '=' inside.
function checkTextForm(bytes) {
  assert.strictEqual(bytes.subarray(0, 5).toString('latin1'), 'info ');
  const text = bytes.toString('utf8');
  assert.ok(text.endsWith('\n'));
  for (const line of text.slice(0, -1).split('\n')) {
    assert.match(line, /^[a-z]+( [A-Za-z]+=("[^"=]*"|-?\d+(,-?\d+)*))+$/, line);
    assert.doesNotMatch(line, /^kerning/);
  }
}

// One case of fonts.js through every form.
async function checkFont(run, work, { name, font, extra, ascent, face, sharedCodes, text, renderText }) {
  const shown = showFont(run, path.join(work, font));
  for (const form of ['text', 'xml', 'binary']) {
    const fnt = path.join(work, `${name}-${form}.fnt`);
    run(['to-bmfont', font, fnt, '--format', form, ...extra]);
    if (form === 'text') checkTextForm(fs.readFileSync(fnt));
    const bm = await loaded(fnt);
    const where = `${name} (${form})`;

    assert.strictEqual(bm.common.lineHeight, shown.charHeight, where);
    assert.strictEqual(bm.common.base, ascent, where);
    assert.strictEqual(bm.info.unicode, 1, where);
    assert.strictEqual(bm.info.face, face, where);
    assert.strictEqual(bm.pages.length, bm.common.pages, where);
    assert.deepStrictEqual(bm.pages, [`${name}-${form}_0.png`], where);
    const page = pageOf(fnt, bm, 0);
    assert.strictEqual(bm.common.scaleW, page.width, where);
    assert.strictEqual(bm.common.scaleH, page.height, where);
    // White, its alpha the coverage, on a transparent background.
    for (let k = 0; k < page.data.length; k += 4) {
      assert.deepStrictEqual([...page.data.subarray(k, k + 3)], [255, 255, 255], where);
      assert.ok(page.data[k + 3] === 0 || page.data[k + 3] === 255, where);
    }

    // One char for each code, each glyph alone the font's character from its baseline.
    const expected = new Map(shown.byCode);
    for (const [code, others] of sharedCodes)
      for (const other of others) if (!expected.has(other)) expected.set(other, shown.byCode.get(code));
    assert.strictEqual(bm.chars.length, expected.size, where);
    assert.strictEqual(new Set(bm.chars.map((c) => c.id)).size, bm.chars.length, where);
    for (const c of bm.chars) {
      const character = expected.get(c.id);
      const at = `${where} U+${c.id.toString(16)}`;
      assert.ok(character, at);
      assert.strictEqual(c.xadvance, character.width, at);
      assert.strictEqual(c.page, 0, at);
      const want = new Set();
      character.rows.forEach((row, y) =>
        [...row].forEach((pixel, x) => pixel === '#' && want.add(`${x},${y - ascent}`)));
      if (want.size === 0) assert.deepStrictEqual([c.width, c.height], [0, 0], at);
      assert.ok(c.x + c.width <= page.width && c.y + c.height <= page.height, at);
      const got = new Set();
      for (let y = 0; y < c.height; ++y)
        for (let x = 0; x < c.width; ++x)
          if (litOnPage(page, c.x + x, c.y + y)) got.add(`${c.xoffset + x},${c.yoffset + y - bm.common.base}`);
      assert.deepStrictEqual([...got].sort(), [...want].sort(), at);
    }

    // The text laid out and drawn from the page: render's picture.
    const layout = createLayout({ font: bm, text, mode: 'pre' });
    const want = rendered(run, font, renderText);
    const picture = want.map((row) => Array(row.length).fill('.'));
    const pages = bm.pages.map((_, p) => (p === 0 ? page : pageOf(fnt, bm, p)));
    for (const glyph of layout.glyphs) {
      const c = glyph.data;
      const left = glyph.position[0] + c.xoffset;
      const top = glyph.position[1] + layout.height + c.yoffset;
      for (let y = 0; y < c.height; ++y)
        for (let x = 0; x < c.width; ++x)
          if (litOnPage(pages[c.page], c.x + x, c.y + y)) picture[top + y][left + x] = '#';
    }
    assert.deepStrictEqual(picture.map((row) => row.join('')), want, `${where}: the laid-out text`);
  }
  console.log(`ok ${name}: ${shown.byCode.size} characters, three forms`);
}

async function main() {
  const [tool, sampleFont, dejavu, work] = process.argv.slice(2);
  const { run, cases } = makeFonts(tool, sampleFont, dejavu, work);
  for (const c of cases) await checkFont(run, work, c);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
