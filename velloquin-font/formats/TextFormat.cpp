#include "TextFormat.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "FontProperties.h"
#include "Glyph.h"
#include "Messages.h"
#include "Sizes.h"

using namespace FontFormat;

namespace {

// The lines of a text one at a time, without their ends ("\n" or "\r\n"); a
// byte-order mark is skipped. One line at a time, so that a text of many short lines
// takes no more memory than one of few long ones.
class LineCursor {
 public:
  explicit LineCursor(std::string_view text) : rest_(text) {
    if (rest_.substr(0, 3) == "\xEF\xBB\xBF") rest_.remove_prefix(3);
  }

  // Moves to the next line; false past the last one.
  bool Next() {
    previous_ = current_;
    if (rest_.empty()) {
      current_ = {};
      return false;
    }
    const std::size_t end = std::min(rest_.find('\n'), rest_.size());
    current_ = rest_.substr(0, end);
    if (!current_.empty() && current_.back() == '\r') current_.remove_suffix(1);
    rest_.remove_prefix(std::min(end + 1, rest_.size()));
    ++number_;
    return true;
  }
  std::string_view Current() const { return current_; }
  std::string_view Previous() const { return previous_; }
  // The number of the current line, from 1; past the end, the number of the last line.
  int Number() const { return number_; }

 private:
  std::string_view rest_;
  std::string_view current_, previous_;
  int number_ = 0;
};

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  while ((start = line.find_first_not_of(" \t", start)) != std::string_view::npos) {
    const std::size_t end = std::min(line.find_first_of(" \t", start), line.size());
    words.push_back(line.substr(start, end - start));
    start = end;
  }
  return words;
}

bool IsRow(std::string_view line) {
  return !line.empty() && line.find_first_not_of("#.") == std::string_view::npos;
}

// Reads a font from the text that show prints, throwing TextError.
class TextReader {
 public:
  TextReader(std::string_view text, const TextReadOptions& options)
      : lines_(text), force_(options.force) {}

  FontFile::Font Read(FontProperties* properties) {
    ReadHeader();
    std::array<int, CharCount> lineOf{};  // where each character was given; 0: not yet
    // The property lines between the header line and the first character, each on the
    // line of the text where it stands, so that a problem names that line.
    std::string propertyLines;
    bool inHeader = true;
    while (lines_.Next()) {
      if (lines_.Current().empty()) continue;
      if (inHeader && IsPropertyLine(lines_.Current())) {
        propertyLines.append(static_cast<std::size_t>(lines_.Number() - 1) -
                                 static_cast<std::size_t>(
                                     std::count(propertyLines.begin(), propertyLines.end(), '\n')),
                             '\n');
        propertyLines.append(lines_.Current()).append("\n");
        continue;
      }
      if (inHeader) ReadProperties(propertyLines, properties);
      inHeader = false;
      ReadChar(lineOf);
    }
    if (inHeader) ReadProperties(propertyLines, properties);
    const auto missing = std::find(lineOf.begin(), lineOf.end(), 0);
    if (missing != lineOf.end()) {
      const int count = static_cast<int>(std::count(lineOf.begin(), lineOf.end(), 0));
      Fail(lines_.Number(), Count(count, "character is", "characters are") +
                                " missing, the first char " +
                                std::to_string(missing - lineOf.begin()) + " (a font has all " +
                                std::to_string(CharCount) + ")");
    }
    return font_;
  }

 private:
  // The properties of the header, whose codes the char lines' codes must match.
  void ReadProperties(const std::string& propertyLines, FontProperties* properties) {
    try {
      const FontProperties read = ParseProperties(propertyLines);
      codes_ = read.codes.value_or(CharCodes::Run(DefaultFirstCode));
      if (properties) *properties = read;
    } catch (const PropertiesError& error) {
      Fail(error.line, error.problem);
    }
  }

  [[noreturn]] static void Fail(int line, const std::string& problem) {
    throw TextError{std::max(line, 1), problem};
  }

