/*
 * Fits the reader and writer modules of the outside formats to two common function shapes and
 * lists them in one table, so a command can work through a row without knowing the module behind
 * it. A reader translates ImportOptions into its module's options, parses and imports the bytes,
 * then copies font, codes and whatever else the input tells into an ImportedFont; its module's own
 * error type leaves as ImportError. A writer fills its module's options from the font's properties
 * and wraps the result as an ExportedFont. The table is constant once built, and the lookups at
 * the end walk it in order.
 */
#include "FormatTable.h"

#include <stdexcept>
#include <utility>

#include "BdfImport.h"
#include "BdfWriter.h"
#include "BitmapStrike.h"
#include "Exception.h"
#include "Hex.h"
#include "LvglFont.h"
#include "Messages.h"
#include "PixelOutlines.h"
#include "Psf.h"
#include "TextFormat.h"
#include "TrueType.h"
#include "Woff2.h"

namespace {

// The warnings of one import step, about the input as a whole.
void AddWarnings(ImportedFont& imported, const std::vector<std::string>& warnings) {
  for (const std::string& warning : warnings) imported.warnings.push_back({0, warning});
}

// Both steps run inside the try, so a BdfError from either is turned into an ImportError that
// keeps its line. An Exception is not caught here and reaches the caller as it is, which the
// contract of read allows.
ImportedFont ReadBdf(std::string&& bytes, const ImportOptions& asked) {
  const BdfImportOptions options{.codes = asked.codes,
                                 .maxCharWidth = asked.sizes.maxCharWidth,
                                 .charHeight = asked.sizes.charHeight,
                                 .ascent = asked.ascent,
                                 .sizeLimit = asked.sizes.limit,
                                 .crop = asked.crop,
                                 .shift = asked.shift};
  try {
    const BdfFont bdf = ParseBdf(std::move(bytes));
    BdfImport font = ImportBdf(bdf, options);
    ImportedFont imported;
    for (const auto& [line, warning] : bdf.warnings) imported.warnings.push_back({line, warning});
    AddWarnings(imported, font.warnings);
    imported.properties.family = bdf.family;
    imported.properties.weight = bdf.weight;
    imported.properties.slant = bdf.slant;
    imported.properties.codes = font.codes;
    // An ascent is passed on only when the baseline falls within the character or on its edge.
    // With a CharHeight of 16, 0 and 16 are kept, while -1 and 17 leave the property unknown, so
    // the commands fall back on their default.
    if (font.ascent >= 0 && font.ascent <= font.font.charHeight)
      imported.properties.ascent = font.ascent;
    imported.font = font.font;
    return imported;
  } catch (const BdfError& error) {
    throw ImportError{error.Line(), error.Problem(), ""};
  }
}

ImportedFont ReadPsf(std::string&& bytes, const ImportOptions& asked) {
  const PsfImportOptions options{.codes = asked.codes,
                                 .maxCharWidth = asked.sizes.maxCharWidth,
                                 .charHeight = asked.sizes.charHeight,
                                 .sizeLimit = asked.sizes.limit,
                                 .crop = asked.crop};
  PsfImport font;
  try {
    font = ImportPsf(ParsePsf(bytes), options);
  } catch (const PsfError& error) {
    throw ImportError{0, " is not a console font that can be read: " + error.problem, ""};
  }
  ImportedFont imported;
  AddWarnings(imported, font.warnings);
  imported.properties.codes = font.codes;
  // FontProperties promises that shared codes are never empty when present, so an empty set is
  // left out instead of stored. Ascent and names stay unknown as well, since nothing here sets
  // them.
  if (!font.sharedCodes.Empty()) imported.properties.sharedCodes = font.sharedCodes;
  imported.font = font.font;
  return imported;
}

ImportedFont ReadHex(std::string&& bytes, const ImportOptions& asked) {
  HexImport font;
  try {
    font = ImportHex(ParseHex(bytes), {.codes = asked.codes});
  } catch (const HexError& error) {
    throw ImportError{error.line, error.problem, ""};
  } catch (const Exception& error) {
    throw ImportError{0, std::string(": ") + error.what(), ""};
  }
  ImportedFont imported;
  AddWarnings(imported, font.warnings);
  imported.properties.codes = font.codes;
  // Taken from the constant because a hex file states no ascent: 14 of the 16 rows stand above the
  // baseline.
  imported.properties.ascent = HexAscent;
  imported.font = font.font;
  return imported;
}

ImportedFont ReadTrueType(std::string&& bytes, const ImportOptions& asked) {
  const TrueTypeImportOptions options{.pixelSize = asked.pixelSize,
                                      .codes = asked.codes,
                                      .sizes = asked.sizes,
                                      .crop = asked.crop,
                                      .shift = asked.shift};
  TrueTypeImport font;
  try {
    font = ImportTrueType(bytes, options);
  } catch (const TrueTypeError& error) {
    throw ImportError{0, " " + error.problem, ""};
  } catch (const Exception& error) {
    // Unlike the module's own error, an Exception may bring the system's explanation, which
    // travels in its own field so that the caller can show it apart from the problem.
    throw ImportError{0, std::string(": ") + error.what(), error.Reason()};
  }
  ImportedFont imported;
  AddWarnings(imported, font.warnings);
  imported.properties.codes = font.codes;
  // An ascent larger than CharHeight would put the baseline below the last row, so it is left
  // unknown. An equal one is kept: 16 rows of 16 means that nothing hangs below the baseline.
  if (font.ascent <= font.font.charHeight) imported.properties.ascent = font.ascent;
  imported.properties.family = font.family;
  imported.properties.weight = font.weight;
  imported.properties.slant = font.slant;
  imported.font = font.font;
  return imported;
}

ImportedFont ReadText(std::string&& bytes, const ImportOptions& asked) {
  ImportedFont imported;
  try {
    // ParseText fills the properties in place through the pointer, so imported has to exist before
    // the try. When it throws, the partly filled result is dropped with the function.
    imported.font = ParseText(bytes, {.force = asked.force}, &imported.properties);
  } catch (const TextError& error) {
    throw ImportError{error.line, error.problem, ""};
  }
  return imported;
}

// With value_or, a property that is not known leaves the default of BdfExportOptions standing. The
// ascent is handed over still optional, so WriteBdf can tell an unknown one from 0.
ExportedFont WriteBdfFont(const FontFile::Font& font, const FontProperties& properties,
                          const ExportOptions&) {
  BdfExportOptions options;
  options.codes = properties.codes.value_or(options.codes);
  options.ascent = properties.ascent;
  options.family = properties.family.value_or(options.family);
  options.weight = properties.weight.value_or(options.weight);
  options.slant = properties.slant.value_or(options.slant);
  return {WriteBdf(font, options), {}, {}};
}

ExportedFont WritePsfFont(const FontFile::Font& font, const FontProperties& properties,
                          const ExportOptions& asked) {
  PsfExportOptions options;
  options.codes = properties.codes.value_or(options.codes);
  // Unknown shared codes become an empty set, which says that no character stands for a second
  // code.
  options.sharedCodes = properties.sharedCodes.value_or(SharedCodes{});
  options.psf1 = asked.psf1;
  PsfExport written = WritePsf(font, options);
  return {std::move(written.bytes), std::move(written.warnings), {}};
}

// Takes nothing but the codes from the properties, so ascent, names and shared codes do not reach
// the file.
ExportedFont WriteHexFont(const FontFile::Font& font, const FontProperties& properties,
                          const ExportOptions&) {
  return {WriteHex(font, properties.codes.value_or(CharCodes::Run(DefaultFirstCode))), {}, {}};
}

// The pages are named after the output: OUT.fnt's are OUT_0.png, ...
ExportedFont WriteBmFontFont(const FontFile::Font& font, const FontProperties& properties,
                             const ExportOptions& asked) {
  BmFontOptions options;
  options.form = asked.bmFontForm;
  options.codes = properties.codes.value_or(options.codes);
  options.sharedCodes = properties.sharedCodes.value_or(SharedCodes{});
  options.ascent = properties.ascent;
  std::string stem = asked.outputName;
  // The length test keeps a name that is nothing but the extension: "fixed.fnt" gives "fixed", but
  // ".fnt" stays whole, as its pages would otherwise have an empty stem. The comparison minds
  // case, so "fixed.FNT" is not shortened either.
  if (stem.size() > 4 && stem.ends_with(".fnt")) stem.resize(stem.size() - 4);
  options.pageStem = stem;
  // A font without a known family is called by the stem of its output.
  options.face = properties.family.value_or(stem);
  BmFontExport written = WriteBmFont(font, options);
  ExportedFont exported{std::move(written.description), {}, {}};
  for (BmFontFile& page : written.pages)
    exported.companions.push_back({std::move(page.name), std::move(page.bytes)});
  return exported;
}

// What the OpenType outputs take of the properties.
SfntOptions SfntOptionsOf(const FontProperties& properties) {
  // Shared by the OTB and TrueType writers, so that one font gets the same codes, names and
  // baseline in both.
  SfntOptions options;
  options.codes = properties.codes.value_or(options.codes);
  options.sharedCodes = properties.sharedCodes.value_or(SharedCodes{});
  options.ascent = properties.ascent;
  options.family = properties.family.value_or(options.family);
  options.weight = properties.weight.value_or(options.weight);
  options.slant = properties.slant.value_or(options.slant);
  return options;
}

ExportedFont WriteOtbFont(const FontFile::Font& font, const FontProperties& properties,
                          const ExportOptions&) {
  OpenTypeExport written = WriteBitmapStrike(font, SfntOptionsOf(properties));
  return {std::move(written.bytes), std::move(written.warnings), {}};
}

ExportedFont WriteTrueTypeFont(const FontFile::Font& font, const FontProperties& properties,
                               const ExportOptions& asked) {
  OpenTypeExport written = WritePixelOutlines(font, SfntOptionsOf(properties));
  // WOFF2 is a wrapping of the finished TrueType bytes, so it has to come last. The warnings
  // belong to the outlines and are the same either way.
  if (asked.woff2) written.bytes = Woff2Of(written.bytes);
  return {std::move(written.bytes), std::move(written.warnings), {}};
}

// The header, and what it could not hold as it stands.
ExportedFont WriteCFont(const FontFile::Font& font, const FontProperties& properties,
                        const ExportOptions& asked) {
  CHeaderOptions options;
  options.name = asked.cName;
  options.layout = asked.cLayout;
  options.codes = properties.codes.value_or(options.codes);
  options.ascent = properties.ascent;
  options.path = asked.source;
  // The header is complete here; what follows only works out which warnings go with it and must
  // agree with what CHeader writes.
  ExportedFont exported{CHeader(font, options), {}, {}};

  const bool gfx = options.layout == CHeaderLayout::Gfx;
  // Outside the gfx layout the pair is a filler: kept is then true for each character and the
  // bounds are not looked at.
  const auto [first, last] = gfx ? GfxRun(options.codes) : std::pair{0, 0};
  // -1 means none found yet. The indexes are used below only when their count is above 0, so they
  // never index with -1.
  int clamped = 0, firstClamped = -1, leftOut = 0, firstLeftOut = -1;
  for (int i = 0; i < FontFormat::CharCount; ++i) {
    const int code = options.codes.Code(i);
    const bool kept = !gfx || (code >= first && code <= last);
    // A character without a code has a negative one and is not reported as left out. With a gfx
    // run of 0x20 to 0x7E, code 0xA0 counts as left out and code -1 does not.
    if (!kept && code >= 0) {
      ++leftOut;
      if (firstLeftOut < 0) firstLeftOut = i;
    }
    // 255 is the largest width a byte holds, so 255 passes and 256 is counted. Characters the gfx
    // layout leaves out are skipped, having no xAdvance to clamp.
    if (kept && font.widths[i] > 255) {
      ++clamped;
      if (firstClamped < 0) firstClamped = i;
    }
  }
  std::vector<std::string>& warnings = exported.warnings;
  if (clamped > 0)
    warnings.push_back(
        Count(clamped, "character is", "characters are") +
        " wider than 255 (the first: " + std::to_string(firstClamped) + ", width " +
        std::to_string(font.widths[firstClamped]) + "); " +
        (gfx ? "xAdvance holds 255 for them" : options.name + "_widths holds 255 for them"));
  if (leftOut > 0)
    warnings.push_back(Count(leftOut, "character is", "characters are") +
                       " left out: the gfx layout holds U+" + Hex(first, 4) + " to U+" +
                       Hex(last, 4) + " only (the first left out: " + std::to_string(firstLeftOut) +
                       ", U+" + Hex(options.codes.Code(firstLeftOut), 4) + ")");
  // CharHeight is one value for the whole font, so it is checked once, outside the loop.
  if (gfx && font.charHeight > 255)
    warnings.push_back("CharHeight " + std::to_string(font.charHeight) +
                       " is above 255: yAdvance is 255");
  return exported;
}

ExportedFont WriteLvglFontFile(const FontFile::Font& font, const FontProperties& properties,
                               const ExportOptions& asked) {
  LvglFontOptions options;
  options.name = asked.cName;
  options.codes = properties.codes.value_or(options.codes);
  options.sharedCodes = properties.sharedCodes.value_or(SharedCodes{});
  options.ascent = properties.ascent;
  options.path = asked.source;
  return {LvglFont(font, options), {}, {}};
}

}  // namespace

