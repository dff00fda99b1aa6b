#include <charconv>
#include <limits>

#include "BdfFont.h"
#include "FontFile.h"
#include "Messages.h"

namespace {

// The text's lines with their line numbers. A line is split into words only as far as
// asked, so lines that are skipped cost nothing, however many words they hold.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : text_(text) {}

  // Moves to the next line that has words; false at the end of the text.
  bool Next() {
    while (position_ < text_.size()) {
      const std::size_t end = std::min(text_.find('\n', position_), text_.size());
      line_ = text_.substr(position_, end - position_);
      position_ = end + 1;
      ++number_;
      keyword_ = Word(0);
      if (!keyword_.empty()) return true;
    }
    line_ = keyword_ = {};
    ++number_;  // problems found at the end are reported on the line after the last
    return false;
  }

  // Like Next, but the end of the text is an error: "the text ends <where>".
  void Expect(const std::string& where) {
    if (!Next()) Fail("the file ends " + where);
  }

  std::string_view Line() const { return line_; }
  std::string_view Keyword() const { return keyword_; }
  // The keyword as it may stand in a message.
  std::string ShownKeyword() const { return Excerpt(keyword_); }
  int Number() const { return number_; }

  // Word i of the line (0 is the keyword); empty past the last.
  std::string_view Word(std::size_t i) const {
    std::size_t end = 0;
    for (std::size_t k = 0;; ++k) {
      std::size_t start = end;
      while (start < line_.size() && IsBdfSpace(line_[start])) ++start;
      if (start == line_.size()) return {};
      end = start;
      while (end < line_.size() && !IsBdfSpace(line_[end])) ++end;
      if (k == i) return line_.substr(start, end - start);
    }
  }

  // Whether the line has exactly count words.
  bool HasWords(std::size_t count) const { return !Word(count - 1).empty() && Word(count).empty(); }

  // Word i as an integer from min to max; fails naming the keyword otherwise.
  int Integer(std::size_t i, int min = std::numeric_limits<int>::min(),
              int max = std::numeric_limits<int>::max()) const {
    const std::string_view word = Word(i);
    if (word.empty()) Fail(ShownKeyword() + " is missing a number");
    long long value = 0;
    const auto [stop, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || stop != word.data() + word.size())
      Fail("'" + Excerpt(word) + "' in " + ShownKeyword() + " is not a whole number");
    if (value < min || value > max)
      Fail(ShownKeyword() + " value " + Excerpt(word) + " is out of range " + std::to_string(min) +
           ".." + std::to_string(max));
    return static_cast<int>(value);
  }

  [[noreturn]] void Fail(const std::string& problem) const { throw BdfError(number_, problem); }

 private:
  std::string_view text_;
  std::string_view line_;
  std::string_view keyword_;
  std::size_t position_ = 0;
  int number_ = 0;
};

constexpr bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f');
}

// A size in BBX or FONTBOUNDINGBOX: generous, but small enough that no sum overflows.
constexpr int MaxSize = 1 << 20;

BdfBox ReadBox(const LineReader& lines) {
  if (!lines.HasWords(5)) lines.Fail(lines.ShownKeyword() + " needs 4 numbers");
  return {lines.Integer(1, 0, MaxSize), lines.Integer(2, 0, MaxSize),
          lines.Integer(3, -MaxSize, MaxSize), lines.Integer(4, -MaxSize, MaxSize)};
}

// Checks one BITMAP line of a glyph box `width` pixels wide, padded to whole bytes.
void CheckBitmapRow(const LineReader& lines, int width, int row) {
  if (!lines.HasWords(1)) lines.Fail("bitmap row " + std::to_string(row) + " is not hex");
  const std::string_view hex = lines.Word(0);
  const std::size_t digits = 2 * ((static_cast<std::size_t>(width) + 7) / 8);
  for (char c : hex)
    if (!IsHexDigit(c)) lines.Fail("bitmap row '" + Excerpt(hex) + "' is not hex");
  if (hex.size() < digits) {
    lines.Fail("bitmap row '" + Excerpt(hex) + "' has " +
               Count(static_cast<long long>(hex.size()), "hex digit") + "; BBX width " +
               std::to_string(width) + " needs " + std::to_string(digits));
  }
}

