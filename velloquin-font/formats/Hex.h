#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CharCodes.h"
#include "FontFile.h"
#include "FontFormat.h"

// GNU Unifont's hex format: one glyph a line, "CODE:HEX", CODE the code point in
// hexadecimal and HEX the glyph's 16 rows top to bottom, 2 hex digits a row for a glyph
// 8 pixels wide (32 digits), 4 for one 16 wide (64 digits), the leftmost pixel the top
// bit. The reader, the import into a font of 241 characters and the writer.

// The most bytes a hex file may have: Unifont's whole Basic Multilingual Plane is 3.7 MB.
constexpr std::size_t MaxHexSize = std::size_t{16} << 20;

// The ascent of a font imported from hex: Unifont's glyphs stand on the baseline under
// row 13, 2 rows of descent below it.
constexpr int HexAscent = 14;

// One glyph of a hex file.
struct HexGlyph {
  int code = 0;
  int line = 0;                 // from 1
  int width = 0;                // 8, 16, 24 or 32
  FontFormat::CharRows rows{};  // column c is bit 15 - c, as in the font file; blank
                                // for a glyph wider than 16, which no character takes
};

// A line of a hex file that is not a glyph, a comment or blank; the caller names the file.
struct HexError {
  int line;  // from 1
  std::string problem;
};

// The glyphs of text in the order of its lines. A line is "CODE:HEX" (CODE 1 to 8 hex
// digits, at most 10FFFF; HEX 32, 64, 96 or 128 hex digits, either case: Unifont's
// glyphs 8, 16, 24 and 32 pixels wide), blank, or a comment
// starting with '#'; spaces, tabs and a CR may end any line. Throws HexError at the
// first other line. A glyph takes about as many bytes as its line, so the memory is
// bounded by a small multiple of the size of text.
std::vector<HexGlyph> ParseHex(std::string_view text);

struct HexImportOptions {
  // Character i takes code Code(i); absent: the file's own codes from U+0020 up
  // (CharCodes::OfGlyphs).
  std::optional<CharCodes> codes;
};

struct HexImport {
  FontFile::Font font;
  CharCodes codes = CharCodes::Run(DefaultFirstCode);  // the codes used
  std::vector<std::string> warnings;                   // what was left out, for the user
};

// Turns a hex file into a font of 241 characters laid out as a new font: character i
// is the glyph of code codes.Code(i), of width 8 or 16 as the glyph is wide; a character
// without a glyph is blank with width 0. MaxCharWidth is the widest glyph taken,
// CharHeight 16. A warning counts the glyphs left out and names the first few. Throws
// HexError for a code given twice among those taken or a glyph taken that is wider than
// 16 (the glyphs left out may be any width), Exception when no glyph is taken.
HexImport ImportHex(const std::vector<HexGlyph>& glyphs, const HexImportOptions& options);

// The font as a hex file: a line for each character with a code and a width above 0,
// in rising order of code, CODE at least 4 digits, upper case. A character of width up
// to 8 is written 8 wide, a wider one 16 wide; of the 16 rows, those from CharHeight on
// are blank, and only the pixels the editor shows are written. Throws Exception when
// CharHeight is above 16 or no character is written.
std::string WriteHex(const FontFile::Font& font, const CharCodes& codes);
