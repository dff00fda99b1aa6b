// libFuzzer target for velloquin-font's TrueType reader: the bytes through FreeType
// and from-ttf's import, all in memory.
//
// The bytes are imported as from-ttf does at two sizes: the face's own codes with
// --shift and --crop, and the printable ASCII codes without it, then with it. Checked for every
// import that succeeds:
// - the font fits: MaxCharWidth and CharHeight within 1 .. 16, every width at most
//   MaxCharWidth, no lit pixel outside the columns and rows a character shows;
// - the codes: at most 241, those of the face rising from U+0020, the ascent at least 0;
// - without --crop, the same import with --crop gives the same font and warnings;
// and for a refusal without --crop, that it names the glyphs and the size that fits.
//
// Bytes that are no font FreeType reads and fonts refused with a message are expected
// outcomes; any other exception, a sanitizer report or a failed check is a finding.
#include <cstdint>
#include <string>
#include <string_view>

#include "Exception.h"
#include "FontFile.h"
#include "FuzzCheck.h"
#include "Glyph.h"
#include "TrueType.h"

namespace {

void CheckFits(const TrueTypeImport& imported, const std::string& name) {
  const FontFile::Font& font = imported.font;
  Check(font.maxCharWidth >= 1 && font.maxCharWidth <= 16, name, ": MaxCharWidth ",
        font.maxCharWidth);
  Check(font.charHeight >= 1 && font.charHeight <= 16, name, ": CharHeight ", font.charHeight);
  Check(imported.ascent >= 0, name, ": ascent ", imported.ascent);
  Check(imported.codes.Count() <= 241, name, ": ", imported.codes.Count(), " codes");
  for (int i = 0; i < 241; ++i) {
    Check(font.widths[i] >= 0 && font.widths[i] <= font.maxCharWidth, name, ": character ", i,
          " width ", font.widths[i]);
    Check(VisibleGlyph(font, i).RowWords() == font.rows[i], name, ": character ", i,
          " has pixels outside it");
    if (i > 0 && i < imported.codes.Count())
      Check(imported.codes.Code(i) > imported.codes.Code(i - 1), name, ": codes not rising at ", i);
  }
}

void Import(std::string_view bytes, TrueTypeImportOptions options, const std::string& name) {
  TrueTypeImport imported;
  try {
    imported = ImportTrueType(bytes, options);
  } catch (const TrueTypeError& error) {
    Check(!error.problem.empty(), name, ": a refusal without a reason");
    return;
  } catch (const Exception& error) {
    const std::string message = error.what();
    Check(!options.crop, name, ": refused with --crop: ", message);
    Check(message.find("not fit (--crop cuts them to fit):\n  the glyph of U+") !=
                  std::string::npos &&
              message.find("fits") != std::string::npos,
          name, ": refused otherwise: ", message);
    return;
  }
  CheckFits(imported, name);
  if (!options.codes && imported.codes.Count() > 0)
    Check(imported.codes.Code(0) >= 0x20, name, ": own code ", imported.codes.Code(0));
  if (!options.crop) {
    options.crop = true;
    const TrueTypeImport cropped = ImportTrueType(bytes, options);
    Check(cropped.font.widths == imported.font.widths && cropped.font.rows == imported.font.rows &&
              cropped.font.maxCharWidth == imported.font.maxCharWidth &&
              cropped.font.charHeight == imported.font.charHeight,
          name, " and with --crop: the fonts differ");
    Check(cropped.warnings == imported.warnings, name, " warns otherwise with --crop");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TrueTypeImportOptions own;
  own.pixelSize = 7;
  own.crop = true;
  own.shift = true;
  Import(bytes, own, "--size 7 --shift --crop");
  TrueTypeImportOptions ascii;
  ascii.pixelSize = 12;
  ascii.codes = CharCodes::List("0x20-0x7E");
  Import(bytes, ascii, "--size 12 --codes 0x20-0x7E");
  return 0;
}
