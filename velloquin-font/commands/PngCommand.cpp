/*
 * Supplies the "png" command: an entry that joins its help text and accepted options to Run, which
 * turns a font into one picture. Data goes one way, from the font file through the sheet drawing
 * and the PNG encoder to the output. Each stage finishes before the next starts, and failures
 * travel as exceptions, so the 0 that Run returns means the whole chain went through.
 */
#include "Commands.h"
#include "Files.h"
#include "FontFiles.h"
#include "PngWriter.h"
#include "SheetPicture.h"

namespace {

int Run(const Arguments& arguments) {
  arguments.ExpectPositional(2, 2, "FILE OUT.png");
  // The limit 64 is written out here and again in the usage text below; the two must change
  // together.
  const PngOptions options{.scale = arguments.Number("--scale", 1, 64, 1)};
  const std::string& input = arguments.Positional()[0];
  const FontFile::Font font = ReadFont(input, {.force = arguments.Flag("--force")});
  const QImage sheet = DrawSheet(font, input);
  // Opened only once the font is read and the sheet drawn, so a failure in either never gets as
  // far as the output.
  Output output(arguments.Positional()[1], Existing::Replaced);
  WriteBlackAndWhitePng(sheet, options, output);
  // An exception from the encoder skips this step, so a half-encoded picture is never committed.
  output.Commit();
  return 0;
}

}  // namespace

Command PngCommand() {
  return {"png",
          "png FILE OUT.png [--scale N] [--force]",
          "draw the character sheet as the editor does",
          R"(Usage: velloquin-font png FILE OUT.png [--scale N] [--force]

Draws the character sheet of FILE with the editor's own drawing code, exactly as the
editor shows it: 22 x 11 cells of 2 MaxCharWidth x 2 CharHeight pixels, every
character at twice its size, the last cell a copy of character 240. Writes it to
OUT.png (replacing it; - for the standard output) as a black-and-white PNG of
44 MaxCharWidth x 22 CharHeight pixels, each pixel made an N x N square.

  --scale N  whole-pixel scale, 1 to 64 (default 1); the picture may be at most 32767
             pixels a side
  --force    read FILE even when it does not look like a font (shorter than 968
             bytes, or MaxCharWidth or CharHeight outside 1 to 16)

Fonts whose sheet the editor refuses (over 32767 pixels a side or 16,777,216 pixels
in all) are refused here too.
)" + std::string(FileRulesHelp),
          {"--scale"},
          {"--force"},
          Run};
}
