/*
 * Changes chosen characters of a font in memory and then replaces the font as a whole. Run turns
 * the options into a list of Steps in command-line order, marks the characters named, and loads
 * the fonts that --from needs before it reads the font to change. Edit then plays the whole list
 * on one character at a time, working directly on the font's rows and widths and returning a text
 * of what did not fit. Those texts go through ReportMisfits before ReplaceFont is called, so the
 * file is not touched until every named character has been edited and judged.
 */
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "CharCodes.h"
#include "Commands.h"
#include "Exception.h"
#include "FontFiles.h"
#include "FontProperties.h"
#include "Glyph.h"
#include "GlyphOperations.h"
#include "Misfits.h"
#include "PropertiesFiles.h"

using namespace FontFormat;
using namespace GlyphOperations;

namespace {

// One operation of the command line.
struct Step {
  std::string text;                       // as given, for messages: "--shift left=2"
  std::string option;                     // "--flip", "--invert", ...
  bool horizontal = false;                // --flip h
  Direction direction = Direction::Left;  // --shift
  int amount = 1;                         // --shift's steps; --width's N, -1 for fit
  std::string from;                       // --from's font
};

// Sets only the fields that the option uses and leaves the others at their defaults, so a field
// means something only under its own option. An option without a branch here, such as --invert,
// passes with just its name and text; a misspelt or unrelated one would pass as well, so the
// caller has to filter.
Step ParseStep(const std::string& option, const std::string& value) {
  Step step;
  step.text = option + (value.empty() ? "" : " " + value);
  step.option = option;
  if (option == "--flip") {
    if (value != "h" && value != "v")
      throw UsageError("--flip takes h or v, not '" + Excerpt(value) + "'");
    step.horizontal = value == "h";
  } else if (option == "--shift") {
    const std::size_t equals = value.find('=');
    // Without "=" the position is npos and substr takes the whole value: "left" is looked up as it
    // is and keeps the default of 1 step. "left=2" is split into the name "left" and the number
    // "2".
    const std::string name = value.substr(0, equals);
    const std::map<std::string, Direction> directions = {{"left", Direction::Left},
                                                         {"right", Direction::Right},
                                                         {"up", Direction::Up},
                                                         {"down", Direction::Down}};
    const auto found = directions.find(name);
    if (found == directions.end())
      throw UsageError("--shift takes left, right, up or down[=N], not '" + Excerpt(value) + "'");
    step.direction = found->second;
    if (equals != std::string::npos)
      step.amount = ParseNumber(value.substr(equals + 1), 1, ColumnCount, "the steps of --shift");
  } else if (option == "--width") {
    // N is checked against the font's MaxCharWidth once it is read.
    step.amount = value == "fit" ? -1 : ParseNumber(value, 0, FontFile::ForcedLimit, "--width");
  } else if (option == "--from") {
    step.from = value;
  }
  return step;
}

// A font that --from takes characters from.
struct Source {
  FontFile::Font font;
  // Empty when the font's properties give no codes. SourceIndex then goes by index; the default
  // run is not put in its place.
  std::optional<CharCodes> codes;
};

// "character 33 (U+0041)", by the font's codes (or the default run from 32).
std::string CharacterName(int i, const std::optional<CharCodes>& codes) {
  // With the default run character 33 has code 32 + 33 = 65, hexadecimal 41, hence U+0041. A
  // negative code means that the character has none, and it must not reach the cast to unsigned,
  // which would make it a huge number.
  const int code = codes.value_or(CharCodes::Run(DefaultFirstCode)).Code(i);
  return "character " + std::to_string(i) +
         (code >= 0 ? " (U+" + Hex(static_cast<unsigned>(code), 4) + ")" : "");
}

// The character of source that --from gives character i: the one of the same code when
// both fonts have codes in their properties, else the one of the same index.
int SourceIndex(int i, const std::optional<CharCodes>& codes, const Source& source,
                const std::string& path) {
  // Codes can be matched only when both fonts have them. Then character 33 of code U+0041 takes
  // character 1 of a source whose codes run from U+0040. Once both have codes there is no falling
  // back to the index: a code missing on either side throws, which ends the command before FONT is
  // replaced.
  if (!codes || !source.codes) return i;
  const int code = codes->Code(i);
  if (code < 0) {
    throw Exception(CharacterName(i, codes) + " has no code, so " + Shown(path) +
                    " has no character of its code");
  }
  const int index = source.codes->Index(code);
  if (index < 0) {
    throw Exception(Shown(path) + " has no character of code U+" +
                    Hex(static_cast<unsigned>(code), 4) + ", the code of character " +
                    std::to_string(i) + " (its codes are " + source.codes->Text() + ")");
  }
  return index;
}

// Applies steps to character i of font. Returns what did not fit ("" when all did), each
// part already dropped as --crop drops it: pixels a shift moved out of the bitmap, lit
// pixels the result has below CharHeight that the character did not have there, a width
// changed to one above MaxCharWidth (cut to it). The fit is that of the result: a step
// may leave pixels below CharHeight that a later one brings back.
std::string Edit(const std::vector<Step>& steps, const std::map<std::string, Source>& sources,
                 const std::optional<CharCodes>& codes, FontFile::Font& font, int i) {
  std::vector<std::string> problems;
  const int shownRows = Glyph::RowsOf(font.charHeight);
  // These are references into font, so each step and each cut below changes the font itself, even
  // for a character that is reported as a misfit. The copies widthBefore and before keep the state
  // that the final checks compare with.
  int& width = font.widths[i];
  CharRows& rows = font.rows[i];
  const int widthBefore = width;
  const CharRows before = rows;
  // Each step works on what the previous one left, the width included: --width 6 --flip h mirrors
  // within 6 columns, while --flip h --width 6 mirrors within the old width and then changes it.
  for (const Step& step : steps) {
    if (step.option == "--flip") {
      rows = step.horizontal ? FlipHorizontal(rows, width, font.charHeight)
                             : FlipVertical(rows, width, font.charHeight);
    } else if (step.option == "--invert") {
      rows = Invert(rows, width, font.charHeight);
    } else if (step.option == "--shift") {
      // The loss is noted here and not judged at the end, because pixels pushed out of the bitmap
      // are gone: a later shift the other way does not bring them back. Pixels that are merely
      // below CharHeight are still in rows and can return.
      const Shifted shifted = Shift(rows, step.direction, step.amount);
      if (shifted.lost)
        problems.push_back(step.text + " moves lit pixels out of the 16 x 16 bitmap");
      rows = shifted.rows;
    } else if (step.option == "--clear") {
      rows = {};
    } else if (step.option == "--width") {
      // A negative amount stands for fit, which is measured on the rows as they are at this point,
      // so a shift or flip given after it does not alter the width it found.
      width = step.amount >= 0 ? step.amount : FitWidth(rows, width, font.charHeight);
    } else if (step.option == "--from") {
      // at() throws for an absent key, so Run must have loaded every --from font under the same
      // path text. The rows replace all that earlier steps did to the character, and the width is
      // taken uncut, since the check at the end deals with one that is too large.
      const Source& source = sources.at(step.from);
      const int j = SourceIndex(i, codes, source, step.from);
      rows = VisibleGlyph(source.font, j).RowWords();
      width = source.font.widths[j];
    }
  }
  // Pixels below CharHeight are not shown, and the outside formats drop them: those
  // the character had there before (the editor keeps them) stay, new ones do not fit.
  int high = RowCount, low = -1;
  // Looks only at the rows below those shown; with all rows shown the loop does not run.
  for (int r = shownRows; r < RowCount; ++r) {
    // Only bits that are set now and were not set before count. If a row was 0011 and is now 0110,
    // the new bit is 0100, so the row is reported and the mask leaves 0010. A bit that a step
    // cleared stays cleared. high and low keep the first and last such row, so new pixels in rows
    // 12 and 14 are named as "rows 12..14".
    if ((rows[r] & ~before[r]) == 0) continue;
    high = std::min(high, r), low = r;
    rows[r] &= before[r];
  }
  if (low >= 0) {
    problems.push_back("lit pixels in row" +
                       (high == low ? " " + std::to_string(high)
                                    : "s " + std::to_string(high) + ".." + std::to_string(low)) +
                       ", below row " + std::to_string(shownRows - 1) + ", the last of CharHeight");
  }
  // A width that was above the maximum beforehand and ends unchanged is left alone. With a maximum
  // of 8, a character that goes from 6 to 10 is reported and cut to 8, while one that was 10 and
  // is still 10 passes.
  if (width != widthBefore && width > font.maxCharWidth) {
    problems.push_back("width " + std::to_string(width) + " is above MaxCharWidth " +
                       std::to_string(font.maxCharWidth));
    width = font.maxCharWidth;
  }
  std::string text;
  for (const std::string& problem : problems) text += (text.empty() ? "" : "; ") + problem;
  return text;
}

int Run(const Arguments& arguments) {
  arguments.ExpectPositional(2, SIZE_MAX, "FONT CHARS...");
  const std::string& path = arguments.Positional()[0];
  if (path == "-") throw UsageError("edit changes FONT in place: it cannot be the standard input");
  std::vector<Step> steps;
  // Takes everything but the three options that only steer the run. A new option that is not an
  // operation has to be added to this test, or it would count as a step that does nothing and
  // satisfy the check for at least one operation.
  for (const auto& [option, value] : arguments.InOrder())
    if (option != "--crop" && option != "--force" && option != "--quiet")
      steps.push_back(ParseStep(option, value));
  if (steps.empty())
    throw UsageError("no operation given (--flip, --invert, --shift, --clear, --width, --from)");

  // Kept optional, not filled with the default run, because SourceIndex must know whether the font
  // really has codes. The default run is used only for reading CHARS and for naming characters in
  // messages.
  const std::optional<CharCodes> codes = ReadProperties(path).codes;
  // Marks instead of a list make overlapping ranges harmless: 65-90 with 70 marks character 70
  // twice but edits it once. An --invert would undo itself if it ran twice.
  std::array<bool, CharCount> named{};
  for (std::size_t k = 1; k < arguments.Positional().size(); ++k) {
    const auto [first, last] =
        CharacterRange(arguments.Positional()[k], codes.value_or(CharCodes::Run(DefaultFirstCode)));
    for (int i = first; i <= last; ++i) named[i] = true;
  }
  const bool force = arguments.Flag("--force");
  std::map<std::string, Source> sources;
  for (const Step& step : steps) {
    // Keyed by the path as given, so a font named by several --from options is read once, and all
    // those steps use the same contents.
    if (step.option != "--from" || sources.count(step.from)) continue;
    sources[step.from] = {ReadFont(step.from, {.force = force}), ReadProperties(step.from).codes};
  }
  // Comes after the sources, so a source that cannot be read ends the command before FONT is
  // opened for replacement.
  FontFile::Font font = ReadFontToReplace(path, {.force = force});
  for (const Step& step : steps) {
    // ParseStep could check --width only against the format's limit, as the font was not yet read.
    // Refusing here, before any edit, makes a number above MaxCharWidth a usage error that --crop
    // does not turn into a cut; the cut in Edit is left for widths that come from fit or --from.
    if (step.option == "--width" && step.amount > font.maxCharWidth)
      throw UsageError("--width must be fit or from 0 to the font's MaxCharWidth " +
                       std::to_string(font.maxCharWidth) + ", not " + std::to_string(step.amount));
  }

  std::vector<std::string> misfits;
  for (int i = 0; i < CharCount; ++i) {
    if (!named[i]) continue;
    const std::string problems = Edit(steps, sources, codes, font, i);
    if (!problems.empty()) misfits.push_back(CharacterName(i, codes) + ": " + problems);
  }
  std::vector<std::string> warnings;
  // Must stand between the edits and ReplaceFont: font already holds the cropped characters, so a
  // refusal has to happen before they are written.
  ReportMisfits(misfits, arguments.Flag("--crop"), warnings);
  ReplaceFont(path, font);
  // Printed after the replacement, so a failed write is not preceded by warnings about characters
  // cropped in a file that did not change.
  if (!arguments.Flag("--quiet"))
    for (const std::string& warning : warnings) Warn(warning);
  return 0;
}

}  // namespace

