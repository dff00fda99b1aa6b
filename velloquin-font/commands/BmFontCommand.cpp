/*
 * Defines to-bmfont, which writes a font as a BMFont description with a PNG page. The table entry
 * leads to RunToBmFont, which checks the argument count and calls the shared RunExport; that is
 * handed BmFontOptions, which picks the form and completes the ascent and the family once the font
 * is read.
 */
#include <filesystem>
#include <optional>
#include <string>

#include "CommandOptions.h"
#include "Commands.h"
#include "Conversions.h"
#include "FontProperties.h"
#include "PropertiesFiles.h"

namespace {

// to-bmfont's own options, once the font is read: the form, the ascent, the name.
void BmFontOptions(const Arguments& arguments, const std::string& path, const FontFile::Font& font,
                   FontProperties& properties, ExportOptions& options) {
  // Without --format the form is text. The names are compared exactly, so "XML" is refused as a
  // UsageError, which Run turns into status 2.
  const std::string form = arguments.Text("--format", "text");
  if (form == "text")
    options.bmFontForm = BmFontForm::Text;
  else if (form == "xml")
    options.bmFontForm = BmFontForm::Xml;
  else if (form == "binary")
    options.bmFontForm = BmFontForm::Binary;
  else
    throw UsageError("--format must be text, xml or binary, not '" + Shown(form) + "'");
  // The ascent to use takes the place of the one read from the properties, so the export finds a
  // single value there.
  properties.ascent = ExportAscent(arguments, path, font, properties);
  // A family from the properties wins over the file's name. stem drops the directory and the last
  // extension: "fonts/small.v2.fnt" gives "small.v2". For "-" there is no name to take, and the
  // family stays unset.
  if (!properties.family && path != "-")
    properties.family = std::filesystem::path(path).stem().string();
}

int RunToBmFont(const Arguments& arguments) {
  arguments.ExpectPositional(2, 2, "FILE OUT.fnt");
  return RunExport(arguments, FormatNamed("BMFont"), BmFontOptions);
}

}  // namespace

Command ToBmFontCommand() {
  // The help is a raw string, which ends at the first closing parenthesis followed directly by a
  // double quote, so its text must not hold that pair; the newFont example has them the other way
  // round.
  return {"to-bmfont",
          "to-bmfont FILE OUT.fnt [--format text|xml|binary] [--ascent N] [--first-code C] "
          "[--codes LIST] [--quiet] [--force]",
          "convert a font to an AngelCode BMFont (.fnt and PNG page) for games",
          R"(Writes FILE as an AngelCode BMFont, the bitmap font of game engines and WebGL
libraries: the description OUT.fnt and beside it its page OUT_0.png (OUT being
OUT.fnt's name without .fnt), which the description names relative to itself. Both
are replaced together, or neither is changed; OUT.fnt must name a file (not - or a
device). The page holds each glyph once, the box of its lit pixels, white with the
alpha of its pixels (255 lit, 0 elsewhere) on a transparent background, so that an
engine draws it in the colour of the text; the description gives every character
that has a code (i + C, or the i-th code of --codes) a char, blank and width-0 ones
too, and one more for each of its shared codes (FILE.props). The pen stands at the
top of the line: xoffset and yoffset place a glyph's box from it, xadvance is the
width, lineHeight is CharHeight and base the ascent (the rows above the baseline). A
blank glyph is 0 x 0. No kerning.

The text form is what LÖVE reads (love.graphics.newFont("OUT.fnt")); LÖVE reads no
other. layout-bmfont-text (npm) lays out a text by its UTF-16 units, so it reaches
only the codes up to U+FFFF. The binary form holds widths and a CharHeight up to
32767; a font past them is refused.

  --format F      text (default): "info ..." lines of fields; xml: a <font>
                  document; binary: BMF version 3
  --ascent N      the rows above the baseline, 0 to CharHeight (default: FILE.props's,
                  else CharHeight)
)" + std::string(CodesHelp) +
              QuietHelp + std::string(ForceHelp) + std::string(FileRulesHelp) +
              R"(
FILE.props beside FILE, when there is one, gives the defaults of the codes, the
shared codes, the ascent and the family (info's face; else FILE's name); the options
given here win.
)",
          {"--format", "--ascent", "--first-code", "--codes"},
          {"--quiet", "--force"},
          RunToBmFont};
}
