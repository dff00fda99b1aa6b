/*
 * Exports a font as an OpenType bitmap font or as TrueType outlines, which may be packed as WOFF2.
 * Both runners go through the shared RunExport and differ in the format they name and in the
 * function they pass for settling options. That function completes the properties with ascent and
 * names, and for TrueType also decides on WOFF2. The help on options and files that both commands
 * share is held in one string, which each command function appends to its own text.
 */
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <string>

#include "CommandOptions.h"
#include "Commands.h"
#include "Conversions.h"
#include "FontProperties.h"
#include "Messages.h"
#include "PropertiesFiles.h"

namespace {

// The ascent and the names of to-otb and to-ttf: the options', else FILE.props's; the
// family defaults to FILE's name without its extension.
void OpenTypeOptions(const Arguments& arguments, const std::string& path,
                     const FontFile::Font& font, FontProperties& properties, ExportOptions&) {
  // The last parameter is unnamed because the bitmap format has nothing to set in it; it is there
  // so that this function has the same signature as TrueTypeOptions and RunExport can take either.
  // The results are left in properties, which is the caller's object.
  SetExportAscentAndNames(arguments, path, font, properties);
}

// to-ttf's choice of WOFF2: --woff2, or OUT named *.woff2.
void TrueTypeOptions(const Arguments& arguments, const std::string& path,
                     const FontFile::Font& font, FontProperties& properties,
                     ExportOptions& options) {
  // The ascent and names are settled just as for to-otb, so a change to their defaults reaches
  // both commands.
  OpenTypeOptions(arguments, path, font, properties, options);
  // A copy, lowered only for the test of its ending; the path in arguments keeps its case.
  std::string out = arguments.Positional()[1];
  // The parameter is unsigned char because tolower is undefined for negative values other than
  // EOF, and a plain char can be negative for a byte of a non-ASCII file name.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  // "Web.WOFF2" is lowered to "web.woff2" and so picks WOFF2 without the flag. For "-" the ending
  // cannot match, so the standard output gets WOFF2 only through --woff2. No option does the
  // opposite: a name ending in .woff2 gives WOFF2 in any case.
  options.woff2 = arguments.Flag("--woff2") || out.ends_with(".woff2");
}

// Handles plain TrueType and WOFF2 alike: the format looked up is the same, and TrueTypeOptions
// makes the difference through the options it sets.
int RunToTtf(const Arguments& arguments) {
  arguments.ExpectPositional(2, 2, "FILE OUT.ttf");
  return RunExport(arguments, FormatNamed("TrueType"), TrueTypeOptions);
}

// Takes OpenTypeOptions directly, so the name of OUT has no say in the form written, even if it
// ends in .woff2.
int RunToOtb(const Arguments& arguments) {
  arguments.ExpectPositional(2, 2, "FILE OUT.otb");
  return RunExport(arguments, FormatNamed("OTB"), OpenTypeOptions);
}

// What to-otb and to-ttf say alike of the options and the files.
const std::string SharedHelp = std::string(R"(
  --ascent N      the rows above the baseline, 0 to CharHeight (default: FILE.props's
                  ascent, else CharHeight: the glyphs stand on the last row)
  --family NAME   the family name (default: FILE's name without its extension)
  --weight NAME   the weight (default Medium, the regular weight): Thin, ExtraLight,
                  Light, Book, Regular, Normal, Medium, DemiBold, SemiBold, Bold,
                  ExtraBold, UltraBold, Black or Heavy give OS/2's weight class,
                  another name is regular; the style name is "Regular", "Bold" or
                  the weight as given
  --slant S       R (roman, the default), I or RI (italic), O or RO (oblique), OT
                  (roman)
)") + CodesHelp + QuietSharedHelp +
                               std::string(ForceHelp) + FileRulesHelp + PropertiesDefaultsHelp;

}  // namespace

// SharedHelp starts with a line break, which here makes the blank line between the description and
// the list of options. It is a namespace-scope string built during start-up, so neither this
// function nor ToTtfCommand should be called from another file's static initialiser, where it
// might not exist yet.
Command ToOtbCommand() {
  return {"to-otb",
          "to-otb FILE OUT.otb [--ascent N] [--family NAME] [--weight NAME] [--slant S] "
          "[--first-code C] [--codes LIST] [--quiet] [--force]",
          "convert a font to an OpenType bitmap font (.otb) for the desktop",
          R"(Writes FILE as an OpenType font of one bitmap strike to OUT.otb (replacing it; - for
the standard output): the form in which GTK, Pango and the desktop's other programs
take bitmap fonts through fontconfig (copy it to ~/.local/share/fonts; Debian's
fontconfig turns bitmap fonts away unless an acceptfont rule of fonts.conf(5) lets
the family in). The strike is CharHeight pixels to the em (its pixel size); each
character with a width and a code is a glyph, its code i + C (or the i-th code of
--codes) and its shared codes (shared-codes in FILE.props) mapping to it. A glyph is
the part the editor shows: columns 0 to min(width, 16) - 1 and rows 0 to
min(CharHeight, 16) - 1, row 0 the top of the ascent, and its advance is the width.
Characters of width 0 show nothing and are left out, as are characters without a
code; from-ttf gives them back blank, of width 0. The font says it is monospaced only
when every glyph has one width. Its names are the family, weight and slant below; the
font has no outlines, so it is drawn at its own size only (fontconfig lists it with
that pixel size).

A font with no character that has both a width and a code, with a CharHeight, a
width or an ascent above 127 (what a strike's metrics hold), or with a surrogate
among its codes is refused, and nothing is written. Shared codes that a character has
as its own, or whose character has no code, are left out with a warning.
)" + SharedHelp,
          {"--ascent", "--family", "--weight", "--slant", "--first-code", "--codes"},
          {"--quiet", "--force"},
          RunToOtb};
}

