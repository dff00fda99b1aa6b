#include <algorithm>
#include <array>
#include <climits>
#include <utility>

#include "Glyph.h"
#include "Messages.h"
#include "Misfits.h"
#include "Psf.h"

using namespace FontFormat;

namespace {

std::string Span(int first, int last) {
  return first > last ? "none" : std::to_string(first) + ".." + std::to_string(last);
}

// Puts glyph g of psf into rows, the pixels a character of shape shows. Returns what did
// not fit ("" when all did): the font's width above maxCharWidth, pixels outside.
std::string Place(const PsfFont& psf, int g, const Glyph& shape, int maxCharWidth, CharRows& rows) {
  std::string problems;
  if (psf.width > maxCharWidth) {
    problems = "width " + std::to_string(psf.width) + " is above MaxCharWidth " +
               std::to_string(maxCharWidth);
  }
  const int columns = shape.Columns(), shownRows = shape.Rows();
  int left = INT_MAX, right = INT_MIN, high = INT_MAX, low = INT_MIN;
  bool outside = false;
  const std::size_t rowBytes = psf.RowBytes();
  for (int r = 0; r < psf.height; ++r) {
    const char* row = psf.bitmaps.data() + g * psf.GlyphBytes() + r * rowBytes;
    for (std::size_t b = 0; b < rowBytes; ++b) {
      const unsigned byte = static_cast<unsigned char>(row[b]);
      for (int bit = 0; byte != 0 && bit < 8; ++bit) {
        const int c = static_cast<int>(8 * b) + bit;
        if (!((byte >> (7 - bit)) & 1) || c >= psf.width) continue;  // the padding is no pixel
        left = std::min(left, c), right = std::max(right, c);
        high = std::min(high, r), low = std::max(low, r);
        if (c >= columns || r >= shownRows) {
          outside = true;
        } else {
          rows[r] |= ColumnMask(c);
        }
      }
    }
  }
  if (outside) {
    problems += (problems.empty() ? "" : "; ") + std::string("its pixels in columns ") +
                Span(left, right) + ", rows " + Span(high, low) + " do not fit columns " +
                Span(0, columns - 1) + ", rows " + Span(0, shownRows - 1);
  }
  return problems;
}


}  // namespace

PsfImport ImportPsf(const PsfFont& psf, const PsfImportOptions& options) {
  const CharCodes& codes = options.codes;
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

  PsfImport result;
  FontFile::Font& font = result.font;
  font.maxCharWidth = options.maxCharWidth.value_or(psf.width);
  font.charHeight = options.charHeight.value_or(psf.height);
  CheckSize("MaxCharWidth", font.maxCharWidth, options.maxCharWidth ? "" : " (the font's width)",
            options.sizeLimit, "--max-width");
  CheckSize("CharHeight", font.charHeight, options.charHeight ? "" : " (the font's height)",
            options.sizeLimit, "--height");
  const int width = std::min(psf.width, font.maxCharWidth);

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
  const Glyph shape(width, font.charHeight, {});
  std::vector<std::string> misfits;
  std::vector<int> missing;
  for (int i = 0; i < codes.Count(); ++i) {
    const int g = glyphOf[i];
    if (g < 0) {
      missing.push_back(codes.Code(i));
      continue;
    }
    font.widths[i] = width;
    if (sharer[i] != i) {
      font.rows[i] = font.rows[sharer[i]];
      continue;
    }
    const std::string problems = Place(psf, g, shape, font.maxCharWidth, font.rows[i]);
    if (!problems.empty())
      misfits.push_back("glyph " + std::to_string(g) + " (" + CodeName(codes.Code(i)) +
                        "): " + problems);
  }
  ReportMisfits(misfits, options.crop, result.warnings);

  if (!missing.empty()) result.warnings.push_back(MissingGlyphsWarning(missing, codes));
  const long long unused = std::count(used.begin(), used.end(), false);
  if (unused > 0) {
    result.warnings.push_back("skipped " + Count(unused, "glyph") + " without a code in " +
                              codes.Brief());
  }
  return result;
}
