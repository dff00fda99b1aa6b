// to-bmfont's output as the npm readers take it: load-bmfont (through
// parse-bmfont-ascii, -xml and -binary) reads every form, each glyph drawn alone from
// the page must be the font's character as show prints it, placed from the baseline
// that base names, and layout-bmfont-text's layout of a text, drawn from the page,
// must be what render draws.
//
//   node consumers.js VELLOQUIN_FONT SAMPLE_FONT DEJAVU_TTF WORK_DIRECTORY
'use strict';

const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const loadBmfont = require('load-bmfont');
const createLayout = require('layout-bmfont-text');
const { PNG } = require('pngjs');

const [tool, sampleFont, dejavu, work] = process.argv.slice(2);

function run(args, options = {}) {
  const result = childProcess.spawnSync(tool, args, { cwd: work, encoding: 'latin1', ...options });
  if (result.status !== 0) {
    throw new Error(`velloquin-font ${args.join(' ')} failed (${result.status}): ${result.stderr}`);
  }
  return result;
}

// The font as show prints it: header sizes and, by code, each character's width and
// lit pixels (rows 0 .. min(H, 16) - 1 of columns 0 .. min(width, 16) - 1).
function showFont(font) {
  const lines = run(['show', font]).stdout.split('\n');
  const [, maxCharWidth, charHeight] = lines[0].match(/^MaxCharWidth (\d+) CharHeight (\d+)$/).map(Number);
  const byCode = new Map();
  let current = null;
  for (const line of lines.slice(1)) {
    const head = line.match(/^char (\d+)(?: U\+([0-9A-F]+))? offset \d+ width (\d+)$/);
    if (head) {
      current = { index: Number(head[1]), width: Number(head[3]), rows: [] };
      if (head[2] !== undefined) byCode.set(parseInt(head[2], 16), current);
    } else if (current && /^[#.]+$/.test(line)) {
      current.rows.push(line);
    }
  }
  return { maxCharWidth, charHeight, byCode };
}

// The picture render draws of text: rows of '#' and '.'.
function rendered(font, text) {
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

// text is laid out; render draws renderText (text with each shared code made its
// character's own), by default text.
async function checkFont(name, font, extra, ascent, sharedCodes, text, renderText = text) {
  const shown = showFont(font);
  for (const form of ['text', 'xml', 'binary']) {
    const fnt = path.join(work, `${name}-${form}.fnt`);
    run(['to-bmfont', font, fnt, '--format', form, ...extra]);
    if (form === 'text') checkTextForm(fs.readFileSync(fnt));
    const bm = await loaded(fnt);
    const where = `${name} (${form})`;

    assert.strictEqual(bm.common.lineHeight, shown.charHeight, where);
    assert.strictEqual(bm.common.base, ascent, where);
    assert.strictEqual(bm.info.unicode, 1, where);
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
    const want = rendered(font, renderText);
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

// The codes of font's characters up to U+FFFF (what layout-bmfont-text reaches), as
// lines of at most 24.
function textOf(font) {
  const codes = [...showFont(font).byCode.keys()].filter((code) => code <= 0xffff && code !== 0x0a);
  codes.sort((a, b) => a - b);
  const lines = [];
  for (let k = 0; k < codes.length; k += 24) lines.push(String.fromCodePoint(...codes.slice(k, k + 24)));
  return lines.join('\n');
}

// A font of blank characters, width-0 ones and glyphs at every edge of the cell, as
// from-text reads it: 6 columns, 9 rows.
function edgeFontText() {
  const rows = (width, lit) =>
    Array.from({ length: 9 }, (_, y) =>
      Array.from({ length: width }, (_, x) => (lit(x, y) ? '#' : '.')).join(''));
  const glyphs = {
    0: [4, () => false],                                 // a blank space
    1: [6, () => true],                                  // the whole cell
    2: [6, (x, y) => x === 5 && y === 8],                // the bottom right pixel
    3: [1, (x, y) => y === 0],                           // the top left pixel, 1 wide
    4: [5, (x, y) => (x + y) % 2 === 0],
    5: [0, () => false],                                 // width 0
    6: [3, (x, y) => y > 6],                             // below the baseline
  };
  let text = 'MaxCharWidth 6 CharHeight 9\n';
  for (let i = 0; i < 241; ++i) {
    const [width, lit] = glyphs[i] || (i % 3 === 0 ? [0, () => false] : [2, (x, y) => x === i % 2 && y === i % 9]);
    text += `char ${i} offset 0 width ${width}\n`;
    if (width > 0) text += rows(width, lit).join('\n') + '\n';
  }
  return text;
}

async function main() {
  fs.copyFileSync(sampleFont, path.join(work, 'sample.font'));
  fs.writeFileSync(path.join(work, 'sample.font.props'), 'ascent 13\n');
  await checkFont('sample', 'sample.font', [], 13, [], textOf(path.join(work, 'sample.font')));

  // Proportional, its ascent below its height.
  run(['from-ttf', dejavu, 'dejavu.font', '--size', '12', '--codes', '0x20-0x7E,0xA0-0x130', '--crop', '--quiet']);
  const ascent = Number(fs.readFileSync(path.join(work, 'dejavu.font.props'), 'latin1').match(/^ascent (\d+)$/m)[1]);
  assert.ok(ascent < showFont(path.join(work, 'dejavu.font')).charHeight);
  await checkFont('dejavu', 'dejavu.font', [], ascent, [], textOf(path.join(work, 'dejavu.font')));

  // Scattered codes, some past U+FFFF, and codes that share glyphs.
  fs.copyFileSync(sampleFont, path.join(work, 'scattered.font'));
  fs.writeFileSync(path.join(work, 'scattered.font.props'),
    'codes 0x20-0x7E,0x100-0x15F,0x2190-0x2193,0x1F600-0x1F60F,0x10FFF0-0x10FFFD\n' +
    'shared-codes 0x41=0x391,0x410;0x42=0x392\nascent 13\n');
  const scattered = textOf(path.join(work, 'scattered.font'));
  await checkFont('scattered', 'scattered.font', [], 13, [[0x41, [0x391, 0x410]], [0x42, [0x392]]],
    scattered + '\n\u0391\u0410\u0392AB', scattered + '\nAABAB');

  // Blank and width-0 characters, glyphs at the cell's edges; --ascent given.
  fs.writeFileSync(path.join(work, 'edges.txt'), edgeFontText());
  run(['from-text', 'edges.txt', 'edges.font']);
  await checkFont('edges', 'edges.font', ['--ascent', '7'], 7, [], textOf(path.join(work, 'edges.font')));
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
