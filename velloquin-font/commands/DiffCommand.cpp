#include <algorithm>
#include <tuple>

#include "Commands.h"
#include "Files.h"
#include "FontFileFormat.h"
#include "Glyph.h"

using namespace FontFormat;

namespace {

// One character as diff compares it: the glyph as the editor shows it, a character of
// width 0 having no rows at all.
struct CharView {
  Glyph glyph;
  int columns;
  int rows;

  CharView(const FontFile::Font& font, int index)
      : glyph(ShownGlyph(font, index)),
        columns(glyph.Columns()),
        rows(columns == 0 ? 0 : glyph.Rows()) {}
  int Width() const { return glyph.Width(); }
  bool Has(int row, int column) const { return row < rows && column < columns; }
  bool Lit(int row, int column) const { return glyph.Lit(column, row); }
  // Rows without lit pixels (a taller CharHeight) are not a difference of a character.
  bool operator==(const CharView& other) const {
    return Width() == other.Width() && glyph.RowWords() == other.glyph.RowWords();
  }
};

// Character index of a and of b side by side: a as it is, b with its changes marked.
std::string SideBySide(int index, const CharView& a, const CharView& b) {
  std::string text = "char " + std::to_string(index) + " width " + std::to_string(a.Width()) +
                     " | " + std::to_string(b.Width()) + "\n";
  const int columns = std::max(a.columns, b.columns);
  for (int r = 0; r < std::max(a.rows, b.rows); ++r) {
    std::string line;
    for (int c = 0; c < columns; ++c) line += a.Has(r, c) ? (a.Lit(r, c) ? '#' : '.') : ' ';
    line += " | ";
    for (int c = 0; c < columns; ++c) {
      const bool litA = a.Lit(r, c), litB = b.Lit(r, c);
      line += litB && !litA   ? '+'
              : litA && !litB ? '-'
              : b.Has(r, c)   ? (litB ? '#' : '.')
                              : ' ';
    }
    line.erase(line.find_last_not_of(' ') + 1);
    text += line + "\n";
  }
  return text + "\n";
}

int Run(const Arguments& arguments) {
  arguments.ExpectPositional(2, 2, "A B");
  const std::string& pathA = arguments.Positional()[0];
  const std::string& pathB = arguments.Positional()[1];
  if (pathA == "-" && pathB == "-")
    throw UsageError("A and B are both the standard input, which can be read only once");
  const FontFileReadOptions options{.force = arguments.Flag("--force")};
  const FontFile::Font a = ReadFont(pathA, options);
  const FontFile::Font b = ReadFont(pathB, options);

  std::string header;
  for (const auto& [name, valueA, valueB] :
       {std::tuple{"MaxCharWidth", a.maxCharWidth, b.maxCharWidth},
        std::tuple{"CharHeight", a.charHeight, b.charHeight}}) {
    if (valueA != valueB)
      header += std::string(name) + " " + std::to_string(valueA) + " | " + std::to_string(valueB) + "\n";
  }
  std::string characters;
  for (int i = 0; i < CharCount; ++i) {
    const CharView shownA(a, i), shownB(b, i);
    if (!(shownA == shownB)) characters += SideBySide(i, shownA, shownB);
  }
  if (header.empty() && characters.empty()) return 0;

  Output output("-", Existing::Replaced);
  output.Write(InputName(pathA) + " | " + InputName(pathB) + "\n" + header + "\n" + characters);
  output.Commit();
  return 1;
}

}  // namespace

Command DiffCommand() {
  return {"diff",
          "diff A B [--force]",
          "compare two fonts as the editor shows them",
          R"(Usage: velloquin-font diff A B [--force]

Compares the fonts A and B as a user sees them in the editor and prints what
differs: nothing when they look the same. Otherwise a first line names A and B, then
come the header values that differ ("MaxCharWidth 8 | 6", "CharHeight 16 | 12"), a
blank line, and each character whose width or shown pixels differ:

  char INDEX width WIDTH-IN-A | WIDTH-IN-B

and its rows side by side, A on the left as it is ('#' lit, '.' dark) and B on the
right with its changes marked:

  +  lit in B, dark in A (or outside A's character)
  -  dark in B (or outside B's character), lit in A
  #  lit in both      .  dark in both

The pixels compared are those the editor shows: columns 0 to min(width, 16) - 1 and
rows 0 to min(CharHeight, 16) - 1 of each character. Offsets and pixels outside those
columns and rows are not compared, so a font and a copy laid out anew are the same.
A blank line follows each character.

  --force  read A and B even when they do not look like fonts (shorter than 968 bytes,
           or MaxCharWidth or CharHeight outside 1 to 16)

Exit status: 0 the fonts look the same, 1 they differ, 2 trouble (a file missing,
unreadable, held by the editor or not a font; a bad command line). A and B are only
read, under a shared lock, as every command reads a font; - is the standard input
(for one of them: it can be read only once).
)",
          {},
          {"--force"},
          Run,
          2};
}
