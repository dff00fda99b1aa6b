#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CharCodes.h"
#include "FontFile.h"
#include "SharedCodes.h"

// What the OpenType fonts the tool writes share, the bitmap strike (BitmapStrike.h)
// and the traced outlines (PixelOutlines.h): which characters become glyphs, the
// tables every such font has (head, hhea, hmtx, maxp, OS/2, name, cmap, post) and the
// file laid out around its tables, each table's checksum and head's adjustment set.

// What both outputs take of a font's properties.
struct SfntOptions {
  CharCodes codes = CharCodes::Run(DefaultFirstCode);  // character i has code Code(i)
  SharedCodes sharedCodes;                             // more codes of a character's glyph
  std::optional<int> ascent;  // rows above the baseline, 0 .. CharHeight; CharHeight when absent
  std::string family = "Untitled";  // the family name (an empty one is "Untitled")
  std::string weight = "Medium";    // as BDF names it: "Medium" is the regular weight
  std::string slant = "R";          // as BDF names it: R, I, O, RI, RO or OT
};

// The glyphs of a font: glyph 0 is the empty .notdef, glyph g >= 1 is character
// characters[g - 1], in the order of the characters.
struct SfntGlyphs {
  std::vector<int> characters;
  std::vector<std::pair<int, int>> cmap;  // (code, glyph), sorted by code
  std::vector<std::string> warnings;      // shared codes left out, for the user
};

// The glyphs of the characters that have both a width above 0 and a code (the others
// show nothing or cannot be typed), each mapped from its code and its shared codes
// (but those that another character has as its own, and those of a code no character
// has, which warnings name). Throws Exception when no character has both, or a code or
// a shared code is a surrogate (no character).
SfntGlyphs GlyphsOf(const FontFile::Font& font, const SfntOptions& options);

// The ascent of font as options give it (none: CharHeight). Throws Exception for a
// CharHeight above maxHeight, which what (the font being written) can hold, and for an
// ascent above CharHeight.
int SfntAscent(const FontFile::Font& font, const SfntOptions& options, int maxHeight,
               const std::string& what);

// Font units of a glyph's box: x from the origin, y up from the baseline.
struct SfntBox {
  int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  bool empty = true;  // a glyph that draws nothing
};

// What the shared tables say of the font, in font units.
struct SfntMetrics {
  int unitsPerEm = 0;
  int ascent = 0;              // above the baseline
  int descent = 0;             // below it, positive
  std::vector<int> advances;   // of each glyph, .notdef first
  std::vector<SfntBox> boxes;  // of each glyph, .notdef first
  bool monospaced = false;     // every glyph but .notdef has one advance
  int indexToLocFormat = 0;    // head's: 1 for a glyf with long offsets
  int lowestPpem = 8;          // head's smallest readable size in pixels
};

// The big-endian bytes of a table, put one field after another.
class SfntData {
 public:
  void U8(int value) { bytes_ += static_cast<char>(value & 0xFF); }
  void I8(int value) { U8(value); }
  void U16(int value) {
    U8(value >> 8);
    U8(value);
  }
  void I16(int value) { U16(value); }
  void U32(std::uint32_t value) {
    U16(static_cast<int>(value >> 16));
    U16(static_cast<int>(value & 0xFFFF));
  }
  void Append(const std::string& bytes) { bytes_ += bytes; }
  // Zero bytes until the size is a multiple of alignment.
  void Pad(std::size_t alignment) {
    while (bytes_.size() % alignment) U8(0);
  }
  std::size_t Size() const { return bytes_.size(); }
  // Overwrites the 32 bits at offset.
  void SetU32(std::size_t offset, std::uint32_t value);
  const std::string& Bytes() const { return bytes_; }
  std::string Take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

struct SfntTable {
  std::string tag;  // four characters
  std::string bytes;
};

// The tables head, hhea, hmtx, OS/2, name, cmap and post of a font with glyphs and
// metrics, named by options (family, weight, slant). Line metrics are the ascent and
// descent with no gap, the same in hhea and OS/2 (typographic, with USE_TYPO_METRICS,
// and Windows'), so a line is ascent + descent. Monospaced fonts say so in post and in
// OS/2's PANOSE. The cmap has a format 4 subtable for the codes up to U+FFFE and a
// format 12 subtable for all. Not maxp, which differs between the two outputs.
std::vector<SfntTable> SharedTables(const SfntGlyphs& glyphs, const SfntMetrics& metrics,
                                    const SfntOptions& options);

// maxp version 0.5 (a font without outlines) of numGlyphs glyphs.
SfntTable ShortMaxp(int numGlyphs);

// The file of tables: the table directory (sorted by tag) and each table 4-byte
// aligned, with its checksum; head's checkSumAdjustment set so that the file's
// checksum is 0xB1B0AFBA. version is 0x00010000 for TrueType.
std::string SfntFile(std::vector<SfntTable> tables, std::uint32_t version = 0x00010000);

// The checksum of a table: the sum of its big-endian 32-bit words, zero padded.
std::uint32_t SfntChecksum(const std::string& bytes);
