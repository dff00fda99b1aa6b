#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "BmFont.h"
#include "CHeader.h"
#include "CharCodes.h"
#include "FontFile.h"
#include "FontProperties.h"
#include "OutsideFormats.h"
#include "Sizes.h"

// The outside formats the tool reads and writes, one row each: what the format is
// called, its files' extensions, the kinds of first bytes that OutsideFormats
// recognises as it, its reader, its writer and what it can hold. The commands read a format through
// its row and nothing else, so a format is added as one module (its reader beside its constants)
// and one row here.

// What an import may be asked for. Each reader takes the options its format has and
// leaves the others alone.
struct ImportOptions {
  // Character i takes code Code(i); absent: the input's own codes.
  std::optional<CharCodes> codes;
  SizeOptions sizes;          // MaxCharWidth and CharHeight asked for, and their limit
  std::optional<int> ascent;  // BDF: row 0 is the top of this ascent, not the font's
  int pixelSize = 16;         // outline fonts: the em in pixels
  bool crop = false;          // cut glyphs that do not fit instead of refusing them
  bool shift = false;         // move ink left of the origin right, widen to the ink
  bool force = false;         // text: allow sizes up to 65535, and W and H of 0
};

// A warning of an import, for the user; line (from 1) when it is about a line of the
// input, 0 when it is about the whole.
struct ImportWarning {
  int line = 0;
  std::string text;
};

// A font read from an outside format: the font laid out as a new font, the properties
// the input gives it (codes, ascent, names, shared codes) and the warnings, in order.
struct ImportedFont {
  FontFile::Font font;
  FontProperties properties;
  std::vector<ImportWarning> warnings;
};

// Why an input could not be imported; the caller names the input. With a line (from 1)
// the message is "NAME:LINE: problem"; without, "NAME" followed by problem, which
// starts with its own separator (": ..." or " is not ...").
struct ImportError {
  int line = 0;
  std::string problem;
  std::string reason;  // the system's explanation, when there is one
};

// What an export may be asked for beyond the font's properties.
struct ExportOptions {
  bool psf1 = false;   // PSF: PSF 1 (8 columns, a UCS-2 table) instead of PSF 2
  bool woff2 = false;  // TrueType: compressed as WOFF2
  BmFontForm bmFontForm = BmFontForm::Text;  // BMFont: the description's form
  // The output's file name, without its directory: what files written beside it (a
  // BMFont's pages) are named after and named by.
  std::string outputName;
  // The font's file, as a C source's first comment names it ("-": the standard input).
  std::string source = "-";
  // C: the prefix of every name (LVGL: the font's name), a C identifier, and the layout
  // of the bitmaps.
  std::string cName = "font";
  CHeaderLayout cLayout = CHeaderLayout::Rows16;
};

// A file that an export writes beside its output, in the same directory: its name
// there and its bytes.
struct CompanionFile {
  std::string name;
  std::string bytes;
};

// A font written in an outside format: its bytes, the files beside it that it needs
// (landing with it, all or none), and what it could not hold, for the user.
struct ExportedFont {
  std::string bytes;
  std::vector<std::string> warnings;
  std::vector<CompanionFile> companions;
};

// What a format can hold of a font.
struct FormatHolds {
  bool codes = false;     // a code for each glyph
  bool baseline = false;  // where the glyphs stand
  bool names = false;     // family, weight and slant
  bool sizes = false;     // a MaxCharWidth and CharHeight of its own
  // Every character, those without a code too (a C header's tables); without, the
  // characters past the code list are left out, with a warning.
  bool everyCharacter = false;
};

struct OutsideFormat {
  std::string name;                         // as the help names it: "BDF"
  std::string importCommand;                // the tool's command that reads it: "from-bdf"
                                            // ("" when it has no reader)
  std::vector<std::string> extensions;      // of its files, with the dot: ".bdf"
  std::vector<OutsideFormats::Kind> kinds;  // the first bytes that OutsideFormats tells
  std::size_t maxInput = 0;                 // the most bytes of an input read
  // Reads bytes (at most maxInput of them). Throws ImportError for an input that is not
  // of the format or cannot be taken as asked, Exception (unnamed) for a font that does
  // not fit as asked.
  ImportedFont (*read)(std::string&& bytes, const ImportOptions& options) = nullptr;
  // Writes font in the format: character i under properties.codes (which the caller
  // sets), with the ascent, the names and the shared codes of properties where the
  // format holds them. Throws Exception (unnamed) for a font the format cannot hold.
  ExportedFont (*write)(const FontFile::Font& font, const FontProperties& properties,
                        const ExportOptions& options) = nullptr;
  FormatHolds holds;
};

// Every outside format the tool reads or writes, in the order the help lists them.
const std::vector<OutsideFormat>& OutsideFormatTable();

// The tool's commands that read an outside format, in the table's order: "from-bdf",
// "from-psf", ...
std::vector<std::string> ImportCommands();

// The row of the format named name ("BDF", "PSF", "hex", "TrueType", "text", "BMFont"); throws
// std::out_of_range for another name.
const OutsideFormat& FormatNamed(std::string_view name);