  // word as a whole number from 0 to max; what names it.
  static int Number(std::string_view word, int max, const std::string& what, int line) {
    long long value = 0;
    // Leading zeros do not count: 0000000008 is 8, however many there are.
    const std::string_view significant =
        word.substr(std::min(word.find_first_not_of('0'), word.size() - 1));
    const bool digits = !word.empty() && significant.size() <= 9 &&
                        word.find_first_not_of("0123456789") == std::string_view::npos;
    if (digits) value = std::stoll(std::string(significant));
    if (!digits || value > max) {
      Fail(line, what + " '" + Excerpt(word) + "' is not a whole number from 0 to " +
                     std::to_string(max));
    }
    return static_cast<int>(value);
  }

  // The limit of a size: usual without --force.
  int Limit(int usual) const { return force_ ? FontFile::ForcedLimit : usual; }
  std::string Hint() const { return ForceHint(force_); }

  void ReadHeader() {
    const std::vector<std::string_view> words =
        lines_.Next() ? Words(lines_.Current()) : std::vector<std::string_view>{};
    if (words.size() != 4 || words[0] != "MaxCharWidth" || words[2] != "CharHeight")
      Fail(1, "expected 'MaxCharWidth W CharHeight H'");
    font_.maxCharWidth = Number(words[1], FontFile::ForcedLimit, "MaxCharWidth", 1);
    font_.charHeight = Number(words[3], FontFile::ForcedLimit, "CharHeight", 1);
    for (const auto& [name, value] : {std::pair{"MaxCharWidth", font_.maxCharWidth},
                                      std::pair{"CharHeight", font_.charHeight}}) {
      if (value > Limit(FontFile::UsualLimit) || (!force_ && value < 1))
        Fail(1, std::string(name) + " " + std::to_string(value) + " is not 1 to " +
                    std::to_string(FontFile::UsualLimit) + Hint());
    }
  }

