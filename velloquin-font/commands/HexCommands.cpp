/*
 * Converts between fonts and the hex format in both directions through the shared RunExport and
 * RunImport. Both runners look up the same format by the name "hex", so one format description
 * serves reading and writing. The two command functions differ in what they accept: only to-hex
 * offers --force, while both take a choice of codes and --quiet.
 */
#include <string>

#include "CommandOptions.h"
#include "Commands.h"
#include "Conversions.h"

namespace {

// Passes no function for extra options, unlike the TrueType and OTB exports: this command offers
// no ascent, names or other settings of its own.
int RunToHex(const Arguments& arguments) {
  arguments.ExpectPositional(2, 2, "FILE OUT.hex");
  return RunExport(arguments, FormatNamed("hex"));
}

// The import options are read from the arguments first and handed over whole; here they can carry
// --first-code and --codes.
int RunFromHex(const Arguments& arguments) {
  arguments.ExpectPositional(2, 2, "IN.hex FILE");
  return RunImport(arguments, FormatNamed("hex"), ReadImportOptions(arguments));
}

}  // namespace

// The digit counts follow from 16 rows at 4 pixels to a digit: a character of width 5 is padded to
// 8 pixels, 2 digits a row and 32 in all, and one of width 12 to 16 pixels, 4 digits a row and 64
// in all. Read back, they have widths 8 and 16. In the help, the piece after the first literal is
// made a std::string because two plain literals cannot be joined with +.
Command ToHexCommand() {
  return {"to-hex",
          "to-hex FILE OUT.hex [--first-code C] [--codes LIST] [--quiet] [--force]",
          "convert a font to GNU Unifont's hex format",
          R"(Writes FILE in GNU Unifont's hex format to OUT.hex (replacing it; - for the standard
output), as hex2bdf, unihex2png and the other Unifont tools read it: one line
"CODE:HEX" for each character that has a code (i + C, or the i-th code of --codes)
and a width above 0, in rising order of code. A character of width up to 8 is written
8 pixels wide (32 hex digits), a wider one 16 wide (64 digits); the glyph is the
character as the editor shows it, its rows from CharHeight to 15 blank. A font of
CharHeight above 16, or with no character that has both a code and a width, is
refused. from-hex gives each character back with its width rounded up to 8 or 16.

)" + std::string(CodesHelp) +
              QuietHelp + std::string(ForceHelp) + std::string(FileRulesHelp) +
              R"(
FILE.props beside FILE, when there is one, gives the default of the codes (see
"props"); --first-code and --codes given here win.
)",
          {"--first-code", "--codes"},
          {"--quiet", "--force"},
          RunToHex};
}

// Without a code option the glyphs fill the characters in rising order of code, so a gap in the
// file shifts later glyphs down to lower indexes. With one, each character keeps its place and
// stays blank when its glyph is missing.
Command FromHexCommand() {
  return {"from-hex",
          "from-hex IN.hex FILE [--first-code C] [--codes LIST] [--quiet]",
          "convert a GNU Unifont hex file into a new font file",
          R"(Reads IN.hex (- for the standard input; at most @HEX_SIZE@) in GNU Unifont's hex format
and writes its glyphs as a new font file FILE (- for the standard output), which must
not exist yet, laid out as "new" lays out a font. Each line of IN.hex is a glyph
"CODE:HEX", CODE its code point (hexadecimal, up to 10FFFF) and HEX its 16 rows top to
bottom: 32 hex digits for a glyph 8 pixels wide, 64 for one 16 wide (96 and 128 for
glyphs 24 and 32 wide, which a character cannot hold: refused when taken, skipped like
any other glyph when not). Blank lines and lines starting with # are skipped; any
other line is refused as "IN.hex:LINE: problem", and nothing is written.

Without --first-code or --codes, the characters take the file's own codes from U+0020
up in rising order, the first @CHAR_COUNT@ of them (so the Unifont of Debian's unifont package,
/usr/share/unifont/unifont.hex, gives U+0020 to U+0110; its boxed names of the
controls U+007F to U+009F and of U+00AD are 16 wide, so --codes
0x20-0x7E,0xA0-0xAC,0xAE-0x132 gives a font 8 wide, for the console). With either,
character i takes the glyph of code i + C (or of the i-th code of --codes). Glyphs of
other codes are skipped with a warning; a character whose code has no glyph is blank
with width 0; a code given twice among those taken is refused. A glyph 8 wide gives
its character width 8, one 16 wide width 16; MaxCharWidth is the widest glyph taken,
CharHeight 16.

)" + ImportCodesHelp +
              R"(  --quiet         no warning about skipped glyphs

FILE.props beside FILE keeps the codes taken, and ascent 14: Unifont's glyphs stand on
the baseline under row 13, as hex2bdf's BDF says (see "props"); it must not exist yet
either, unless it is left over without its font (then it is replaced, with a
warning), and a failure leaves neither file.
)",
          {"--first-code", "--codes"},
          {"--quiet"},
          RunFromHex};
}