BdfGlyph ReadGlyph(LineReader& lines, std::optional<int> fontAdvance) {
  BdfGlyph glyph;
  glyph.line = lines.Number();
  glyph.name = lines.Word(1);
  if (glyph.name.empty()) lines.Fail("STARTCHAR needs a name");
  const std::string name = "glyph \"" + Excerpt(glyph.name) + "\"";
  std::optional<int> advance = fontAdvance;
  bool hasBox = false;
  const std::string where = "inside " + name + " (line " + std::to_string(glyph.line) + ")";
  for (;;) {
    lines.Expect(where);
    const std::string_view keyword = lines.Keyword();
    if (keyword == "ENCODING") {
      glyph.encoding = lines.Integer(1);
      if (glyph.encoding < 0) glyph.encoding = -1;
    } else if (keyword == "DWIDTH") {
      advance = lines.Integer(1, 0, FontFile::ForcedLimit);
    } else if (keyword == "BBX") {
      glyph.box = ReadBox(lines);
      hasBox = true;
    } else if (keyword == "BITMAP") {
      if (!hasBox) lines.Fail("BITMAP before BBX in " + name);
      const std::string rows = Count(glyph.box.height, "bitmap row");
      const char* first = nullptr;
      for (int row = 0; row < glyph.box.height; ++row) {
        if (!lines.Next())
          lines.Fail("the file ends " + where + " after " + std::to_string(row) + " of its " +
                     rows);
        if (lines.Keyword() == "ENDCHAR")
          lines.Fail("ENDCHAR after " + std::to_string(row) + " of " + rows);
        CheckBitmapRow(lines, glyph.box.width, row);
        if (!first) first = lines.Line().data();
        glyph.bitmap = std::string_view(first, lines.Line().data() + lines.Line().size() - first);
      }
      lines.Expect(where);
      if (lines.Keyword() != "ENDCHAR") {
        lines.Fail("expected ENDCHAR after the " + rows + " of " + name + ", found '" +
                   lines.ShownKeyword() + "'");
      }
      break;
    } else if (keyword == "ENDCHAR") {
      lines.Fail(name + " has no BITMAP");
    } else if (keyword == "STARTCHAR" || keyword == "ENDFONT") {
      lines.Fail(std::string(keyword) + " " + where + ": ENDCHAR is missing");
    }
  }
  if (!advance) lines.Fail(name + " has no DWIDTH");
  glyph.advance = *advance;
  return glyph;
}

// The string value of a property line: KEYWORD "text with ""quotes"" doubled", or the
// rest of the line unquoted; none when empty or not printable UTF-8.
std::optional<std::string> StringValue(const LineReader& lines) {
  // The keyword is a view into the line.
  std::string_view rest =
      lines.Line().substr(static_cast<std::size_t>(lines.Keyword().data() - lines.Line().data()) +
                          lines.Keyword().size());
  while (!rest.empty() && IsBdfSpace(rest.front())) rest.remove_prefix(1);
  while (!rest.empty() && IsBdfSpace(rest.back())) rest.remove_suffix(1);
  std::string value;
  if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') {
    rest = rest.substr(1, rest.size() - 2);
    for (std::size_t k = 0; k < rest.size(); ++k) {
      value += rest[k];
      if (rest[k] == '"' && k + 1 < rest.size() && rest[k + 1] == '"') ++k;
    }
  } else {
    value = rest;
  }
  if (value.empty() || Shown(value) != value) return std::nullopt;
  return value;
}

