/*
 * Parses the text of a BDF font into a BdfFont in one forward pass. ParseBdf owns one LineReader
 * and passes it by reference to the helpers, so they share a single position in the text. Each
 * helper starts on the line its caller has just read and leaves the reader on the last line it
 * used; the caller's next Expect then moves on. Keywords that no branch names are skipped. A
 * problem ends the parse with a BdfError that carries the reader's current line number.
 */
#include <cctype>
#include <charconv>
#include <limits>

#include "BdfFont.h"

namespace {

// The text's lines, each split into whitespace-separated words, with the line number.
class LineReader {
 public:
  // Keeps only a view, so the text must outlive the reader.
  explicit LineReader(std::string_view text) : text_(text) {}

  // Moves to the next line that has words; false at the end of the text.
  bool Next() {
    while (position_ < text_.size()) {
      // Without a final newline find gives npos, and the minimum turns that into the end of the
      // text. position_ may then be size + 1, which the loop condition also takes as the end.
      const std::size_t end = std::min(text_.find('\n', position_), text_.size());
      line_ = text_.substr(position_, end - position_);
      position_ = end + 1;
      ++number_;
      Split();
      if (!words_.empty()) return true;
    }
    words_.clear();
    ++number_;  // problems found at the end are reported on the line after the last
    return false;
  }

  // Like Next, but the end of the text is an error: "the text ends <where>".
  void Expect(const std::string& where) {
    if (!Next()) Fail("the file ends " + where);
  }

  // Valid only after a Next that returned true, since words_ is empty otherwise. The reference
  // points into words_ and dies with the following Next or Expect, so callers fetch it again for
  // each line.
  const std::string& Keyword() const { return words_[0]; }
  std::size_t WordCount() const { return words_.size(); }
  const std::string& Word(std::size_t i) const { return words_[i]; }
  int Number() const { return number_; }

