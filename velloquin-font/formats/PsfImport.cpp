#include <algorithm>
#include <climits>
#include <map>

#include "Exception.h"
#include "Glyph.h"
#include "Messages.h"
#include "Psf.h"

using namespace FontFormat;

namespace {

// Glyphs and codes named at most in one message.
constexpr std::size_t MaxListed = 20;
constexpr std::size_t MaxNamed = 5;

std::string Span(int first, int last) {
  return first > last ? "none" : std::to_string(first) + ".." + std::to_string(last);
}

std::string CodeName(int code) { return "U+" + Hex(static_cast<unsigned>(code), 4); }

void CheckSize(const std::string& what, int value, const std::string& origin, int limit,
               const std::string& option) {
  if (value >= 1 && value <= limit) return;
  std::string message = what + " " + std::to_string(value) + origin + " is outside 1.." +
                        std::to_string(limit) + ": pass " + option + " with a value in that range";
  if (limit < FontFile::ForcedLimit && value > limit)
    message += ", or --force to allow values up to " + std::to_string(FontFile::ForcedLimit);
  throw Exception(message);
}

// A glyph placed into a character: its rows and what did not fit ("" when all did).
struct Placed {
  CharRows rows{};
  std::string problems;
};

// Glyph g of psf in a character of width columns of font (whose sizes are set).
Placed Place(const PsfFont& psf, int g, int width, const FontFile::Font& font) {
  Placed placed;
  std::string problems;
  if (psf.width > font.maxCharWidth) {
    problems = "width " + std::to_string(psf.width) + " is above MaxCharWidth " +
               std::to_string(font.maxCharWidth);
  }
  const Glyph shape(width, font.charHeight, {});
  const int columns = shape.Columns(), rows = shape.Rows();
  int left = INT_MAX, right = INT_MIN, high = INT_MAX, low = INT_MIN;
  bool outside = false;
  for (int r = 0; r < psf.height; ++r) {
    for (int c = 0; c < psf.width; ++c) {
      if (!psf.Lit(g, c, r)) continue;
      left = std::min(left, c), right = std::max(right, c);
      high = std::min(high, r), low = std::max(low, r);
      if (c >= columns || r >= rows) {
        outside = true;
      } else {
        placed.rows[r] |= ColumnMask(c);
      }
    }
  }
  if (outside) {
    problems += (problems.empty() ? "" : "; ") + std::string("its pixels in columns ") +
                Span(left, right) + ", rows " + Span(high, low) + " do not fit columns " +
                Span(0, columns - 1) + ", rows " + Span(0, rows - 1);
  }
  placed.problems = problems;
  return placed;
}

// "U+0080, U+0081 ... and 3 more" of codes.
std::string Named(const std::vector<int>& codes) {
  std::string text;
  const std::size_t named = std::min(codes.size(), MaxNamed);
  for (std::size_t k = 0; k < named; ++k) text += (k ? ", " : "") + CodeName(codes[k]);
  if (codes.size() > named) text += " and " + std::to_string(codes.size() - named) + " more";
  return text;
}

}  // namespace

PsfImport ImportPsf(const PsfFont& psf, const PsfImportOptions& options) {
  const CharCodes& codes = options.codes;
  std::vector<int> glyphOf(CharCount, -1);
  std::vector<bool> used(static_cast<std::size_t>(psf.glyphCount), false);
  for (const auto& [code, glyph] : psf.codes) {
    const int i = codes.Index(code);
    if (i < 0 || glyphOf[i] >= 0) continue;
    glyphOf[i] = glyph;
    used[static_cast<std::size_t>(glyph)] = true;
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

  // Each glyph is placed once, however many characters share it.
  std::map<int, Placed> placed;
  std::vector<std::string> misfits;
  std::vector<int> missing;
  for (int i = 0; i < codes.Count(); ++i) {
    const int g = glyphOf[i];
    if (g < 0) {
      missing.push_back(codes.Code(i));
      continue;
    }
    auto found = placed.find(g);
    if (found == placed.end()) {
      found = placed.emplace(g, Place(psf, g, width, font)).first;
      if (!found->second.problems.empty())
        misfits.push_back("glyph " + std::to_string(g) + " (" + CodeName(codes.Code(i)) +
                          "): " + found->second.problems);
    }
    font.widths[i] = width;
    font.rows[i] = found->second.rows;
  }
  // A font far too large for the target would list every glyph; the first ones show
  // what is wrong.
  const std::size_t listed = std::min(misfits.size(), MaxListed);
  const std::size_t unlisted = misfits.size() - listed;
  if (!misfits.empty() && !options.crop) {
    std::string message = std::to_string(misfits.size()) +
                          (misfits.size() == 1 ? " glyph does" : " glyphs do") +
                          " not fit (--crop cuts them to fit):";
    for (std::size_t k = 0; k < listed; ++k) message += "\n  " + misfits[k];
    if (unlisted > 0) message += "\n  and " + std::to_string(unlisted) + " more";
    throw Exception(message);
  }
  for (std::size_t k = 0; k < listed; ++k) result.warnings.push_back("cropped " + misfits[k]);
  if (unlisted > 0)
    result.warnings.push_back("cropped " + Count(static_cast<long long>(unlisted), "more glyph", "more glyphs"));

  if (!missing.empty()) {
    result.warnings.push_back(Count(static_cast<long long>(missing.size()), "code") + " of " +
                              codes.Text() + " " + (missing.size() == 1 ? "has" : "have") +
                              " no glyph and stay blank, of width 0: " + Named(missing));
  }
  const long long unused = std::count(used.begin(), used.end(), false);
  if (unused > 0) {
    result.warnings.push_back("skipped " + Count(unused, "glyph") + " without a code in " +
                              codes.Text());
  }
  return result;
}
