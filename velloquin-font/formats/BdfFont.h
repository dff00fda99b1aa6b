#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Exception.h"

// A BDF (Glyph Bitmap Distribution Format) font as read: the font-wide metrics and the
// glyphs with their lit pixels. Coordinates follow BDF: y grows upwards from the
// baseline.
struct BdfBox {
  int width = 0, height = 0, x = 0, y = 0;  // x, y: lower left corner from the origin
};

// A glyph as read. Its texts point into the BDF text, which its BdfFont holds.
struct BdfGlyph {
  std::string_view name;  // from STARTCHAR
  int line = 0;           // of STARTCHAR, counting from 1
  int encoding = -1;      // -1 when the glyph has no standard encoding
  int advance = 0;        // DWIDTH's x
  BdfBox box;             // BBX
  // The lines of the BITMAP rows, box.height of them, top row first: each holds one
  // word of hex digits, at least enough for box.width bits; blank lines may lie
  // between them.
  std::string_view bitmap;
};

// Whether c separates words in BDF: the C locale's white space.
constexpr bool IsBdfSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The first word of each non-blank line of text, in order: what ForEachLitPixel walks.
template <typename Visit>
void ForEachBitmapRow(std::string_view text, Visit visit) {
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBdfSpace(text[i])) ++i;  // blank lines too
    const std::size_t start = i;
    while (i < text.size() && !IsBdfSpace(text[i])) ++i;
    if (i > start) visit(text.substr(start, i - start));
    while (i < text.size() && text[i] != '\n') ++i;
  }
}

// Calls visit(column, row) for every lit pixel inside glyph's box, row 0 at the top,
// row by row and left to right. Bits past the box's width are padding and not visited.
template <typename Visit>
void ForEachLitPixel(const BdfGlyph& glyph, Visit visit) {
  int row = 0;
  ForEachBitmapRow(glyph.bitmap, [&](std::string_view hex) {
    for (int digit = 0; digit * 4 < glyph.box.width; ++digit) {
      const char c = hex[digit];
      const int value = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
      for (int bit = 0; bit < 4 && value != 0; ++bit) {
        const int column = digit * 4 + bit;
        if (column < glyph.box.width && ((value >> (3 - bit)) & 1)) visit(column, row);
      }
    }
    ++row;
  });
}

struct BdfFont {
  BdfBox boundingBox;                 // FONTBOUNDINGBOX
  std::optional<int> ascent;          // the FONT_ASCENT property
  std::optional<int> descent;         // the FONT_DESCENT property
  std::optional<int> maxCharWidth;    // the MaxCharWidthProperty, which to-bdf writes
  std::optional<std::string> codes;   // the CodesProperty, which to-bdf writes
  std::optional<std::string> family;  // FAMILY_NAME, when printable UTF-8
  std::optional<std::string> weight;  // WEIGHT_NAME, when printable UTF-8
  std::optional<std::string> slant;   // SLANT, when IsSlant takes it
  std::vector<BdfGlyph> glyphs;       // in the file's order
  // What was read past, for the user: a line (from 1) and its problem.
  std::vector<std::pair<int, std::string>> warnings;
  std::shared_ptr<const std::string> text;  // the BDF text, which the glyphs point into
};

// A BDF text that cannot be read; Line() is where the problem was found (from 1).
class BdfError : public Exception {
 public:
  BdfError(int line, const std::string& problem)
      : Exception("line " + std::to_string(line) + ": " + problem),
        line_(line),
        problem_(problem) {}
  int Line() const { return line_; }
  const std::string& Problem() const { return problem_; }

 private:
  int line_;
  std::string problem_;
};

// The property in which to-bdf keeps a font's MaxCharWidth, which BDF has no place for.
inline constexpr const char* MaxCharWidthProperty = "_VELLOQUIN_MAX_CHAR_WIDTH";
// The property in which to-bdf keeps the codes its characters were written under, as a
// properties file's line ("first-code 32" or "codes 0x20-0x7E,0xA0-0x131"), so that
// from-bdf puts every glyph back at its character even where blank ones were left out.
inline constexpr const char* CodesProperty = "_VELLOQUIN_CODES";

// Whether name is a slant of the X11 font names, which SLANT holds and fontconfig
// reads: R (roman), I (italic), O (oblique), RI, RO (reverse italic, oblique), OT (other).
inline bool IsSlant(std::string_view name) {
  for (const std::string_view slant : {"R", "I", "O", "RI", "RO", "OT"})
    if (name == slant) return true;
  return false;
}

// The most of a BDF text that is read.
constexpr std::size_t MaxBdfSize = std::size_t{256} << 20;

// Reads a BDF 2.x text, which the result keeps. Unknown keywords and properties are
// ignored, and nothing of their lines is kept. A number property that is read
// (FONT_ASCENT, FONT_DESCENT, MaxCharWidthProperty) may be written plain or quoted
// ("12"), as editors differ; MaxCharWidthProperty, only a hint, is skipped with a
// warning when it is no number in range; lines may end in CR LF, and a UTF-8
// byte-order mark before the first line is skipped. Throws BdfError for what cannot be
// read: a missing STARTFONT, FONTBOUNDINGBOX, BBX or ENDFONT, a number that is not
// one, a negative size or advance, a BITMAP line that is not hex or is too short for its
// BBX, too few BITMAP lines, a CHARS count that does not match the glyphs, a text that
// ends early.
BdfFont ParseBdf(std::string text);
