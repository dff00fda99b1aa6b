#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "CharCodes.h"
#include "FontFile.h"
#include "SharedCodes.h"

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
  // Character i takes code Code(i); when absent, CharCodes::OfGlyphs of the font's
  // codes (glyph g is code g when the font has no table).
  std::optional<CharCodes> codes;
  std::optional<int> maxCharWidth;       // the font's width when absent
  std::optional<int> charHeight;         // the font's height when absent
  int sizeLimit = FontFile::UsualLimit;  // largest MaxCharWidth and CharHeight allowed
  bool crop = false;                     // cut glyphs that do not fit instead of refusing them
};

struct PsfImport {
  FontFile::Font font;
  CharCodes codes = CharCodes::Run(DefaultFirstCode);  // the code map used
  SharedCodes sharedCodes;            // the other codes the table gives the glyphs taken
  std::vector<std::string> warnings;  // what was left out, for the user
};

// Turns a console font into a font of 241 characters laid out as a new font.
// - Character i is the glyph that the Unicode table gives code codes.Code(i) (the first
//   such glyph, should the table give a code twice); several characters may share a
//   glyph. A character whose code has no glyph is blank with width 0, and a warning
//   names the first few such codes; another warning counts the glyphs left out (but
//   blank glyphs that the table gives no code, which hold nothing). A font
//   without a table and of more than 256 glyphs is taken as glyph g being code g, with
//   a warning saying so.
// - The other codes the table gives a glyph taken (those that no character has) are
//   kept as shared codes of the first character with that glyph, at most
//   MaxSharedCodes of them (a warning counts the rest).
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
  SharedCodes sharedCodes;  // more codes of characters' glyphs, written after Code(i)
  bool psf1 = false;        // PSF 1 (8 columns, a UCS-2 table) instead of PSF 2
};

struct PsfExport {
  std::string bytes;
  std::vector<std::string> warnings;  // shared codes left out, for the user
};

// The font as a console font of 256 glyphs with a Unicode table, laid out as the
// console takes it.
// - Each character written (one with a width above 0 and a code) is a glyph: itself as
//   the editor shows it (font/Glyph.h), drawn at the top left of a cell MaxCharWidth
//   wide (8 in PSF 1) and CharHeight tall. Its position is its code when that is below
//   256, else its first shared code below 256, else the lowest free position; position
//   32, which the console clears the screen with, holds only a blank glyph (a lit
//   U+0020 goes to a free position). The other positions are blank, without a code.
//   241 characters always fit 256 positions.
// - The Unicode table gives a glyph its character's code, then its shared codes. A
//   shared code that is a character's own code, or whose character is not in codes,
//   is left out with a warning, as is, in PSF 1, one above U+FFFD.
// - Characters of width 0 (which show nothing) and characters without a code are not
//   written, so from-psf gives them back blank and of width 0.
// Throws Exception when the font has no such cell: MaxCharWidth or CharHeight outside
// 1 .. 16 (with PSF 1, MaxCharWidth above 8), a character with lit pixels right of the
// cell (its width above MaxCharWidth), no character with both a width and a code, or,
// with PSF 1, a character's code above 0xFFFD, which its table cannot hold.
PsfExport WritePsf(const FontFile::Font& font, const PsfExportOptions& options);
