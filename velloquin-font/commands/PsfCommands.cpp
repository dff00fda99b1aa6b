/*
 * Converts fonts to and from the PSF console format through two commands that hold almost no logic
 * themselves. Each run function checks the operands, looks the format up by the name "PSF" and
 * hands over to the shared RunExport or RunImport. The directions differ in how settings travel:
 * export passes a function that fills them in once a font is at hand, import passes a finished
 * ImportOptions value.
 */
#include <string>

#include "CommandOptions.h"
#include "Commands.h"
#include "Conversions.h"

namespace {

// Passed to RunExport as its hook for settings that belong to one format. The signature is the one
// that hook needs, which is why path and font are taken but left unnamed: the choice between PSF 1
// and PSF 2 depends on neither. The properties are left as they came.
void PsfOptions(const Arguments& arguments, const std::string&, const FontFile::Font&,
                FontProperties&, ExportOptions& options) {
  // Set on every call, so without the flag it is false, which asks for PSF 2.
  options.psf1 = arguments.Flag("--psf1");
}

// PsfOptions is handed over, not called, because it takes a font and none has been read at this
// point. Its return value becomes the command's own.
int RunToPsf(const Arguments& arguments) {
  arguments.ExpectPositional(2, 2, "FILE OUT.psf");
  return RunExport(arguments, FormatNamed("PSF"), PsfOptions);
}

// The import options are built as an argument, so a mistake that ReadImportOptions throws for is
// reported before RunImport starts any work.
int RunFromPsf(const Arguments& arguments) {
  arguments.ExpectPositional(2, 2, "IN.psf FILE");
  return RunImport(arguments, FormatNamed("PSF"), ReadImportOptions(arguments));
}

}  // namespace

Command ToPsfCommand() {
  // As an example of the layout described here, with --first-code 32 character 33 has code 65 and
  // so stands at position 65, while a character with code 0x2500 has to take a free position.
  // Wrapping CodesHelp in std::string makes the first + a string join, and the rest of the chain
  // follows from it; two bare literals cannot be added. The @USUAL_LIMIT@ mark leaves this
  // function as plain text, since a raw string expands nothing.
  return {"to-psf",
          "to-psf FILE OUT.psf [--psf1] [--first-code C] [--codes LIST] [--quiet] [--force]",
          "convert a font to a console font (PSF)",
          R"(Writes FILE as a console font to OUT.psf (replacing it; - for the standard output):
PSF 2 with a Unicode table, laid out as the console takes it, so that setfont loads
it as it is. It has 256 glyphs. Each character with a width and a code is a glyph, as
the editor shows it, drawn at the top left of a cell MaxCharWidth wide and CharHeight
tall; its code is i + C (or the i-th code of --codes). A character whose code is below
256 stands at the position of its code, the others in the free positions; position
32, which the console clears the screen with, holds only a blank space (a lit space
moves to a free position). The other positions are blank, without a code. The table
gives each glyph its character's code, then the codes that share its glyph
(shared-codes in FILE.props, which from-psf keeps). Characters of width 0 and
characters without a code are left out, so from-psf gives them back blank, of width
0. A font whose MaxCharWidth or CharHeight is outside 1 to @USUAL_LIMIT@, with a character whose
lit pixels lie right of the cell, or with no character that has both a width and a
code, is refused. Shared codes that a character has as its own, or whose character
has no code any more, are left out with a warning.

  --psf1          PSF 1 instead: 256 glyphs 8 columns wide (MaxCharWidth at most 8),
                  laid out the same, and a table of 16-bit codes, so a code above
                  U+FFFD is refused (a shared one left out with a warning)
)" + std::string(CodesHelp) +
              QuietSharedHelp + std::string(ForceHelp) + std::string(FileRulesHelp) +
              R"(
FILE.props beside FILE, when there is one, gives the default of the codes and the
shared codes (see "props"); --first-code and --codes given here win.
)",
          {"--first-code", "--codes"},
          {"--psf1", "--quiet", "--force"},
          RunToPsf};
}

Command FromPsfCommand() {
  // There is no counterpart to --psf1, because the version is known from the input's first bytes.
  // The fit rule uses the smaller of the given size and 16: with --max-width 20, min(20, 16) is
  // 16, so a lit pixel in column 16 does not fit although 16 is below 20. The first list holds the
  // options that take a value and the second the bare flags; ReadImportOptions looks at the same
  // arguments, so an option it should act on has to be named here as well.
  return {"from-psf",
          "from-psf IN.psf FILE [--max-width W] [--height H] [--first-code C] [--codes LIST] "
          "[--crop] [--quiet] [--force]",
          "convert a console font (PSF) into a new font file",
          R"(Reads the console font IN.psf (- for the standard input): PSF 1 or PSF 2, plain or
compressed with gzip as /usr/share/consolefonts holds them (known by their first
bytes, not by their names; at most @PSF_SIZE@, also once inflated). Writes its glyphs as a
new font file FILE (- for the standard output), which must not exist yet, laid out as
"new" lays out a font. Without --first-code or --codes, the font's own codes are the
characters' codes: those its Unicode table gives, from U+0020 upward in order, one a
glyph (its lowest), up to @CHAR_COUNT@; a font without a table gives glyph g the code g (a
warning says so when it has more than 256 glyphs). Character i takes the glyph that
the table gives its code. The other codes that the table gives a glyph taken (U+0391
beside U+0041, say) are kept as its shared codes, for to-psf. A code without a glyph
leaves its character blank with width 0, and a warning names such codes; another
counts the glyphs left out (but blank ones without a code). A console font is
monospaced: every character taken has the font's width, its glyph's top left pixel at
row 0, column 0.

  --max-width W   MaxCharWidth, 1 to @USUAL_LIMIT@ (default: the font's width)
  --height H      CharHeight, 1 to @USUAL_LIMIT@ (default: the font's height)
)" + ImportCodesHelp +
              R"(  --crop          cut glyphs that do not fit instead of refusing them
  --quiet         no warnings about codes without a glyph, glyphs left out or cropped
  --force         allow W and H (given or found) up to @FORCED_LIMIT@

A glyph does not fit when the font's width is above MaxCharWidth, or when it has a lit
pixel at or past column min(W, 16) or row min(H, 16) (a character has at most 16 x 16
pixels). Without --crop such glyphs are refused, the first 20 named, and nothing is
written. FILE is written to a temporary file and renamed into place when whole.

FILE.props beside FILE keeps the codes and the shared codes, for the commands that
read FILE (see "props"); it must not exist yet either, unless it is left over without
its font (then it is replaced, with a warning), and a failure leaves neither file.
)",
          {"--max-width", "--height", "--first-code", "--codes"},
          {"--crop", "--quiet", "--force"},
          RunFromPsf};
}
