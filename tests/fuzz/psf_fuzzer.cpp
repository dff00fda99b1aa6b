// libFuzzer target for velloquin-font's console fonts, both ways, all in memory.
//
// Bytes that read as a console font (plain or gzip) are checked against the header's
// promises, then imported under several option sets as from-psf does. Checked for every
// import that succeeds:
// - the font fits: MaxCharWidth and CharHeight within 1 .. the limit, every width at
//   most MaxCharWidth, no lit pixel outside the columns and rows a character shows;
// - the round trip: the PSF 2 that to-psf writes of it (with the import's codes and
//   shared codes) reads and imports again with the same codes into the same pixels, every character
//   with a width coming back as wide as the cell;
// - with no options, also: the same import with --crop gives the same font and warnings,
//   and the PSF 1 that to-psf --psf1 writes, where the font fits it, reads back.
//
// Other bytes are a font file, any field any value: to-psf's PSF 2 and PSF 1 of it
// (first code 32, or by the last bit a code past PSF 1's table) read back into every
// pixel the editor shows, or are refused with a message.
//
// Bytes that are no console font and fonts refused with a message are expected
// outcomes; any other exception, a sanitizer report or a failed check is a finding.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Exception.h"
#include "FontFile.h"
#include "FuzzCheck.h"
#include "Glyph.h"
#include "Psf.h"

