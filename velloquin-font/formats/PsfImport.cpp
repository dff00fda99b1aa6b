#include <algorithm>
#include <array>
#include <utility>

#include "GlyphPlacer.h"
#include "Messages.h"
#include "Misfits.h"
#include "Psf.h"

using namespace FontFormat;

namespace {

// Puts glyph g of psf into character i of font (whose sizes are set), as PlaceGlyph
// does; returns what did not fit ("" when all did).
std::string Place(const PsfFont& psf, int g, FontFile::Font& font, int i) {
  const std::size_t rowBytes = psf.RowBytes();
  const LitPixels pixels = [&](const auto& each) {
    for (int r = 0; r < psf.height; ++r) {
      const char* row = psf.bitmaps.data() + g * psf.GlyphBytes() + r * rowBytes;
      for (std::size_t b = 0; b < rowBytes; ++b) {
        const unsigned byte = static_cast<unsigned char>(row[b]);
        for (int bit = 0; byte != 0 && bit < 8; ++bit) {
          const int c = static_cast<int>(8 * b) + bit;
          if (((byte >> (7 - bit)) & 1) && c < psf.width) each(c, r);  // the padding is no pixel
        }
      }
    }
  };
  return PlaceGlyph(pixels, psf.width, false, font, i).problems;
}

}  // namespace

PsfImport ImportPsf(const PsfFont& psf, const PsfImportOptions& options) {
  PsfImport result;
  if (!psf.hasTable && psf.glyphCount > 256) {
    result.warnings.push_back("the font has " + std::to_string(psf.glyphCount) +
                              " glyphs and no Unicode table: glyph g is taken as code g");
  }
  if (options.codes) {
    result.codes = *options.codes;
  } else if (psf.hasTable) {
    result.codes = CharCodes::OfGlyphs(psf.codes);
  } else {
    // Glyph g is code g: the glyphs from the space on are the ones taken.
    std::vector<std::pair<int, int>> first;
    for (int g = 0; g < std::min(psf.glyphCount, 0x20 + CharCount); ++g) first.emplace_back(g, g);
    result.codes = CharCodes::OfGlyphs(std::move(first));
  }
  const CharCodes& codes = result.codes;
  std::vector<int> glyphOf(CharCount, -1);
  std::vector<bool> used(static_cast<std::size_t>(psf.glyphCount), false);
  const auto take = [&](int i, int glyph) {
    if (i < 0) return;
    glyphOf[i] = glyph;
    used[static_cast<std::size_t>(glyph)] = true;
  };
  if (psf.hasTable) {
    for (const auto& [code, glyph] : psf.codes) take(codes.Index(code), glyph);
  } else {
    for (int i = 0; i < codes.Count(); ++i)
      if (codes.Code(i) < psf.glyphCount) take(i, codes.Code(i));
  }
  // The first character given each glyph, -1 for none.
  std::vector<int> firstOf(static_cast<std::size_t>(psf.glyphCount), -1);
  for (int i = CharCount - 1; i >= 0; --i)
    if (glyphOf[i] >= 0) firstOf[static_cast<std::size_t>(glyphOf[i])] = i;

  // The glyphs' other codes, in the table's order, go with their first character.
  std::size_t kept = 0, leftOut = 0;
  for (const auto& [code, glyph] : psf.codes) {
    const int i = firstOf[static_cast<std::size_t>(glyph)];
    if (i < 0 || codes.Index(code) >= 0) continue;
    if (kept == MaxSharedCodes) {
      ++leftOut;
      continue;
    }
    ++kept;
    result.sharedCodes.byCode[codes.Code(i)].push_back(code);
  }
  if (leftOut > 0) {
    result.warnings.push_back("left out " + Count(static_cast<long long>(leftOut), "code") +
                              " that share glyphs with characters taken, past the " +
                              std::to_string(MaxSharedCodes) + " kept");
  }

  FontFile::Font& font = result.font;
  font.maxCharWidth = options.maxCharWidth.value_or(psf.width);
  font.charHeight = options.charHeight.value_or(psf.height);
  CheckSize("MaxCharWidth", font.maxCharWidth, options.maxCharWidth ? "" : " (the font's width)",
            options.sizeLimit, "--max-width");
  CheckSize("CharHeight", font.charHeight, options.charHeight ? "" : " (the font's height)",
            options.sizeLimit, "--height");

  // Each glyph is placed once, however many characters share it: sharer[i] is the first
  // character with character i's glyph.
  std::vector<std::pair<int, int>> byGlyph;  // (glyph, character) of the characters taken
  for (int i = 0; i < CharCount; ++i)
    if (glyphOf[i] >= 0) byGlyph.emplace_back(glyphOf[i], i);
  std::sort(byGlyph.begin(), byGlyph.end());
  std::array<int, CharCount> sharer{};
  for (std::size_t k = 0; k < byGlyph.size(); ++k)
    sharer[byGlyph[k].second] = k > 0 && byGlyph[k - 1].first == byGlyph[k].first
                                    ? sharer[byGlyph[k - 1].second]
                                    : byGlyph[k].second;
  std::vector<std::string> misfits;
  std::vector<int> missing;
  for (int i = 0; i < codes.Count(); ++i) {
    const int g = glyphOf[i];
    if (g < 0) {
      missing.push_back(codes.Code(i));
      continue;
    }
    if (sharer[i] != i) {
      font.widths[i] = font.widths[sharer[i]];
      font.rows[i] = font.rows[sharer[i]];
      continue;
    }
    const std::string problems = Place(psf, g, font, i);
    if (!problems.empty())
      misfits.push_back("glyph " + std::to_string(g) + " (" + CodeName(codes.Code(i)) +
                        "): " + problems);
  }
  ReportMisfits(misfits, options.crop, result.warnings);

  if (!missing.empty()) {
    result.warnings.push_back(MissingGlyphsWarning(missing, codes));
  }
  // A blank glyph that the table gives no code is padding (to-psf writes 15 of them):
  // leaving it out loses nothing.
  std::vector<bool> named(static_cast<std::size_t>(psf.glyphCount), !psf.hasTable);
  for (const auto& [code, glyph] : psf.codes) named[static_cast<std::size_t>(glyph)] = true;
  long long unused = 0;
  for (int g = 0; g < psf.glyphCount; ++g) {
    if (used[static_cast<std::size_t>(g)]) continue;
    const std::string_view bitmap(psf.bitmaps.data() + g * psf.GlyphBytes(), psf.GlyphBytes());
    unused += named[static_cast<std::size_t>(g)] ||
              bitmap.find_first_not_of('\0') != std::string_view::npos;
  }
  if (unused > 0) {
    result.warnings.push_back("skipped " + Count(unused, "glyph") + " without a code in " +
                              codes.Brief());
  }
  return result;
}
