/*
 * Builds a blank font from the sizes on the command line and writes it together with its
 * properties. Both sizes are required, and the order of reading matters, because the maximum width
 * serves as limit and default for the characters' width. The file is written last, once all the
 * numbers have been accepted.
 */
#include "CharCodes.h"
#include "CommandOptions.h"
#include "Commands.h"
#include "Files.h"
#include "FontFiles.h"
#include "FontProperties.h"
#include "PropertiesFiles.h"

namespace {

int Run(const Arguments& arguments) {
  arguments.ExpectPositional(1, 1, "FILE");
  if (!arguments.Has("--max-width")) throw UsageError("--max-width W is required");
  if (!arguments.Has("--height")) throw UsageError("--height H is required");
  const bool force = arguments.Flag("--force");
  // One limit serves both sizes and, under --force, the width of the characters too.
  const int limit = SizeLimit(force);
  FontFile::Font font;
  try {
    // The final 0 is a default that is not used, as the checks above have made sure that both
    // sizes are given.
    font.maxCharWidth = arguments.Number("--max-width", 1, limit, 0);
    font.charHeight = arguments.Number("--height", 1, limit, 0);
    // Needs maxCharWidth to be set already. With --max-width 8 a missing --width gives 8 and
    // --width 10 is refused; with --force the same 10 is allowed, as the width is then held only
    // to the general limit.
    font.widths.fill(
        arguments.Number("--width", 0, force ? limit : font.maxCharWidth, font.maxCharWidth));
  } catch (const UsageError& error) {
    throw UsageError(error.what() + ForceHint(force));
  }
  // Outside the try block, so errors in the properties do not get the hint about --force.
  WriteNewFontWithProperties(arguments.Positional()[0], font,
                             PropertiesOptions(arguments, font.charHeight, {}));
  return 0;
}

}  // namespace

Command NewCommand() {
  return {"new",
          "new FILE --max-width W --height H [--width N] [--first-code C] [--codes LIST] "
          "[--ascent N] [--family NAME] [--weight NAME] [--slant S] [--force]",
          "write a blank font",
          R"(Writes a blank font to FILE (- for the standard output), which must not exist yet:
MaxCharWidth W, CharHeight H and @CHAR_COUNT@ characters of width N, all pixels dark. The
bitmaps follow the table in order (character i at byte @TABLE_END@ + @BITMAP_BYTES@ i), so the file is
@NEW_FONT_BYTES@ bytes long.

  --max-width W  the maximum character width, 1 to @USUAL_LIMIT@
  --height H     the character height in rows, 1 to @USUAL_LIMIT@
  --width N      every character's width, 0 to W (default W)
  --force        allow W, H and N up to @FORCED_LIMIT@, as the format does (a character still
                 has at most 16 columns and 16 rows)

The font's properties, written to FILE.props beside it (which must not exist yet
either, unless it is left over without its font: then it is replaced, with a warning)
when any is given, and used by the other commands as their defaults; with FILE -,
a warning names those that are not kept:

)" + std::string(PropertiesHelp) +
              CodesHelp,
          {"--max-width", "--height", "--width", "--first-code", "--codes", "--ascent", "--family",
           "--weight", "--slant"},
          {"--force"},
          Run};
}