namespace {

// What makes font not fit the format's promises ("" when it fits).
std::string Misfit(const FontFile::Font& font, int sizeLimit) {
  std::ostringstream problem;
  if (font.maxCharWidth < 1 || font.maxCharWidth > sizeLimit)
    problem << "MaxCharWidth " << font.maxCharWidth;
  if (font.charHeight < 1 || font.charHeight > sizeLimit)
    problem << "CharHeight " << font.charHeight;
  for (int i = 0; i < 241 && problem.str().empty(); ++i) {
    const int width = font.widths[i];
    if (width < 0 || width > font.maxCharWidth) problem << "character " << i << " width " << width;
    if (VisibleGlyph(font, i).RowWords() != font.rows[i])
      problem << "character " << i << " of width " << width << " has pixels outside it";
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
    else if (a.rows[i] != b.rows[i])
      difference << "character " << i << "'s rows";
  }
  return difference.str();
}

struct OptionSet {
  std::string name;  // as on from-psf's command line
  PsfImportOptions options;
};

PsfImportOptions With(const std::function<void(PsfImportOptions&)>& set) {
  PsfImportOptions options;
  set(options);
  return options;
}

// from-psf's options as a user combines them: the font's own codes (or, without a
// table, the first code 0) take glyphs that the default codes would leave out.
std::vector<OptionSet> OptionSets(const PsfFont& psf) {
  std::vector<int> codes;
  std::set<int> seen;
  for (std::size_t k = 0; k < psf.codes.size() && codes.size() < 241; ++k)
    if (seen.insert(psf.codes[k].first).second) codes.push_back(psf.codes[k].first);
  std::string list;
  for (int code : codes) list += (list.empty() ? "" : ",") + std::to_string(code);
  return {
      {"", {}},
      {"--crop --max-width 5 --height 7", With([](auto& o) {
         o.crop = true;
         o.maxCharWidth = 5;
         o.charHeight = 7;
       })},
      {"--crop --force " + (list.empty() ? "--first-code 0" : "--codes " + list),
       With([&](auto& o) {
         o.crop = true;
         o.sizeLimit = 65535;
         o.codes = list.empty() ? CharCodes::Run(0) : CharCodes::List(list);
       })},
  };
}

// Checks what the reader promises of psf, read from bytes.
void CheckParsed(const PsfFont& psf) {
  Check(psf.version == 1 || psf.version == 2, "version ", psf.version);
  Check(psf.width >= 1 && psf.height >= 1 && psf.glyphCount >= 1, "sizes ", psf.width, " x ",
        psf.height, ", ", psf.glyphCount, " glyphs");
  Check(psf.bitmaps.size() == psf.GlyphBytes() * static_cast<std::size_t>(psf.glyphCount),
        "bitmaps of ", psf.bitmaps.size(), " bytes");
  Check(psf.bitmaps.size() <= MaxPsfSize, "bitmaps of ", psf.bitmaps.size(), " bytes");
  for (const auto& [code, glyph] : psf.codes) {
    Check(code >= 0 && code <= 0x10FFFF, "code ", code);
    Check(glyph >= 0 && glyph < psf.glyphCount, "glyph ", glyph);
  }
}

// font written as PSF (1 or 2) and imported again with codes gives font back: every
// character with a code and a width as wide as the cell, with the pixels shown.
void CheckWrittenBack(const FontFile::Font& font, const CharCodes& codes, bool psf1,
                      const std::string& name, const SharedCodes& shared = {}) {
  std::string bytes;
  try {
    bytes = WritePsf(font, {.codes = codes, .sharedCodes = shared, .psf1 = psf1}).bytes;
  } catch (const Exception&) {
    return;  // no cell for it, or codes PSF 1 cannot hold: refused with a message
  }
  PsfImport back;
  try {
    back = ImportPsf(ParsePsf(bytes), With([&](auto& o) {
                       o.codes = codes;
                       o.sizeLimit = 65535;
                     }));
  } catch (const PsfError& error) {
    Check(false, name, ", to-psf", psf1 ? " --psf1" : "", ": not read back: ", error.problem);
  } catch (const Exception& error) {
    Check(false, name, ", to-psf", psf1 ? " --psf1" : "", ": not imported back: ", error.what());
  }
  FontFile::Font expected;
  expected.maxCharWidth = psf1 ? 8 : font.maxCharWidth;
  expected.charHeight = font.charHeight;
  for (int i = 0; i < codes.Count(); ++i) {
    const Glyph shown = VisibleGlyph(font, i);
    if (shown.Width() <= 0) continue;
    expected.widths[i] = expected.maxCharWidth;
    expected.rows[i] = shown.RowWords();
  }
  const std::string lost = Difference(back.font, expected);
  Check(lost.empty(), name, ", to-psf", psf1 ? " --psf1" : "", ", from-psf: ", lost);
}

void RoundTrip(const PsfFont& psf, const OptionSet& set, bool first) {
  PsfImport imported;
  try {
    imported = ImportPsf(psf, set.options);
  } catch (const Exception&) {
    return;  // refused with a message: sizes out of range, misfits
  }
  const FontFile::Font& font = imported.font;
  const std::string misfit = Misfit(font, set.options.sizeLimit);
  Check(misfit.empty(), "from-psf ", set.name, ": ", misfit);
  // Each set costs a few imports and writes of up to 512 glyphs: the checks that --crop
  // changes nothing of a font that fits and that PSF 1 reads back run on the first.
  if (first) {
    PsfImportOptions crop = set.options;
    crop.crop = true;
    const PsfImport cropped = ImportPsf(psf, crop);
    const std::string difference = Difference(cropped.font, font);
    Check(difference.empty(), "from-psf ", set.name, " and with --crop: ", difference);
    Check(cropped.warnings == imported.warnings, "from-psf ", set.name,
          " warns otherwise with --crop");
  }
  CheckWrittenBack(font, imported.codes, false, "from-psf " + set.name, imported.sharedCodes);
  if (first)
    CheckWrittenBack(font, imported.codes, true, "from-psf " + set.name, imported.sharedCodes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  PsfFont psf;
  try {
    psf = ParsePsf(bytes);
  } catch (const PsfError& error) {
    Check(!error.problem.empty(), "a refusal without a reason");
    const FontFile::Font font = FontFile::Parse(bytes);
    const CharCodes codes = CharCodes::Run(!bytes.empty() && (bytes.back() & 1) ? 0xFFF0 : 32);
    CheckWrittenBack(font, codes, false, "a font file");
    CheckWrittenBack(font, codes, true, "a font file");
    return 0;
  }
  CheckParsed(psf);
  const std::vector<OptionSet> sets = OptionSets(psf);
  for (std::size_t k = 0; k < sets.size(); ++k) RoundTrip(psf, sets[k], k == 0);
  return 0;
}
