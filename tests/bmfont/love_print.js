// to-bmfont's text form printed by LÖVE: each font of fonts.js, as LÖVE's
// love.graphics.newFont loads it and print draws its text onto a canvas (love/main.lua),
// must be, pixel for pixel, the picture render draws of that text.
//
//   node love_print.js VELLOQUIN_FONT SAMPLE_FONT DEJAVU_TTF WORK_DIRECTORY
// with DISPLAY naming an X server (Xvfb) for LÖVE's window.
'use strict';

const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');
const { PNG } = require('pngjs');
const { makeFonts } = require('./fonts');

// A picture as rows of '#' (black) and '.' (white); any other pixel is '?'.
function rowsOf(png) {
  const rows = [];
  for (let y = 0; y < png.height; ++y) {
    let row = '';
    for (let x = 0; x < png.width; ++x) {
      const at = 4 * (y * png.width + x);
      const [r, g, b, a] = png.data.subarray(at, at + 4);
      const gray = r === g && g === b && a === 255 ? r : -1;
      row += gray === 0 ? '#' : gray === 255 ? '.' : '?';
    }
    rows.push(row);
  }
  return rows;
}

function main() {
  const [tool, sampleFont, dejavu, work] = process.argv.slice(2);
  const { run, cases } = makeFonts(tool, sampleFont, dejavu, work);
  const game = path.join(work, 'game');
  fs.mkdirSync(game);
  for (const name of ['conf.lua', 'main.lua'])
    fs.copyFileSync(path.join(__dirname, 'love', name), path.join(game, name));
  for (const c of cases) {
    run(['to-bmfont', c.font, path.join(game, `${c.name}.fnt`), ...c.extra]);
    const textFile = path.join(work, `${c.name}-text.txt`);
    fs.writeFileSync(textFile, c.text);
    const want = path.join(work, `${c.name}-render.png`);
    run(['render', c.font, '--', c.renderText, want], { encoding: 'utf8' });
    const expected = PNG.sync.read(fs.readFileSync(want));

    const got = path.join(work, `${c.name}-love.png`);
    const love = childProcess.spawnSync(
      'love', [game, `${c.name}.fnt`, textFile, got, String(expected.width), String(expected.height)],
      { encoding: 'utf8', timeout: 60000 });
    assert.strictEqual(love.status, 0, `love on ${c.name}: ${love.stdout}${love.stderr}`);
    const printed = PNG.sync.read(fs.readFileSync(got));
    assert.deepStrictEqual([printed.width, printed.height], [expected.width, expected.height]);
    assert.deepStrictEqual(rowsOf(printed), rowsOf(expected), `${c.name}: LÖVE's print`);
    console.log(`ok ${c.name}: LÖVE prints ${expected.width} x ${expected.height} pixels as render draws them`);
  }
}

main();