  // Word i as an integer from min to max; fails naming the keyword otherwise.
  int Integer(std::size_t i, int min = std::numeric_limits<int>::min(),
              int max = std::numeric_limits<int>::max()) const {
    // Word 0 is the keyword, so i = 1 is the first number.
    if (i >= words_.size()) Fail(Keyword() + " is missing a number");
    const std::string& word = words_[i];
    long long value = 0;
    const auto [stop, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars stops at the first character that does not fit: "1.5" stops at the point and
    // "12px" at the p. The end must therefore be the end of the word. Parsing into long long lets
    // a value such as 3000000000 reach the range message below.
    if (error != std::errc() || stop != word.data() + word.size())
      Fail("'" + word + "' in " + Keyword() + " is not a whole number");
    if (value < min || value > max)
      Fail(Keyword() + " value " + word + " is out of range " + std::to_string(min) + ".." +
           std::to_string(max));
    return static_cast<int>(value);
  }

  [[noreturn]] void Fail(const std::string& problem) const { throw BdfError(number_, problem); }

 private:
  void Split() {
    words_.clear();
    std::size_t i = 0;
    while (i < line_.size()) {
      while (i < line_.size() && std::isspace(static_cast<unsigned char>(line_[i]))) ++i;
      // The '\r' of a CRLF line end counts as whitespace, so it never sticks to a word. Trailing
      // whitespace leaves start equal to i and adds no empty word.
      const std::size_t start = i;
      while (i < line_.size() && !std::isspace(static_cast<unsigned char>(line_[i]))) ++i;
      if (i > start) words_.emplace_back(line_.substr(start, i - start));
    }
  }

  std::string_view text_;
  std::string_view line_;
  std::size_t position_ = 0;
  int number_ = 0;
  std::vector<std::string> words_;
};

// A size in BBX or FONTBOUNDINGBOX: generous, but small enough that no sum overflows.
constexpr int MaxSize = 1 << 20;

// Reads the current line, whose five words are the keyword and four numbers. The first two are
// sizes and may not be negative; the last two are offsets and may.
BdfBox ReadBox(const LineReader& lines) {
  if (lines.WordCount() != 5) lines.Fail(lines.Keyword() + " needs 4 numbers");
  return {lines.Integer(1, 0, MaxSize), lines.Integer(2, 0, MaxSize),
          lines.Integer(3, -MaxSize, MaxSize), lines.Integer(4, -MaxSize, MaxSize)};
}

// One BITMAP line of a glyph box `width` pixels wide, padded to whole bytes.
void ReadBitmapRow(const LineReader& lines, int width, int row, BdfGlyph& glyph) {
  if (lines.WordCount() != 1) lines.Fail("bitmap row " + std::to_string(row) + " is not hex");
  const std::string& hex = lines.Word(0);
  // Two hex digits a byte: width 9 gives (9 + 7) / 8 = 2 bytes, so 4 digits.
  const std::size_t digits = 2 * ((static_cast<std::size_t>(width) + 7) / 8);
  for (char c : hex)
    if (!std::isxdigit(static_cast<unsigned char>(c)))
      lines.Fail("bitmap row '" + hex + "' is not hex");
  // Only short rows are refused. A longer one is stored whole, so users of bitmap must not take
  // its length for the width.
  if (hex.size() < digits) {
    lines.Fail("bitmap row '" + hex + "' has " + std::to_string(hex.size()) +
               " hex digits; BBX width " + std::to_string(width) + " needs " +
               std::to_string(digits));
  }
  glyph.bitmap.push_back(hex);
}

BdfGlyph ReadGlyph(LineReader& lines, std::optional<int> fontAdvance) {
  BdfGlyph glyph;
  glyph.line = lines.Number();
  if (lines.WordCount() < 2) lines.Fail("STARTCHAR needs a name");
  glyph.name = lines.Word(1);
  std::optional<int> advance = fontAdvance;
  bool hasBox = false;
  const std::string where =
      "inside glyph \"" + glyph.name + "\" (line " + std::to_string(glyph.line) + ")";
  for (;;) {
    lines.Expect(where);
    const std::string& keyword = lines.Keyword();
    if (keyword == "ENCODING") {
      glyph.encoding = lines.Integer(1);
      // Every negative encoding becomes -1, the one value that means no code. Only the first
      // number counts: "ENCODING -1 200" also gives -1.
      if (glyph.encoding < 0) glyph.encoding = -1;
    } else if (keyword == "DWIDTH") {
      // Only the horizontal advance is read; a second number on the line is ignored.
      advance = lines.Integer(1, 0, 65535);
    } else if (keyword == "BBX") {
      glyph.box = ReadBox(lines);
      hasBox = true;
    } else if (keyword == "BITMAP") {
      // The number of rows to read comes from the box, so BBX has to come first.
      if (!hasBox) lines.Fail("BITMAP before BBX in glyph \"" + glyph.name + "\"");
      for (int row = 0; row < glyph.box.height; ++row) {
        lines.Expect(where + " after " + std::to_string(row) + " of its " +
                     std::to_string(glyph.box.height) + " bitmap rows");
        // Checked ahead of ReadBitmapRow, which would otherwise report ENDCHAR as a row that is
        // not hex.
        if (lines.Keyword() == "ENDCHAR") {
          lines.Fail("ENDCHAR after " + std::to_string(row) + " of " +
                     std::to_string(glyph.box.height) + " bitmap rows");
        }
        ReadBitmapRow(lines, glyph.box.width, row, glyph);
      }
      lines.Expect(where);
      if (lines.Keyword() != "ENDCHAR") {
        lines.Fail("expected ENDCHAR after the " + std::to_string(glyph.box.height) +
                   " bitmap rows of glyph \"" + glyph.name + "\", found '" + lines.Keyword() + "'");
      }
      break;
    } else if (keyword == "ENDCHAR") {
      lines.Fail("glyph \"" + glyph.name + "\" has no BITMAP");
    } else if (keyword == "STARTCHAR" || keyword == "ENDFONT") {
      // Without this branch the loop would skip the line as unknown and mix the next glyph's lines
      // into this one.
      lines.Fail(keyword + " " + where + ": ENDCHAR is missing");
    }
  }
  // Tested after the loop because DWIDTH may stand before or after BBX. The error names the
  // ENDCHAR line.
  if (!advance) lines.Fail("glyph \"" + glyph.name + "\" has no DWIDTH");
  glyph.advance = *advance;
  return glyph;
}

// Entered on STARTPROPERTIES and left on ENDPROPERTIES. The count on the first line is not
// compared, and a repeated property keeps its last value.
void ReadProperties(LineReader& lines, BdfFont& font) {
  for (;;) {
    lines.Expect("inside the properties");
    const std::string& keyword = lines.Keyword();
    if (keyword == "ENDPROPERTIES") return;
    if (keyword == "FONT_ASCENT") font.ascent = lines.Integer(1, -MaxSize, MaxSize);
    if (keyword == "FONT_DESCENT") font.descent = lines.Integer(1, -MaxSize, MaxSize);
  }
}

}  // namespace

BdfFont ParseBdf(std::string_view text) {
  LineReader lines(text);
  BdfFont font;
  lines.Expect("before STARTFONT");
  while (lines.Keyword() == "COMMENT") lines.Expect("before STARTFONT");
  if (lines.Keyword() != "STARTFONT") lines.Fail("not a BDF font: STARTFONT is missing");
  // rfind from position 0 can match only at the start, so this is a prefix test: any version
  // beginning with "2." passes.
  if (lines.WordCount() < 2 || lines.Word(1).rfind("2.", 0) != 0)
    lines.Fail("unsupported BDF version; 2.1 is read");

  bool hasBoundingBox = false;
  std::optional<int> fontAdvance;
  std::optional<int> declaredCount;
  std::optional<int> countLine;
  for (;;) {
    lines.Expect("before ENDFONT");
    const std::string& keyword = lines.Keyword();
    if (keyword == "FONTBOUNDINGBOX") {
      font.boundingBox = ReadBox(lines);
      hasBoundingBox = true;
    } else if (keyword == "STARTPROPERTIES") {
      ReadProperties(lines, font);
    } else if (keyword == "DWIDTH" && !declaredCount) {
      // Reached only before CHARS. It sets the advance for glyphs without a DWIDTH of their own.
      fontAdvance = lines.Integer(1, 0, 65535);
    } else if (keyword == "CHARS") {
      declaredCount = lines.Integer(1, 0);
      countLine = lines.Number();
    } else if (keyword == "STARTCHAR") {
      if (!hasBoundingBox) lines.Fail("STARTCHAR before FONTBOUNDINGBOX");
      font.glyphs.push_back(ReadGlyph(lines, fontAdvance));
    } else if (keyword == "ENDFONT") {
      // Text after ENDFONT is not read.
      break;
    }
  }
  // STARTCHAR has already demanded the box, so this catches a font without glyphs.
  if (!hasBoundingBox) lines.Fail("FONTBOUNDINGBOX is missing");
  // CHARS may be absent; when it is there, its count has to match the glyphs read.
  if (declaredCount && *declaredCount != static_cast<int>(font.glyphs.size())) {
    lines.Fail("CHARS on line " + std::to_string(*countLine) + " says " +
               std::to_string(*declaredCount) + " glyphs, but there are " +
               std::to_string(font.glyphs.size()));
  }
  return font;
}
