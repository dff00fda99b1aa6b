/*
 * Reads hex glyph text, one CODE:HEX glyph a line, and builds a font from it in two steps.
 * ParseHex cuts the text into lines and has ParseLine check and decode each one, which throws
 * HexError with the line's number on bad input. ImportHex then takes the given character codes, or
 * derives them from the glyphs themselves, and puts each glyph at the character its code belongs
 * to. Glyphs without a character are counted and named in one warning instead of stopping the
 * import.
 */
#include <algorithm>
#include <array>
#include <charconv>

#include "Exception.h"
#include "Hex.h"
#include "Messages.h"

using namespace FontFormat;

namespace {

// Glyphs left out named at most in the warning.
constexpr std::size_t MaxNamed = 5;

// Compares plain ranges, so the answer does not depend on the locale, and a negative char (a byte
// of UTF-8 text) is simply no digit.
bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// The value of the hex digits of digits, all checked before.
unsigned HexValue(std::string_view digits) {
  unsigned value = 0;
  // The result of from_chars is not looked at: the callers pass only hex digits, and at most 8 of
  // them, which fit 32 bits.
  std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  return value;
}

// The glyph on line (without its line end); false when the line is blank or a comment.
bool ParseLine(std::string_view line, int number, HexGlyph& glyph) {
  // Dropping the '\r' lets files with CRLF line ends parse. Only the end is trimmed: a space
  // before the code fails the digit check.
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
    line.remove_suffix(1);
  if (line.empty() || line[0] == '#') return false;
  const auto fail = [&](const std::string& problem) -> HexError {
    return {number, problem + ": '" + Excerpt(line) + "'"};
  };
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) throw fail("not CODE:HEX, a comment (#) or blank");
  const std::string_view code = line.substr(0, colon);
  const std::string_view bits = line.substr(colon + 1);
  // The limit of 8 digits comes before HexValue, so that the range check below sees the true value
  // and not an overflow.
  if (code.empty() || code.size() > 8 || !std::all_of(code.begin(), code.end(), IsHexDigit))
    throw fail("the code is not 1 to 8 hex digits");
  const unsigned value = HexValue(code);
  if (value > 0x10FFFF) throw fail("the code is above 10FFFF, the last Unicode code point");
  if (!std::all_of(bits.begin(), bits.end(), IsHexDigit))
    throw fail("the glyph holds a character that is not a hex digit");
  // An empty glyph passes the digit check above, since all_of holds for nothing, and is caught
  // here as 0 digits.
  if (bits.size() != 32 && bits.size() != 64 && bits.size() != 96 && bits.size() != 128)
    throw fail("the glyph has " + std::to_string(bits.size()) +
               " hex digits, not 32 (8 x 16 pixels), 64 (16 x 16), 96 (24 x 16) or 128 (32 x 16)");
  glyph.code = static_cast<int>(value);
  glyph.line = number;
  // A digit is 4 pixels and a glyph has 16 rows, so the width is digits x 4 / 16: 64 digits make
  // 16 pixels.
  glyph.width = static_cast<int>(bits.size() / 4);
  // ParseHex passes the same glyph for every line, so the rows of the line before must be cleared,
  // above all for the early return below.
  glyph.rows = {};
  if (glyph.width > ColumnCount) return true;  // refused only when taken
  const std::size_t perRow = bits.size() / RowCount;
  for (int r = 0; r < RowCount; ++r) {
    const unsigned row = HexValue(bits.substr(r * perRow, perRow));
    // The leftmost pixel is bit 15 whatever the width, so an 8-pixel row moves to the high byte:
    // "3C" becomes 0x3C00.
    glyph.rows[r] = static_cast<std::uint16_t>(glyph.width == 8 ? row << 8 : row);
  }
  return true;
}

// named: the codes of the first few of the skipped glyphs.
std::string SkippedWarning(long long skipped, const std::vector<int>& named,
                           const CharCodes& codes) {
  std::string warning =
      "skipped " + Count(skipped, "glyph") + " without a code in " + codes.Text() + ":";
  for (std::size_t k = 0; k < named.size(); ++k) warning += (k ? ", " : " ") + CodeName(named[k]);
  // With 7 skipped and 5 named, the warning ends in "and 2 more".
  if (skipped > static_cast<long long>(named.size()))
    warning += " and " + std::to_string(skipped - static_cast<long long>(named.size())) + " more";
  return warning;
}

}  // namespace

std::vector<HexGlyph> ParseHex(std::string_view text) {
  std::vector<HexGlyph> glyphs;
  // Blank and comment lines count too, so the numbers match what an editor shows.
  int number = 0;
  HexGlyph glyph;
  while (!text.empty()) {
    // Without a '\n' find gives npos, which min turns into the rest of the text: the last line
    // needs no line end.
    const std::size_t end = std::min(text.find('\n'), text.size());
    if (ParseLine(text.substr(0, end), ++number, glyph)) glyphs.push_back(glyph);
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return glyphs;
}

HexImport ImportHex(const std::vector<HexGlyph>& glyphs, const HexImportOptions& options) {
  HexImport result;
  if (options.codes) {
    result.codes = *options.codes;
  } else {
    std::vector<std::pair<int, int>> own;
    own.reserve(glyphs.size());
    // Each code goes with its glyph's index in glyphs.
    for (std::size_t g = 0; g < glyphs.size(); ++g)
      own.emplace_back(glyphs[g].code, static_cast<int>(g));
    result.codes = CharCodes::OfGlyphs(std::move(own));
  }
  const CharCodes& codes = result.codes;
  FontFile::Font& font = result.font;
  font.charHeight = RowCount;
  // 0 can stand for "none" because ParseHex numbers lines from 1.
  std::array<int, CharCount> lineOf{};  // the line of each character's glyph, 0 for none
  long long skipped = 0;
  std::vector<int> named;
  for (const HexGlyph& glyph : glyphs) {
    const int i = codes.Index(glyph.code);
    // Comes before the checks for duplicates and width, so a glyph that is left out can't make the
    // import fail.
    if (i < 0) {
      if (++skipped <= static_cast<long long>(MaxNamed)) named.push_back(glyph.code);
      continue;
    }
    if (lineOf[i] != 0) {
      throw HexError{glyph.line, "the glyph of " + CodeName(glyph.code) + " was given on line " +
                                     std::to_string(lineOf[i]) + " already"};
    }
    if (glyph.width > ColumnCount) {
      throw HexError{glyph.line,
                     "the glyph of " + CodeName(glyph.code) + " is " + std::to_string(glyph.width) +
                         " pixels wide; a character has at most " + std::to_string(ColumnCount) +
                         " columns (--codes can leave it out)"};
    }
    lineOf[i] = glyph.line;
    font.widths[i] = glyph.width;
    font.rows[i] = glyph.rows;
    font.maxCharWidth = std::max(font.maxCharWidth, glyph.width);
  }
  // A parsed glyph is at least 8 pixels wide, so a width still 0 means that no glyph was placed.
  if (font.maxCharWidth == 0) {
    throw Exception(codes.Count() == 0 ? std::string("it has no glyph of a code from U+0020 up")
                                       : "it has no glyph of a code in " + codes.Text());
  }
  if (skipped > 0) result.warnings.push_back(SkippedWarning(skipped, named, codes));
  return result;
}
