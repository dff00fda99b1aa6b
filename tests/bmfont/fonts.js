// The fonts that to-bmfont's consumers are given, made with the tool in a work
// directory: the sample, a proportional outline font whose ascent is below its height,
// scattered codes (some past U+FFFF) with shared codes, and blank, width-0 and
// edge-touching glyphs. Each comes with the text its characters are tried in.
'use strict';

const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const path = require('path');

// Runs the tool in work; throws, with its standard error, when it fails.
function toolRunner(tool, work) {
  return function run(args, options = {}) {
    const result = childProcess.spawnSync(tool, args, { cwd: work, encoding: 'latin1', ...options });
    if (result.status !== 0) {
      throw new Error(`velloquin-font ${args.join(' ')} failed (${result.status}): ${result.stderr}`);
    }
    return result;
  };
}

// The font as show prints it: header sizes and, by code, each character's width and
// lit pixels (rows 0 .. min(H, 16) - 1 of columns 0 .. min(width, 16) - 1).
function showFont(run, font) {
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

// The codes of font's characters up to U+FFFF (what layout-bmfont-text reaches), as
// lines of at most 24.
function textOf(run, font) {
  const codes = [...showFont(run, font).byCode.keys()].filter((code) => code <= 0xffff && code !== 0x0a);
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

// The cases: { name, font (in work), extra (to-bmfont's options), ascent (the base
// expected), face (info's, expected), sharedCodes ([code, [others]]), text (to lay out), renderText (what
// render must draw of it: shared codes made their characters' own) }.
function makeFonts(tool, sampleFont, dejavu, work) {
  const run = toolRunner(tool, work);
  const at = (name) => path.join(work, name);
  const cases = [];
  fs.copyFileSync(sampleFont, at('sample.font'));
  fs.writeFileSync(at('sample.font.props'), 'ascent 13\n');
  cases.push({ name: 'sample', font: 'sample.font', extra: [], ascent: 13, sharedCodes: [], face: 'sample' });

  run(['from-ttf', dejavu, 'dejavu.font', '--size', '12', '--codes', '0x20-0x7E,0xA0-0x130', '--crop', '--quiet']);
  const ascent = Number(fs.readFileSync(at('dejavu.font.props'), 'latin1').match(/^ascent (\d+)$/m)[1]);
  assert.ok(ascent < showFont(run, at('dejavu.font')).charHeight);
  cases.push({ name: 'dejavu', font: 'dejavu.font', extra: [], ascent, sharedCodes: [], face: 'DejaVu Sans' });

  fs.copyFileSync(sampleFont, at('scattered.font'));
  fs.writeFileSync(at('scattered.font.props'),
    'codes 0x20-0x7E,0x100-0x15F,0x2190-0x2193,0x1F600-0x1F60F,0x10FFF0-0x10FFFD\n' +
    'shared-codes 0x41=0x391,0x410;0x42=0x392\nascent 13\n');
  cases.push({ name: 'scattered', font: 'scattered.font', extra: [], ascent: 13,
               sharedCodes: [[0x41, [0x391, 0x410]], [0x42, [0x392]]], face: 'scattered',
               more: ['\u0391\u0410\u0392AB', 'AABAB'] });

  fs.writeFileSync(at('edges.txt'), edgeFontText());
  run(['from-text', 'edges.txt', 'edges.font']);
  // A name that XML escapes, with what no form can quote.
  fs.writeFileSync(at('edges.font.props'), 'family Edges & <Co> "q"=1\n');
  cases.push({ name: 'edges', font: 'edges.font', extra: ['--ascent', '7'], ascent: 7, sharedCodes: [],
               face: 'Edges & <Co> _q__1' });

  for (const c of cases) {
    c.text = c.renderText = textOf(run, at(c.font));
    if (c.more) {
      c.text += '\n' + c.more[0];
      c.renderText += '\n' + c.more[1];
    }
  }
  return { run, cases };
}

module.exports = { makeFonts, showFont };
