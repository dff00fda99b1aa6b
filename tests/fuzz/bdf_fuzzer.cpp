// libFuzzer target for the BDF path of velloquin-font, both ways.
//
// Bytes that read as BDF are imported under several option sets as from-bdf does,
// written as a font file and read back as to-bdf does, written as BDF and imported once
// more. Checked for every import that succeeds:
// - the font fits: MaxCharWidth and CharHeight within 1 .. the limit, every width at
//   most MaxCharWidth, no lit pixel outside the columns and rows a character shows;
// - without --crop, the same import with --crop gives the same font and warnings;
// - the font file holds the font: read back, it is the same, laid out as `new` does;
// - the round trip: the BDF text written from that file (with the same codes and the
//   baseline in the middle of the character) reads and imports again (with no option
//   but those codes and --force, and without a warning) into the same font, every width
//   and every pixel, and writing that gives the same text.
//
// Other bytes are a font file, any field any value: to-bdf's text of it (with the
// first code 32 or, by the file's last bit, the largest) reads and imports again with --force into
// every width and every pixel the editor shows; MaxCharWidth comes back as it was, or as the widest
// width when a character is wider. A font with CharHeight 0 is refused by to-bdf, and one whose
// MaxCharWidth and widths are all 0 comes back refused by from-bdf with a message.
//
// Malformed BDF and fonts refused with a message are expected outcomes; any other
// exception, a sanitizer report or a failed check is a finding.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "BdfFont.h"
#include "BdfImport.h"
#include "BdfWriter.h"
#include "Commands.h"
#include "FontFiles.h"
#include "FuzzCheck.h"