// The integer value of a property line from min to max, plain (FONT_ASCENT 14) or, as
// some editors write every property, quoted (FONT_ASCENT "14").
int PropertyInteger(const LineReader& lines, int min, int max) {
  const std::string_view word = lines.Word(1);
  if (!word.starts_with('"')) return lines.Integer(1, min, max);
  const std::optional<std::string> value = StringValue(lines);
  std::string_view digits = value ? std::string_view(*value) : std::string_view();
  while (!digits.empty() && IsBdfSpace(digits.front())) digits.remove_prefix(1);
  while (!digits.empty() && IsBdfSpace(digits.back())) digits.remove_suffix(1);
  // Read as the plain word it holds, so that its faults are told the same way.
  const std::string line = std::string(lines.Keyword()) + " " + std::string(digits);
  LineReader unquoted(line);
  unquoted.Next();
  try {
    return unquoted.Integer(1, min, max);
  } catch (const BdfError& error) {
    lines.Fail(error.Problem());
  }
}

void ReadProperties(LineReader& lines, BdfFont& font) {
  for (;;) {
    lines.Expect("inside the properties");
    const std::string_view keyword = lines.Keyword();
    if (keyword == "ENDPROPERTIES") return;
    if (keyword == "FONT_ASCENT") font.ascent = PropertyInteger(lines, -MaxSize, MaxSize);
    if (keyword == "FONT_DESCENT") font.descent = PropertyInteger(lines, -MaxSize, MaxSize);
    if (keyword == MaxCharWidthProperty) {
      // Only a hint for the new font's MaxCharWidth: a value that is no use is left out.
      try {
        font.maxCharWidth = PropertyInteger(lines, 0, FontFile::ForcedLimit);
      } catch (const BdfError& error) {
        font.warnings.emplace_back(error.Line(), error.Problem() + "; the property is skipped");
      }
    }
    if (keyword == CodesProperty) font.codes = StringValue(lines);
    if (keyword == "FAMILY_NAME") font.family = StringValue(lines);
    if (keyword == "WEIGHT_NAME") font.weight = StringValue(lines);
    if (keyword == "SLANT") {
      const std::optional<std::string> slant = StringValue(lines);
      if (slant && IsSlant(*slant)) font.slant = slant;
    }
  }
}

}  // namespace

BdfFont ParseBdf(std::string text) {
  BdfFont font;
  // The glyphs point into the text, which is not moved again.
  font.text = std::make_shared<const std::string>(std::move(text));
  std::string_view body = *font.text;
  // Editors on some systems start a UTF-8 text with a byte-order mark.
  if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
  LineReader lines(body);
  lines.Expect("before STARTFONT");
  while (lines.Keyword() == "COMMENT") lines.Expect("before STARTFONT");
  if (lines.Keyword() != "STARTFONT") lines.Fail("not a BDF font: STARTFONT is missing");
  if (lines.Word(1).substr(0, 2) != "2.") lines.Fail("unsupported BDF version; 2.1 is read");

  bool hasBoundingBox = false;
  std::optional<int> fontAdvance;
  std::optional<int> declaredCount;
  std::optional<int> countLine;
  for (;;) {
    lines.Expect("before ENDFONT");
    const std::string_view keyword = lines.Keyword();
    if (keyword == "FONTBOUNDINGBOX") {
      font.boundingBox = ReadBox(lines);
      hasBoundingBox = true;
    } else if (keyword == "STARTPROPERTIES") {
      ReadProperties(lines, font);
    } else if (keyword == "DWIDTH" && !declaredCount) {
      fontAdvance = lines.Integer(1, 0, FontFile::ForcedLimit);
    } else if (keyword == "CHARS") {
      declaredCount = lines.Integer(1, 0);
      countLine = lines.Number();
    } else if (keyword == "STARTCHAR") {
      if (!hasBoundingBox) lines.Fail("STARTCHAR before FONTBOUNDINGBOX");
      font.glyphs.push_back(ReadGlyph(lines, fontAdvance));
    } else if (keyword == "ENDFONT") {
      break;
    }
  }
  if (!hasBoundingBox) lines.Fail("FONTBOUNDINGBOX is missing");
  const std::size_t count = font.glyphs.size();
  if (declaredCount && static_cast<std::size_t>(*declaredCount) != count) {
    lines.Fail("CHARS on line " + std::to_string(*countLine) + " says " +
               Count(*declaredCount, "glyph") + ", but there " + (count == 1 ? "is " : "are ") +
               std::to_string(count));
  }
  return font;
}
