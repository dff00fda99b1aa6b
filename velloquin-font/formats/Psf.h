#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "CharCodes.h"
#include "FontFile.h"

// Console fonts (PSF 1 and PSF 2, plain or gzip-compressed): the reader, the import into
// a font of 241 characters and the writer.

// The most bytes a console font may have, compressed or not: a PSF 2 font of 65536
// glyphs of 16 x 16 pixels has 2 MiB, the largest of Debian's 35 KB.
constexpr std::size_t MaxPsfSize = std::size_t{4} << 20;

// A console font as its file holds it. Glyph g's row r is the RowBytes() bytes at
// g * GlyphBytes() + r * RowBytes() of bitmaps, column 0 the top bit of its first byte.
struct PsfFont {
  int version = 2;  // 1 or 2
  int width = 0;    // columns of every glyph, at least 1
  int height = 0;   // rows of every glyph, at least 1
  int glyphCount = 0;
  std::string bitmaps;  // glyphCount * GlyphBytes() bytes
  bool hasTable = false;
  // (code, glyph) of each single code the Unicode table gives, in the table's order,
  // with the first glyph it gives the code: a code is listed once (sequences of codes
  // that make up one glyph are left out). Without a table (empty), glyph g is code g, as
  // the console takes it.
  std::vector<std::pair<int, int>> codes;

  std::size_t RowBytes() const { return (static_cast<std::size_t>(width) + 7) / 8; }
  std::size_t GlyphBytes() const { return RowBytes() * static_cast<std::size_t>(height); }
};

// What is wrong with bytes that are not a console font; the caller names the file.
struct PsfError {
  std::string problem;
};

// The console font bytes hold: PSF 1 or PSF 2 by its magic number, first inflated when
// it starts with gzip's (any number of gzip members, nothing after them). Every size in
// the header is checked against the bytes there are, so the work and memory are bounded
// by the size of bytes, and the inflated bytes by MaxPsfSize. Throws PsfError for bytes
// that are not a whole console font: no magic number, a header whose glyphs do not fit
// the file, a Unicode table that ends inside a glyph's entry or holds bytes that are not
// UTF-8 (PSF 2) or a code of 0xFFFE or above outside its markers (PSF 1), a broken gzip
// stream or one that inflates to more than MaxPsfSize. Bytes after the table are
// ignored, as the console ignores them. The memory is bounded by the bytes too: a code
// the table gives again is not kept again.
PsfFont ParsePsf(std::string_view bytes);

struct PsfImportOptions {
  CharCodes codes = CharCodes::Run(DefaultFirstCode);  // character i takes code Code(i)
  std::optional<int> maxCharWidth;  // the font's width when absent
  std::optional<int> charHeight;    // the font's height when absent
  int sizeLimit = FontFile::UsualLimit;  // largest MaxCharWidth and CharHeight allowed
  bool crop = false;                // cut glyphs that do not fit instead of refusing them
};

struct PsfImport {
  FontFile::Font font;
  std::vector<std::string> warnings;  // what was left out, for the user
};

// Turns a console font into a font of 241 characters laid out as a new font.
// - Character i is the glyph that the Unicode table gives code codes.Code(i) (the first
//   such glyph, should the table give a code twice); several characters may share a
//   glyph. A character whose code has no glyph is blank with width 0, and a warning
//   names the first few such codes; another warning counts the glyphs left out.
// - A console font is monospaced: MaxCharWidth defaults to its width, CharHeight to its
//   height, and every character taken has the font's width. Row 0 and column 0 are the
//   glyph's top left.
// - A glyph does not fit when the font's width is above MaxCharWidth or it has a lit
//   pixel outside columns 0 .. min(width, 16) - 1 and rows 0 .. min(CharHeight, 16) - 1;
//   with crop its width is cut to MaxCharWidth and such pixels are dropped.
// Throws Exception when MaxCharWidth or CharHeight is outside 1 .. sizeLimit, or,
// without crop, when glyphs do not fit (the message has a line for each of the first
// 20). With crop, warnings name the glyphs cut.
PsfImport ImportPsf(const PsfFont& psf, const PsfImportOptions& options);

struct PsfExportOptions {
  CharCodes codes = CharCodes::Run(DefaultFirstCode);  // character i has code Code(i)
  bool psf1 = false;  // PSF 1 (256 glyphs, 8 columns, a UCS-2 table) instead of PSF 2
};

// The font as a console font with a Unicode table.
// - Glyph i is character i as the editor shows it (font/Glyph.h), drawn at the top left
//   of a cell MaxCharWidth wide (8 in PSF 1) and CharHeight tall.
// - The Unicode table gives glyph i the code codes.Code(i). Characters of width 0 (which
//   show nothing) and characters without a code get no code, so from-psf gives them back
//   blank and of width 0; their glyphs stay blank.
// - PSF 2 has a glyph for each character with a code (codes.Count()); PSF 1 has 256, the
//   ones past the font's blank and without a code.
// Throws Exception when the font has no such cell: MaxCharWidth or CharHeight outside
// 1 .. 16 (with PSF 1, MaxCharWidth above 8), a character with lit pixels right of the
// cell (its width above MaxCharWidth), no character with both a width and a code, or,
// with PSF 1, a code above 0xFFFD, which its table cannot hold.
std::string WritePsf(const FontFile::Font& font, const PsfExportOptions& options);
