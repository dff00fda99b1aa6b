// libFuzzer target for the text reader of velloquin-font's from-text: the bytes are the
// text, read without and with --force. A font's text names all 241 characters, several
// kilobytes that mutations would mostly spend themselves on, so the characters the bytes
// do not name are added after them with width 0 (no rows): a few lines make a whole
// font, and a text that names them all is read as it is. Checked for every text taken:
// - the font fits: MaxCharWidth and CharHeight from 1 to 16 and every width at most
//   MaxCharWidth (with --force: all up to 65535), no lit pixel outside the columns and
//   rows a character shows;
// - a text taken without --force gives the same font with it;
// - the font as show prints it (offsets laid out as from-text writes them) reads back
//   into the same font, and its font file's bytes read back into the same font too.
// A refused text names a line of the text. Refusals (TextError) are expected outcomes;
// any other exception, a sanitizer report or a failed check is a finding.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "FontFile.h"
#include "FontFormat.h"
#include "FuzzCheck.h"
#include "TextFormat.h"

using namespace FontFormat;
using FontData = FontFile::Font;

namespace {

// What makes a font read with or without --force break the reader's promises ("" when
// it keeps them).
std::string Misfit(const FontData& font, bool force) {
  std::ostringstream problem;
  const int low = force ? 0 : 1, high = force ? 65535 : 16;
  if (font.maxCharWidth < low || font.maxCharWidth > high)
    problem << "MaxCharWidth " << font.maxCharWidth;
  if (font.charHeight < low || font.charHeight > high) problem << "CharHeight " << font.charHeight;
  const int rows = std::min(font.charHeight, RowCount);
  for (int i = 0; i < CharCount && problem.str().empty(); ++i) {
    const int width = font.widths[i];
    if (width < 0 || width > (force ? 65535 : font.maxCharWidth))
      problem << "character " << i << " width " << width;
    for (int r = 0; r < RowCount; ++r) {
      const std::uint16_t shown = r < rows ? VisibleColumns(width) : 0;
      if (font.rows[i][r] & ~shown)
        problem << "character " << i << " of width " << width << " has pixels in row " << r
                << " outside it: " << std::hex << font.rows[i][r] << std::dec;
    }
  }
  return problem.str();
}

// The first difference between two fonts' sizes, widths and pixels ("" when none).
std::string Difference(const FontData& a, const FontData& b) {
  std::ostringstream difference;
  if (a.maxCharWidth != b.maxCharWidth)
    difference << "MaxCharWidth " << a.maxCharWidth << " and " << b.maxCharWidth;
  else if (a.charHeight != b.charHeight)
    difference << "CharHeight " << a.charHeight << " and " << b.charHeight;
  for (int i = 0; i < CharCount && difference.str().empty(); ++i) {
    if (a.widths[i] != b.widths[i])
      difference << "character " << i << " width " << a.widths[i] << " and " << b.widths[i];
    for (int r = 0; r < RowCount && difference.str().empty(); ++r) {
      if (a.rows[i][r] != b.rows[i][r])
        difference << "character " << i << " row " << r << std::hex << ": " << a.rows[i][r]
                   << " and " << b.rows[i][r];
    }
  }
  return difference.str();
}

// The font as show prints the file that from-text writes of it.
std::string ShowText(const FontData& font) {
  const int rows = std::clamp(font.charHeight, 0, RowCount);
  std::string text = "MaxCharWidth " + std::to_string(font.maxCharWidth) + " CharHeight " +
                     std::to_string(font.charHeight) + "\n\n";
  for (int i = 0; i < CharCount; ++i) {
    const int width = font.widths[i];
    text += "char " + std::to_string(i) + " offset " + std::to_string(FontFile::NewOffset(i)) +
            " width " + std::to_string(width) + "\n";
    const int columns = std::clamp(width, 0, ColumnCount);
    for (int r = 0; r < rows && columns > 0; ++r) {
      for (int c = 0; c < columns; ++c) text += IsLit(font.rows[i][r], c) ? '#' : '.';
      text += '\n';
    }
    text += '\n';
  }
  return text;
}

// The font the text holds, or none when the reader refuses it (on a line of the text).
std::optional<FontData> Read(std::string_view text, bool force) {
  try {
    return ParseText(text, TextReadOptions{force});
  } catch (const TextError& error) {
    const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    Check(error.line >= 1 && error.line <= lines, "refused on line ", error.line, " of ", lines,
          ": ", error.problem);
    return std::nullopt;
  }
}

// The lines of text without their ends, and the words of a line separated by spaces or
// tabs, as the reader splits them.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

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

// text followed by a line "char I offset 0 width 0" for each character I that no line of
// text starts as "char I " (words as the reader splits them).
std::string Completed(std::string_view text) {
  std::array<bool, CharCount> named{};
  for (std::string_view line : Lines(text)) {
    const std::vector<std::string_view> words = Words(line);
    if (words.size() < 2 || words[0] != "char" || words[1].size() > 3 ||
        words[1].find_first_not_of("0123456789") != std::string_view::npos)
      continue;
    const int index = std::stoi(std::string(words[1]));
    if (index < CharCount) named[index] = true;
  }
  std::string completed(text);
  if (!completed.empty() && completed.back() != '\n') completed += '\n';
  for (int i = 0; i < CharCount; ++i)
    if (!named[i]) completed += "char " + std::to_string(i) + " offset 0 width 0\n";
  return completed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string completed =
      Completed(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string_view text = completed;
  const std::optional<FontData> strict = Read(text, false);
  const std::optional<FontData> forced = Read(text, true);
  if (strict) {
    Check(forced.has_value(), "taken without --force, refused with it");
    const std::string changed = Difference(*strict, *forced);
    Check(changed.empty(), "with --force the font differs: ", changed);
    const std::string misfit = Misfit(*strict, false);
    Check(misfit.empty(), "taken without --force: ", misfit);
  }
  if (!forced) return 0;
  const FontData& font = *forced;
  const std::string misfit = Misfit(font, true);
  Check(misfit.empty(), "taken with --force: ", misfit);

  const std::string shown = ShowText(font);
  const std::optional<FontData> back = Read(shown, !strict);
  Check(back.has_value(), "show's text of the font is refused");
  const std::string lost = Difference(*back, font);
  Check(lost.empty(), "show's text of the font reads back otherwise: ", lost);

  const FontData file = FontFile::Parse(FontFile::Bytes(font));
  const std::string stored = Difference(file, font);
  Check(stored.empty(), "the font file reads back otherwise: ", stored);
  for (int i = 0; i < CharCount; ++i)
    Check(file.offsets[i] == FontFile::NewOffset(i), "character ", i, " at offset ",
          file.offsets[i]);
  Check(ShowText(file) == shown, "show's text of the font file differs");
  return 0;
}