// The first list holds the options that take a value, the second those that stand alone. An
// operation's name must be spelt alike here, in ParseStep and in Edit, which find it by comparing
// strings.
Command EditCommand() {
  return {"edit",
          "edit FONT CHARS... [--flip h|v] [--invert] [--shift DIR[=N]] [--clear] "
          "[--width N|fit] [--from FONT2]... [--crop] [--quiet] [--force]",
          "change characters of a font in place: flip, invert, shift, clear, width, copy",
          R"(Applies the operations (at least one; each as often as wanted), in the order given,
to each character that CHARS name, and replaces FONT with the result, whole or not at
all. CHARS are as "show" takes them:
an index 0 to @LAST_CHAR@, a range such as 65-90 or 0x41-0x5A, or U+00C1, the character
whose code is U+00C1 (by FONT.props; without one, character i is code i + 32). A
character named twice is changed once.

Operations:
  --flip h        mirror left to right within the character's width
  --flip v        mirror top to bottom within the font's CharHeight rows
  --invert        make dark pixels lit and lit ones dark, within width x CharHeight
  --shift DIR[=N] move the whole 16 x 16 bitmap N pixels (1 to 16, default 1) left,
                  right, up or down (--shift left=2); the width stays
  --clear         unlight every pixel (all 16 x 16); the width stays
  --width N       set the width to N, 0 to MaxCharWidth
  --width fit     set the width to the rightmost lit column of the CharHeight rows,
                  plus 1; a blank character keeps its width
  --from FONT2    take the pixels (those FONT2 shows) and the width of the same
                  character of FONT2: the one of the same code when both fonts have
                  codes in their properties files, else the one of the same index

Flips and --invert change only the pixels the character shows; the pixels past its
width or below CharHeight stay as they are. Whether a character fits is decided on
the result of all its operations: it does not fit when --shift moved a lit pixel out
of the 16 x 16 bitmap, when it ends with lit pixels below CharHeight that it did not
have there before (render and the outside formats drop such pixels), or when its
width changed to one above MaxCharWidth. So --shift down is refused where it moves
lit pixels past CharHeight, and --from F --shift up=4 takes a character of a taller
font that fits once moved up. A character that does not fit refuses the font, the
first 20 such characters named, and FONT is left as it was.

  --crop    drop what does not fit instead of refusing (the pixels moved out or
            newly lit below CharHeight, the width above MaxCharWidth cut to it), with
            a warning for each character cropped
  --quiet   no warnings about cropped characters
  --force   read FONT and FONT2 even when they do not look like fonts (shorter than
            @TABLE_END@ bytes, or MaxCharWidth or CharHeight outside 1 to @USUAL_LIMIT@)

FONT is read under its lock and refused while the editor (or any other program) holds
it, as is a FONT larger than @FONT_REACH@ bytes, a font file's largest. It is written whole,
laid out as "new" lays out a font (every character with its own bitmap: characters
that shared one are kept apart, and bytes outside the characters are not kept), to a
temporary file renamed onto FONT with FONT's permissions, so a failure leaves FONT as
it was. FONT.props is read, not changed. FONT2 is only read; it may not be FONT.
)",
          {"--flip", "--shift", "--width", "--from"},
          {"--invert", "--clear", "--crop", "--quiet", "--force"},
          Run};
}