  // Reads the character whose line is the current one and its rows, leaving the last
  // of them current.
  void ReadChar(std::array<int, CharCount>& lineOf) {
    const int line = lines_.Number();
    if (IsRow(lines_.Current())) {
      const std::string_view previous = lines_.Previous();
      Fail(line, line > 1 && !previous.empty() && previous.substr(0, 5) != "char "
                     ? "a row too many: CharHeight is " + std::to_string(font_.charHeight)
                     : "a row where a 'char' line belongs (a character of width 0 has no rows)");
    }
    std::vector<std::string_view> words = Words(lines_.Current());
    // The character's code after its index is for the reader: the codes come from the
    // header. Texts from before it was printed have none.
    std::string_view code;
    if (words.size() == 7 && words[2].substr(0, 2) == "U+" && words[2].size() > 2 &&
        words[2].find_first_not_of("0123456789ABCDEFabcdef", 2) == std::string_view::npos) {
      code = words[2];
      words.erase(words.begin() + 2);
    }
    if (words.size() != 6 || words[0] != "char" || words[2] != "offset" || words[4] != "width")
      Fail(line, "expected 'char INDEX [U+CODE] offset OFFSET width WIDTH'");
    const int i = Number(words[1], CharCount - 1, "INDEX", line);
    // A code that is not the header's is a change the text cannot make: the codes are
    // the header's.
    if (!code.empty()) {
      const std::string wanted =
          codes_.Code(i) < 0 ? "" : "U+" + Hex(static_cast<unsigned>(codes_.Code(i)), 4);
      std::string given(code);
      std::transform(given.begin(), given.end(), given.begin(),
                     [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
      given = "U+" + Hex(static_cast<unsigned>(std::stoul(given.substr(2, 8), nullptr, 16)), 4) +
              (given.size() > 10 ? "?" : "");
      if (given != wanted) {
        Fail(line, "char " + std::to_string(i) + " is " + Excerpt(code) + ", but the codes " +
                       "of the header give it " + (wanted.empty() ? "no code" : wanted) +
                       " (the codes are changed in the header)");
      }
    }
    Number(words[3], FontFile::ForcedLimit, "OFFSET", line);  // a new layout is written
    const int width = Number(words[5], FontFile::ForcedLimit, "WIDTH", line);
    if (lineOf[i] != 0)
      Fail(line, "char " + std::to_string(i) + " again (first on line " +
                     std::to_string(lineOf[i]) + ")");
    if (width > Limit(font_.maxCharWidth)) {
      Fail(line, "width " + std::to_string(width) + " of char " + std::to_string(i) +
                     " is above MaxCharWidth " + std::to_string(font_.maxCharWidth) + Hint());
    }
    lineOf[i] = line;
    font_.widths[i] = width;

    // The rows and columns that show prints of such a character.
    const std::size_t columns = static_cast<std::size_t>(Glyph::ColumnsOf(width));
    const int rows = columns == 0 ? 0 : Glyph::RowsOf(font_.charHeight);
    for (int r = 0; r < rows; ++r) {
      const std::string what = "row " + std::to_string(r) + " of char " + std::to_string(i);
      const std::string_view row = lines_.Next() ? lines_.Current() : std::string_view();
      const std::vector<std::string_view> words = Words(row);
      if (words.empty() || words[0] == "char") {
        Fail(lines_.Number(), "char " + std::to_string(i) + " has only " + std::to_string(r) +
                                  " of its " + Count(rows, "row") + " (CharHeight " +
                                  std::to_string(font_.charHeight) + ")");
      }
      if (!IsRow(row))
        Fail(lines_.Number(), what + " is '" + Excerpt(row) + "': only '#' and '.' are pixels");
      if (row.size() != columns) {
        Fail(lines_.Number(), what + " has " + Count(static_cast<long long>(row.size()), "pixel") +
                                  ", not " + std::to_string(columns) + " (its width)");
      }
      for (std::size_t c = 0; c < columns; ++c)
        if (row[c] == '#') font_.rows[i][r] |= ColumnMask(static_cast<int>(c));
    }
  }

  LineCursor lines_;
  bool force_;
  CharCodes codes_ = CharCodes::Run(DefaultFirstCode);
  FontFile::Font font_;
};

}  // namespace

std::string TextHeader(const FontFile::Font& font, const FontProperties& properties) {
  return "MaxCharWidth " + std::to_string(font.maxCharWidth) + " CharHeight " +
         std::to_string(font.charHeight) + "\n" + PropertiesLines(properties) + "\n";
}

namespace {

// The shown rows of glyph, a line each, and the blank line that ends a character.
std::string RowsText(const Glyph& glyph) {
  std::string text;
  for (int r = 0; r < glyph.Rows() && glyph.Columns() > 0; ++r) {
    for (int c = 0; c < glyph.Columns(); ++c) text += glyph.Lit(c, r) ? '#' : '.';
    text += '\n';
  }
  return text + '\n';
}

}  // namespace

std::string TextOfChar(const FontFile::Font& font, int index, int code) {
  const Glyph glyph = VisibleGlyph(font, index);
  return "char " + std::to_string(index) +
         (code >= 0 ? " U+" + Hex(static_cast<unsigned>(code), 4) : "") + " offset " +
         std::to_string(font.offsets[index]) + " width " + std::to_string(glyph.Width()) + "\n" +
         RowsText(glyph);
}

std::string ReviewTextOfChar(const FontFile::Font& font, int index, int code) {
  const Glyph glyph = VisibleGlyph(font, index);
  // A diff's hunk starts three lines of context above its first change and is headed by
  // the nearest char line above that: three lines that never change keep the width and
  // the first rows under their own char line.
  return "char " +
         (code >= 0 ? "U+" + Hex(static_cast<unsigned>(code), 4)
                    : std::to_string(index) + " (no code)") +
         "\n\n\n\nwidth " + std::to_string(glyph.Width()) + "\n" + RowsText(glyph);
}

FontFile::Font ParseText(std::string_view text, const TextReadOptions& options,
                         FontProperties* properties) {
  return TextReader(text, options).Read(properties);
}
