#include "BdfImport.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <utility>
#include <vector>

#include "FontFile.h"
#include "FontProperties.h"
#include "GlyphPlacer.h"
#include "Messages.h"
#include "Misfits.h"

using namespace FontFormat;

namespace {

// Gives both the encoding and the line, since a name alone need not be unique in a BDF file.
std::string Describe(const BdfGlyph& glyph) {
  return "glyph \"" + Excerpt(glyph.name) + "\" (encoding " + std::to_string(glyph.encoding) +
         ", line " + std::to_string(glyph.line) + ")";
}

// Puts glyph into character i of font (whose sizes are set), its row 0 at the top of
// the ascent, as PlaceGlyph does; returns what did not fit ("" when all did).
std::string Place(const BdfGlyph& glyph, int ascent, bool shift, FontFile::Font& font, int i) {
  const int top = ascent - (glyph.box.y + glyph.box.height);  // the box's top row
  const LitPixels pixels = [&](const auto& each) {
    ForEachLitPixel(glyph, [&](int c, int r) { each(glyph.box.x + c, top + r); });
  };
  return PlaceGlyph(pixels, glyph.advance, shift, font, i).problems;
}

std::string SkippedWarning(const std::vector<const BdfGlyph*>& skipped, const CharCodes& codes) {
  std::string warning = "skipped " + Count(static_cast<long long>(skipped.size()), "glyph") +
                        " without an encoding in " + codes.Brief() + ":";
  // Names at most 5 glyphs, so with 8 skipped the text ends in "and 3 more". The minimum also
  // keeps the unsigned subtraction below from wrapping round.
  const std::size_t named = std::min<std::size_t>(skipped.size(), 5);
  for (std::size_t k = 0; k < named; ++k) {
    warning += (k ? ", \"" : " \"") + Excerpt(skipped[k]->name) + "\" (" +
               std::to_string(skipped[k]->encoding) + ")";
  }
  if (skipped.size() > named) warning += " and " + std::to_string(skipped.size() - named) + " more";
  return warning;
}

// The codes to-bdf wrote the font under (CodesProperty), when every glyph with an
// encoding has its character among them; none otherwise: a font changed since, or
// another program's, is taken by its own encodings.
std::optional<CharCodes> WrittenCodes(const BdfFont& bdf) {
  if (!bdf.codes) return std::nullopt;
  std::optional<CharCodes> codes;
  try {
    codes = ParseProperties(*bdf.codes).codes;
  } catch (const PropertiesError&) {
    return std::nullopt;
  }
  if (!codes) return std::nullopt;
  for (const BdfGlyph& glyph : bdf.glyphs)
    if (glyph.encoding >= 0 && codes->Index(glyph.encoding) < 0) return std::nullopt;
  return codes;
}

BdfImport Import(const BdfFont& bdf, const BdfImportOptions& options, bool advise);

// The options that make every glyph of bdf fit where options leave some out of the rows,
// as the command line writes them, the ink reaching from row highest to row lowest of
// the ascent used: a --height that reaches the lowest row when the one given is
// shorter, else an --ascent that puts the highest row at row 0 (with a --height of the
// ink's rows where needed); "" when none does.
std::string RowsRemedy(const BdfFont& bdf, const BdfImportOptions& options, int ascent, int highest,
                       int lowest) {
  if (highest > lowest) return "";
  const int span = lowest - highest + 1;
  std::vector<std::pair<BdfImportOptions, std::string>> candidates;
  if (options.charHeight && *options.charHeight <= lowest && lowest < RowCount) {
    BdfImportOptions taller = options;
    taller.charHeight = lowest + 1;
    candidates.emplace_back(taller, "--height " + std::to_string(lowest + 1));
  }
  if (highest != 0 && span <= RowCount && ascent - highest >= 0) {
    BdfImportOptions moved = options;
    moved.ascent = ascent - highest;
    const std::string text = "--ascent " + std::to_string(ascent - highest);
    if (!options.charHeight || *options.charHeight >= span) candidates.emplace_back(moved, text);
    moved.charHeight = span;
    candidates.emplace_back(moved, text + " --height " + std::to_string(span));
  }
  for (const auto& [candidate, text] : candidates) {
    try {
      Import(bdf, candidate, false);
      return text;
    } catch (const Exception&) {
      // Other glyphs, or other columns, do not fit either way.
    }
  }
  return "";
}

// ImportBdf; with advise, a refusal of glyphs that do not fit names the RowsRemedy.
BdfImport Import(const BdfFont& bdf, const BdfImportOptions& options, bool advise) {
  const BdfBox& box = bdf.boundingBox;
  const int ascent = options.ascent.value_or(bdf.ascent.value_or(box.height + box.y));
  const int descent = bdf.descent.value_or(-box.y);

  BdfImport result;
  if (options.codes) {
    result.codes = *options.codes;
  } else if (const std::optional<CharCodes> written = WrittenCodes(bdf)) {
    result.codes = *written;
  } else {
    std::vector<std::pair<int, int>> encodings;
    for (std::size_t g = 0; g < bdf.glyphs.size(); ++g)
      encodings.emplace_back(bdf.glyphs[g].encoding, static_cast<int>(g));
    result.codes = CharCodes::OfGlyphs(std::move(encodings));
  }
  const CharCodes& codes = result.codes;
  std::array<const BdfGlyph*, CharCount> glyphs{};
  std::vector<const BdfGlyph*> skipped;
  int widestAdvance = 0;
  for (const BdfGlyph& glyph : bdf.glyphs) {
    const int i = glyph.encoding < 0 ? -1 : codes.Index(glyph.encoding);
    if (i < 0) {
      skipped.push_back(&glyph);
      continue;
    }
    const BdfGlyph*& slot = glyphs[i];
    if (slot) {
      throw BdfError(glyph.line, Describe(glyph) + " has the encoding of glyph \"" +
                                     Excerpt(slot->name) + "\" (line " +
                                     std::to_string(slot->line) + ")");
    }
    slot = &glyph;
    widestAdvance = std::max(widestAdvance, glyph.advance);
  }

  result.ascent = ascent;
  FontFile::Font& font = result.font;
  const int fontMaximum = bdf.maxCharWidth.value_or(0);
  font.maxCharWidth = options.maxCharWidth.value_or(std::max(widestAdvance, fontMaximum));
  // BDF lets glyphs reach below FONT_DESCENT (otf2bdf's descenders do): the height
  // grows to the lowest lit pixel of the glyphs taken, as far as a character shows.
  int highest = INT_MAX, lowest = -1;  // the rows of the highest and lowest lit pixels
  for (const BdfGlyph* glyph : glyphs) {
    if (!glyph) continue;
    const int top = ascent - (glyph->box.y + glyph->box.height);
    ForEachLitPixel(*glyph, [&](int, int r) {
      highest = std::min(highest, top + r);
      lowest = std::max(lowest, top + r);
    });
  }
  const int needed = std::min(lowest + 1, RowCount);
  font.charHeight = options.charHeight.value_or(std::max(ascent + descent, needed));
  const bool taken = std::any_of(glyphs.begin(), glyphs.end(), [](auto glyph) { return glyph; });
  const std::string widthOrigin = options.maxCharWidth ? ""
                                  : fontMaximum > widestAdvance
                                      ? std::string(" (the font's ") + MaxCharWidthProperty + ")"
                                  : taken ? " (the widest DWIDTH of the glyphs taken)"
                                          : " (no glyph has an encoding in " + codes.Brief() + ")";
  CheckSize("MaxCharWidth", font.maxCharWidth, widthOrigin, options.sizeLimit, "--max-width");
  const std::string heightOrigin =
      options.ascent ? " (--ascent " + std::to_string(ascent) + " plus the font's descent "
                     : " (the font's ascent " + std::to_string(ascent) + " plus descent ";
  CheckSize("CharHeight", font.charHeight,
            options.charHeight ? "" : heightOrigin + std::to_string(descent) + ")",
            options.sizeLimit, "--height");

  std::vector<std::string> misfits;
  for (int i = 0; i < CharCount; ++i) {
    if (!glyphs[i]) continue;
    const std::string problems = Place(*glyphs[i], ascent, options.shift, font, i);
    if (!problems.empty()) misfits.push_back(Describe(*glyphs[i]) + ": " + problems);
  }
  try {
    ReportMisfits(misfits, options.crop, result.warnings);
  } catch (const Exception& error) {
    const std::string remedy =
        advise ? RowsRemedy(bdf, options, ascent, highest, lowest) : std::string();
    if (remedy.empty()) throw;
    throw Exception(std::string(error.what()) + "\nWith " + remedy + " every glyph fits.");
  }

  if (!skipped.empty()) result.warnings.push_back(SkippedWarning(skipped, codes));
  return result;
}

}  // namespace

BdfImport ImportBdf(const BdfFont& bdf, const BdfImportOptions& options) {
  return Import(bdf, options, true);
}