// Uses SharedHelp without its first character, the line break, so that --ascent follows the
// --woff2 entry directly and the options read as one list. If the shared text ever began with
// something else, substr(1) would cut off a visible character. The accepted options are those of
// to-otb plus --woff2, which takes no value; an option added to the shared help has to be added to
// the lists of both commands.
Command ToTtfCommand() {
  return {"to-ttf",
          "to-ttf FILE OUT.ttf [--woff2] [--ascent N] [--family NAME] [--weight NAME] [--slant S] "
          "[--first-code C] [--codes LIST] [--quiet] [--force]",
          "convert a font to TrueType outlines (.ttf) or WOFF2 for the web",
          R"(Writes FILE as a TrueType font of outlines traced from its pixels to OUT.ttf
(replacing it; - for the standard output), for the programs that take outline fonts
only: browsers, word processors, other systems, game engines. OUT.woff2 (or --woff2)
writes the same font compressed as WOFF2, for a web page's @font-face. Each character
with a width and a code is a glyph, its code i + C (or the i-th code of --codes) and
its shared codes (shared-codes in FILE.props) mapping to it. A glyph's outline goes
around the lit pixels that the editor shows (columns 0 to min(width, 16) - 1, rows 0
to min(CharHeight, 16) - 1, row 0 the top of the ascent): one or more contours, holes
included, the area of each pixel on the same side, so that pixels touching only at a
corner stay apart. A blank character is a glyph without a contour (a space); its
advance, as every glyph's, is the width. Characters of width 0 show nothing and are
left out, as are characters without a code.

The em is CharHeight pixels: set at CharHeight pixels (on a web page a font-size of
CharHeight px, elsewhere CharHeight points at 72 dpi), each pixel of the font is one
pixel of the screen, the line CharHeight pixels tall (the ascent above the baseline
and the rest below, in hhea and OS/2, no line gap), and the font is drawn pixel for
pixel, black and white. At other sizes it is scaled. The font has no hinting
instructions (none are needed at its own size), no bitmaps, no kerning and no glyph
names; it says it is monospaced only when every glyph has one width.

A font with no character that has both a width and a code, with a CharHeight above
16384 or a surrogate among its codes is refused, and nothing is written. Shared codes
that a character has as its own, or whose character has no code, are left out with a
warning.

  --woff2         WOFF2 whatever OUT is called (the default for a name ending in
                  .woff2; also for the standard output)
)" + SharedHelp.substr(1),
          {"--ascent", "--family", "--weight", "--slant", "--first-code", "--codes"},
          {"--woff2", "--quiet", "--force"},
          RunToTtf};
}
