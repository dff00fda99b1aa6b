/*
 * Compares two fonts and lets one text decide both the output and the exit status. Run reads the
 * properties and fonts of A and B, and FontDifferences turns the four values into that text. An
 * empty text means that the fonts look the same: nothing is printed and the status is 0. Otherwise
 * a line naming both inputs goes in front of it and the status is 1. DiffCommand ties Run to its
 * name, help and accepted options.
 */
#include "Commands.h"
#include "Files.h"
#include "FontDiff.h"
#include "FontFiles.h"
#include "FontProperties.h"
#include "PropertiesFiles.h"

namespace {

int Run(const Arguments& arguments) {
  arguments.ExpectPositional(2, 2, "A B");
  const std::string& pathA = arguments.Positional()[0];
  const std::string& pathB = arguments.Positional()[1];
  // One "-" is accepted on either side; only the pair is refused. The check stands before the
  // first read, so a refused command has consumed no input.
  if (pathA == "-" && pathB == "-")
    throw UsageError("A and B are both the standard input, which can be read only once");
  const FontFileReadOptions options{.force = arguments.Flag("--force")};
  // --no-props: the fonts alone, as version control hands copies of them without their
  // properties.
  const bool alone = arguments.Flag("--no-props");
  // With --no-props both sides get the same default-made properties, so they hold nothing for
  // FontDifferences to tell apart, and ReadProperties is not called at all.
  const FontProperties propertiesA = alone ? FontProperties{} : ReadProperties(pathA);
  const FontProperties propertiesB = alone ? FontProperties{} : ReadProperties(pathB);
  const FontFile::Font a = ReadFont(pathA, options);
  const FontFile::Font b = ReadFont(pathB, options);

  const std::string differences = FontDifferences(a, b, propertiesA, propertiesB);
  if (differences.empty()) return 0;

  // Created only after the equal case has returned, so fonts that look the same print nothing.
  // Status 1 is reached only when neither Write nor Commit has thrown.
  Output output("-", Existing::Replaced);
  output.Write(InputName(pathA) + " | " + InputName(pathB) + "\n" + differences);
  output.Commit();
  return 1;
}

}  // namespace

Command DiffCommand() {
  // The closing 2 is the status that the help gives for trouble. It has to differ from Run's 1, or
  // a script could not tell fonts that differ from a font that could not be read.
  return {"diff",
          "diff A B [--no-props] [--force]",
          "compare two fonts as the sheet draws them",
          R"(Usage: velloquin-font diff A B [--no-props] [--force]

Compares the fonts A and B as a user sees them in the editor and prints what
differs: nothing when they look the same. Otherwise a first line names A and B, then
come the header values that differ ("MaxCharWidth 8 | 6", "CharHeight 16 | 12") and
the properties that differ ("ascent 11 | 10"; the properties files beside A and B,
see "props"), a blank line, and each character whose width or shown pixels differ:

  char INDEX width WIDTH-IN-A | WIDTH-IN-B

and its rows side by side, A on the left as it is ('#' lit, '.' dark) and B on the
right with its changes marked:

  +  lit in B, dark in A (or outside A's character)
  -  dark in B (or outside B's character), lit in A
  #  lit in both
  .  dark in both

The pixels compared are those the editor's sheet draws, and png with it: columns 0 to
min(width, 16) - 1 of all 16 rows of each character. Rows at or past CharHeight count
too, as the sheet draws them in the cell below; a character's rows are listed down to
CharHeight and on to its lowest lit pixel. Offsets and pixels right of a character's
width are not compared, so a font and a copy laid out anew are the same.
A blank line follows each character.

  --no-props  compare the fonts alone, not their properties files: for version
              control, which hands copies without them, as in
                git difftool -y -x "velloquin-font diff --no-props" -- "*.font"
  --force     read A and B even when they do not look like fonts (shorter than 968
              bytes, or MaxCharWidth or CharHeight outside 1 to 16)

Exit status: 0 the fonts look the same, 1 they differ, 2 trouble (a file missing,
unreadable or not a font; a bad command line). A and B are only read, under a shared
lock, as every command reads a font (one the editor holds is read as it stands, with
a warning); - is the standard input (for one of them: it can be read only once).
)",
          {},
          {"--no-props", "--force"},
          Run,
          2};
}