namespace {

std::string fontPath;

// The columns a character of this width shows, as bits of a row word.
unsigned VisibleBits(int width) {
  const int columns = std::clamp(width, 0, 16);
  return (0xFFFFu << (16 - columns)) & 0xFFFFu;
}

// What makes font not fit the format's promises ("" when it fits).
std::string Misfit(const FontFile::Font& font, int sizeLimit) {
  std::ostringstream problem;
  if (font.maxCharWidth < 1 || font.maxCharWidth > sizeLimit)
    problem << "MaxCharWidth " << font.maxCharWidth;
  if (font.charHeight < 1 || font.charHeight > sizeLimit)
    problem << "CharHeight " << font.charHeight;
  const int rows = std::min(font.charHeight, 16);
  for (int i = 0; i < 241 && problem.str().empty(); ++i) {
    const int width = font.widths[i];
    if (width < 0 || width > font.maxCharWidth) problem << "character " << i << " width " << width;
    for (int r = 0; r < 16; ++r) {
      const unsigned shown = r < rows ? VisibleBits(width) : 0;
      if (font.rows[i][r] & ~shown)
        problem << "character " << i << " of width " << width << " has pixels in row " << r
                << " outside it: " << std::hex << font.rows[i][r] << std::dec;
    }
  }
  return problem.str();
}

// The first difference between two fonts ("" when they are the same).
std::string Difference(const FontFile::Font& a, const FontFile::Font& b) {
  std::ostringstream difference;
  if (a.maxCharWidth != b.maxCharWidth)
    difference << "MaxCharWidth " << a.maxCharWidth << " and " << b.maxCharWidth;
  else if (a.charHeight != b.charHeight)
    difference << "CharHeight " << a.charHeight << " and " << b.charHeight;
  for (int i = 0; i < 241 && difference.str().empty(); ++i) {
    if (a.widths[i] != b.widths[i])
      difference << "character " << i << " width " << a.widths[i] << " and " << b.widths[i];
    for (int r = 0; r < 16 && difference.str().empty(); ++r) {
      if (a.rows[i][r] != b.rows[i][r])
        difference << "character " << i << " row " << r << std::hex << ": " << a.rows[i][r]
                   << " and " << b.rows[i][r];
    }
  }
  return difference.str();
}

struct OptionSet {
  std::string name;  // as on from-bdf's command line
  BdfImportOptions options;
};

BdfImportOptions With(const std::function<void(BdfImportOptions&)>& set) {
  BdfImportOptions options;
  set(options);
  return options;
}

// from-bdf's options as a user combines them. The file's lowest encoding as the first
// code takes glyphs that the default codes would skip.
std::vector<OptionSet> OptionSets(const BdfFont& bdf) {
  int lowest = MaxFirstCode;
  for (const BdfGlyph& glyph : bdf.glyphs)
    if (glyph.encoding >= 0) lowest = std::min(lowest, glyph.encoding);
  const std::string first = " --first-code " + std::to_string(lowest);
  // The file's own encodings as a code list, as a user picks the characters wanted.
  std::vector<int> encodings;
  for (const BdfGlyph& glyph : bdf.glyphs)
    if (glyph.encoding >= 0 && glyph.encoding <= 0x10FFFF) encodings.push_back(glyph.encoding);
  std::sort(encodings.begin(), encodings.end());
  encodings.erase(std::unique(encodings.begin(), encodings.end()), encodings.end());
  encodings.resize(std::min<std::size_t>(encodings.size(), 241));
  std::string list;
  for (int code : encodings) list += (list.empty() ? "" : ",") + std::to_string(code);
  std::vector<OptionSet> sets = {
      {"", {}},
      {"--crop", With([](auto& o) { o.crop = true; })},
      {"--force", With([](auto& o) { o.sizeLimit = 65535; })},
      {"--crop --max-width 5 --height 7", With([](auto& o) {
         o.crop = true;
         o.maxCharWidth = 5;
         o.charHeight = 7;
       })},
      {"--max-width 16 --height 16" + first, With([&](auto& o) {
         o.maxCharWidth = 16;
         o.charHeight = 16;
         o.codes = CharCodes::Run(lowest);
       })},
      {"--crop --force --height 20" + first, With([&](auto& o) {
         o.crop = true;
         o.sizeLimit = 65535;
         o.charHeight = 20;
         o.codes = CharCodes::Run(lowest);
       })},
      {"--shift" + first, With([&](auto& o) {
         o.shift = true;
         o.codes = CharCodes::Run(lowest);
       })},
      {"--ascent 8 --crop" + first, With([&](auto& o) {
         o.ascent = 8;
         o.crop = true;
         o.codes = CharCodes::Run(lowest);
       })},
  };
  if (!list.empty())
    sets.push_back({"--codes " + list, With([&](auto& o) { o.codes = CharCodes::List(list); })});
  return sets;
}

// to-bdf's options for a font read back: the codes it was imported with, and an ascent
// that puts the baseline inside the character (from-bdf takes it back from FONT_ASCENT).
BdfExportOptions Export(const CharCodes& codes, const FontFile::Font& font) {
  BdfExportOptions options;
  options.codes = codes;
  options.ascent = font.charHeight / 2;
  options.family = "Fuzz";
  return options;
}

void WriteFontFile(const std::string& bytes) {
  std::ofstream out(fontPath, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  Check(out.good(), "cannot write ", fontPath);
}

// The font as from-bdf gives it back from to-bdf's text: the pixels the editor shows,
// no others, and MaxCharWidth at least the widest width.
FontFile::Font Shown(const FontFile::Font& font) {
  FontFile::Font shown;
  shown.charHeight = font.charHeight;
  shown.maxCharWidth = font.maxCharWidth;
  const int rows = std::min(font.charHeight, 16);
  for (int i = 0; i < 241; ++i) {
    shown.widths[i] = font.widths[i];
    shown.maxCharWidth = std::max(shown.maxCharWidth, font.widths[i]);
    for (int r = 0; r < rows; ++r)
      shown.rows[i][r] = static_cast<std::uint16_t>(font.rows[i][r] & VisibleBits(font.widths[i]));
  }
  return shown;
}

void FontFileToBdf(std::string_view bytes) {
  WriteFontFile(std::string(bytes));
  const FontFile::Font font = ReadFont(fontPath, {.force = true});
  if (font.charHeight == 0) return;  // to-bdf refuses it: no rows to write
  const FontFile::Font expected = Shown(font);
  const int firstCode = !bytes.empty() && (bytes.back() & 1) ? MaxFirstCode : 32;
  const std::string text = WriteBdf(font, Export(CharCodes::Run(firstCode), font));
  BdfImport back;
  try {
    back = ImportBdf(ParseBdf(text), With([&](auto& o) {
                       o.codes = CharCodes::Run(firstCode);
                       o.sizeLimit = 65535;
                     }));
  } catch (const Exception& error) {
    Check(expected.maxCharWidth == 0, "to-bdf --first-code ", firstCode,
          ", then from-bdf refuses it: ", error.what());
    return;
  }
  Check(expected.maxCharWidth != 0, "from-bdf takes a font of MaxCharWidth 0");
  Check(back.warnings.empty(), "to-bdf --first-code ", firstCode, ", then from-bdf warns ",
        back.warnings.empty() ? "" : back.warnings.front());
  const std::string lost = Difference(back.font, expected);
  Check(lost.empty(), "to-bdf --first-code ", firstCode, ", then from-bdf: ", lost);
}

void RoundTrip(const BdfFont& bdf, const OptionSet& set) {
  const std::string& name = set.name;
  BdfImport imported;
  try {
    imported = ImportBdf(bdf, set.options);
  } catch (const Exception&) {
    return;  // refused with a message: shared encodings, sizes out of range, misfits
  }
  const FontFile::Font& font = imported.font;
  const std::string misfit = Misfit(font, set.options.sizeLimit);
  Check(misfit.empty(), "from-bdf ", name, ": ", misfit);

  if (!set.options.crop) {
    BdfImportOptions crop = set.options;
    crop.crop = true;
    const BdfImport cropped = ImportBdf(bdf, crop);
    const std::string difference = Difference(cropped.font, font);
    Check(difference.empty(), "from-bdf ", name, " and with --crop: ", difference);
    Check(cropped.warnings == imported.warnings, "from-bdf ", name, " warns otherwise with --crop");
  }

  WriteFontFile(FontFile::Bytes(font));
  const FontFile::Font file = ReadFont(fontPath, {.force = true});
  const std::string stored = Difference(file, font);
  Check(stored.empty(), "from-bdf ", name, ", the font file read back: ", stored);
  for (int i = 0; i < 241; ++i) {
    Check(file.offsets[i] == 968 + 32 * i, "from-bdf ", name, ": character ", i, " at offset ",
          file.offsets[i]);
  }

  const CharCodes& codes = imported.codes;
  const std::string text = WriteBdf(file, Export(codes, file));
  BdfImport back;
  try {
    back = ImportBdf(ParseBdf(text), With([&](auto& o) {
                       o.codes = codes;
                       o.sizeLimit = 65535;
                     }));
  } catch (const Exception& error) {
    Check(false, "from-bdf ", name, ", then to-bdf: from-bdf refuses it: ", error.what());
  }
  Check(back.warnings.empty(), "from-bdf ", name, ", then to-bdf: from-bdf warns ",
        back.warnings.empty() ? "" : back.warnings.front());
  const std::string lost = Difference(back.font, font);
  Check(lost.empty(), "from-bdf ", name, ", then to-bdf and from-bdf: ", lost);
  Check(WriteBdf(back.font, Export(codes, back.font)) == text, "from-bdf ", name,
        ": to-bdf writes the font otherwise the second time");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::close(MakeScratchFile("velloquin-bdf-fuzz-", fontPath));
  std::atexit([] { ::unlink(fontPath.c_str()); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  BdfFont bdf;
  try {
    bdf = ParseBdf(std::string(bytes));
  } catch (const BdfError&) {
    FontFileToBdf(bytes);
    return 0;
  }
  for (const OptionSet& set : OptionSets(bdf)) RoundTrip(bdf, set);
  return 0;
}
