#pragma once

#include <optional>
#include <string>

#include "Arguments.h"
#include "CharCodes.h"
#include "FontFile.h"
#include "FontProperties.h"
#include "Sizes.h"

// The options several commands share, read from their arguments into the plain values
// and option structs formats/ takes, with each option's lines for the commands' help.
// Everything here throws UsageError for a value the command line cannot mean.

// The codes that arguments' --first-code C or --codes LIST give; without either,
// fallback (a font's properties) when known, else CharCodes::Run(32). Throws UsageError
// for both at once or a malformed value.
CharCodes CodesOption(const Arguments& arguments,
                      const std::optional<CharCodes>& fallback = std::nullopt);

// The codes that arguments' --first-code C or --codes LIST give; none when neither is
// given. Throws as CodesOption does.
std::optional<CharCodes> GivenCodes(const Arguments& arguments);

// The two options' lines for a command's help: CodesHelp for the commands that read a
// font (--first-code defaults to 32), ImportCodesHelp for the imports that bring codes
// (from-bdf, from-psf, from-hex, from-ttf: the input's own codes by default).
inline constexpr const char* CodesListHelp =
    R"(  --codes LIST    character i is the i-th code of LIST, instead of --first-code:
                  codes and ranges separated by commas, decimal or hexadecimal, at
                  most @CHAR_COUNT@ codes, each once (0x20-0x7E,0xA0-0x131 is printable
                  ASCII, Latin-1 and the start of Latin Extended-A); characters past
                  the list have no code. The same LIST in to-bdf and from-bdf gives
                  the same characters back.
)";
inline const std::string CodesHelp =
    R"(  --first-code C  character i is code i + C, C from 0 to @MAX_FIRST_CODE@ (default 32: the
                  bundled sample font holds code points 32 to 272, character 0
                  being the space and the printable ASCII characters following it)
)" + std::string(CodesListHelp);
inline const std::string ImportCodesHelp =
    R"(  --first-code C  character i is code i + C, C from 0 to @MAX_FIRST_CODE@ (without this
                  option or --codes: the input's own codes from U+0020 up)
)" + std::string(CodesListHelp);

// Reads --max-width and --height, each a whole number from 1 to SizeLimit(--force).
// Throws UsageError for another value, the message ending with ForceHint(--force).
SizeOptions ReadSizeOptions(const Arguments& arguments);

// base with what arguments' --first-code C or --codes LIST, --ascent N (0 to charHeight),
// --family NAME, --weight NAME and --slant S set. Throws UsageError for a malformed
// value; names must be printable UTF-8 and are kept without spaces around them, a slant
// one that IsSlant takes.
FontProperties PropertiesOptions(const Arguments& arguments, int charHeight, FontProperties base);

// The lines of those options for a command's help (with CodesHelp).
inline constexpr const char* PropertiesHelp =
    R"(  --ascent N      the rows above the baseline, 0 to the font's CharHeight
  --family NAME   the family name
  --weight NAME   the weight name (Medium, Bold, ...: font tools that read BDF take
                  one that starts with B as bold)
  --slant S       the slant: R (roman), I (italic), O (oblique), RI, RO (reverse
                  italic, oblique) or OT (other)
)";

// The ascent an export writes: --ascent N (0 to font's CharHeight), else FILE.props's
// (properties, as PropertiesFiles.h's AscentFor checks it for the font at path).
std::optional<int> ExportAscent(const Arguments& arguments, const std::string& path,
                                const FontFile::Font& font, const FontProperties& properties);

// properties' ascent (ExportAscent) and names, for an export that writes them: --family,
// --weight and --slant, checked as props checks them, over FILE.props's; the family
// defaults to FILE's name without its extension ("untitled" for the standard input).
void SetExportAscentAndNames(const Arguments& arguments, const std::string& path,
                             const FontFile::Font& font, FontProperties& properties);

// The lines of --quiet and --force for the help of an export: QuietHelp for one that
// leaves out characters without a code, QuietSharedHelp for one that also leaves out
// shared codes, ForceHelp for reading FILE.
inline constexpr const char* QuietHelp =
    "  --quiet         no warning about characters left out for want of a code\n";
inline constexpr const char* QuietSharedHelp =
    "  --quiet         no warnings about characters or shared codes left out\n";
inline constexpr const char* ForceHelp =
    R"(  --force         read FILE even when it does not look like a font (shorter than @TABLE_END@
                  bytes, or MaxCharWidth or CharHeight outside 1 to @USUAL_LIMIT@)
)";