// Built on the first call and kept until the program ends, so references to its rows stay valid.
const std::vector<OutsideFormat>& OutsideFormatTable() {
  using OutsideFormats::Kind;
  // A row lacks a reader or a writer where the pointer is nullptr, so test it before calling; rows
  // without a reader have a maxInput of 0. What holds does not name stays false.
  static const std::vector<OutsideFormat> table = {
      {"BDF",
       "from-bdf",
       {".bdf"},
       {Kind::Bdf},
       MaxBdfSize,
       ReadBdf,
       WriteBdfFont,
       {.codes = true, .baseline = true, .names = true, .sizes = true}},
      {"PSF",
       "from-psf",
       {".psf", ".psfu", ".psf.gz", ".psfu.gz"},
       {Kind::Psf1, Kind::Psf2, Kind::Gzip},
       MaxPsfSize,
       ReadPsf,
       WritePsfFont,
       {.codes = true, .sizes = true}},
      {"hex",
       "from-hex",
       {".hex"},
       {Kind::Hex},
       MaxHexSize,
       ReadHex,
       WriteHexFont,
       {.codes = true}},
      {"TrueType",
       "from-ttf",
       {".ttf", ".otf", ".ttc", ".woff", ".woff2"},
       {Kind::TrueType, Kind::OpenType, Kind::Collection, Kind::Woff, Kind::Woff2},
       MaxTrueTypeSize,
       ReadTrueType,
       WriteTrueTypeFont,
       {.codes = true, .baseline = true, .names = true}},
      // Read by from-ttf: its first bytes are TrueType's.
      {"OTB",
       "from-ttf",
       {".otb"},
       {},
       0,
       nullptr,
       WriteOtbFont,
       {.codes = true, .baseline = true, .names = true}},
      {"text",
       "from-text",
       {".txt"},
       {Kind::Text},
       MaxTextSize,
       ReadText,
       nullptr,
       {.codes = true, .baseline = true, .names = true, .sizes = true}},
      {"BMFont",
       "",
       {".fnt"},
       {Kind::BmFont},
       0,
       nullptr,
       WriteBmFontFont,
       {.codes = true, .baseline = true, .names = true, .sizes = true}},
      // Written by to-c, which names the layout; read by no one but a compiler.
      {"C",
       "",
       {".h"},
       {Kind::CHeader},
       0,
       nullptr,
       WriteCFont,
       {.codes = true, .baseline = true, .sizes = true, .everyCharacter = true}},
      {"LVGL", "", {".c"}, {}, 0, nullptr, WriteLvglFontFile, {.codes = true, .baseline = true}},
  };
  return table;
}

// The name must match exactly, case included: "hex" is found, "HEX" throws.
const OutsideFormat& FormatNamed(std::string_view name) {
  for (const OutsideFormat& format : OutsideFormatTable())
    if (format.name == name) return format;
  throw std::out_of_range("no outside format " + std::string(name));
}

std::vector<std::string> ImportCommands() {
  std::vector<std::string> commands;
  // Goes by the reader, not by the command's name: the OTB row names from-ttf too but has no
  // reader, so from-ttf is listed once.
  for (const OutsideFormat& format : OutsideFormatTable())
    if (format.read) commands.push_back(format.importCommand);
  return commands;
}
