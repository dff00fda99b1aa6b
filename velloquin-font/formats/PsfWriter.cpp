#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "Exception.h"
#include "Glyph.h"
#include "Messages.h"
#include "Psf.h"

using namespace FontFormat;

namespace {

constexpr int Psf1Glyphs = 256;
constexpr int Psf1Width = 8;
constexpr int LargestUcs2Code = 0xFFFD;  // 0xFFFE and 0xFFFF mark PSF 1's table

void PutU32(std::string& out, std::uint32_t value) {
  for (int k = 0; k < 4; ++k) out += static_cast<char>((value >> (8 * k)) & 0xFF);
}

void PutUtf8(std::string& out, int code) {
  const auto put = [&](int value) { out += static_cast<char>(value); };
  if (code < 0x80) {
    put(code);
  } else if (code < 0x800) {
    put(0xC0 | code >> 6), put(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    put(0xE0 | code >> 12), put(0x80 | (code >> 6 & 0x3F)), put(0x80 | (code & 0x3F));
  } else {
    put(0xF0 | code >> 18), put(0x80 | (code >> 12 & 0x3F)), put(0x80 | (code >> 6 & 0x3F)),
        put(0x80 | (code & 0x3F));
  }
}

std::string Character(int i, int code) {
  return "character " + std::to_string(i) +
         (code >= 0 ? " (U+" + Hex(static_cast<unsigned>(code), 4) + ")" : "");
}

}  // namespace

std::string WritePsf(const FontFile::Font& font, const PsfExportOptions& options) {
  const CharCodes& codes = options.codes;
  for (const auto& [what, value] : {std::pair{"MaxCharWidth", font.maxCharWidth},
                                    std::pair{"CharHeight", font.charHeight}}) {
    if (value < 1 || value > ColumnCount) {
      throw Exception(std::string(what) + " " + std::to_string(value) +
                      " is outside 1..16: a console font's cell holds what the editor shows of "
                      "a character, at most 16 x 16 pixels");
    }
  }
  if (options.psf1 && font.maxCharWidth > Psf1Width) {
    throw Exception("MaxCharWidth " + std::to_string(font.maxCharWidth) +
                    " is above 8, the width of every PSF 1 glyph: leave out --psf1 for PSF 2");
  }
  const int cellWidth = options.psf1 ? Psf1Width : font.maxCharWidth;
  const int height = font.charHeight;

  // The characters written with a code, and their shown pixels that the cell cannot hold.
  std::vector<bool> coded(CharCount, false);
  std::vector<std::string> wide;
  for (int i = 0; i < codes.Count(); ++i) {
    if (font.widths[i] <= 0) continue;  // Glyph.h: a width of 0 or less shows nothing
    const Glyph glyph = ShownGlyph(font, i);
    const std::uint16_t outside = static_cast<std::uint16_t>(~ShownColumns(cellWidth));
    for (const std::uint16_t row : glyph.RowWords()) {
      if (row & outside) {
        wide.push_back(Character(i, codes.Code(i)));
        break;
      }
    }
    const int code = codes.Code(i);
    if (code >= 0xD800 && code <= 0xDFFF) {
      throw Exception(Character(i, code) + " has a surrogate code, which is no character: a "
                      "console font's table holds characters only; give --codes without it");
    }
    if (options.psf1 && code > LargestUcs2Code) {
      throw Exception(Character(i, code) + " has a code above U+" + Hex(LargestUcs2Code, 4) +
                      ", which PSF 1's table cannot hold: leave out --psf1 for PSF 2, or give "
                      "--codes without it");
    }
    coded[i] = true;
  }
  if (!wide.empty()) {
    std::string list;
    for (std::size_t k = 0; k < wide.size() && k < 5; ++k) list += (k ? ", " : "") + wide[k];
    if (wide.size() > 5) list += " and " + std::to_string(wide.size() - 5) + " more";
    throw Exception(Count(static_cast<long long>(wide.size()), "character has", "characters have") +
                    " lit pixels right of the cell of " + std::to_string(cellWidth) +
                    " columns, being wider than MaxCharWidth: " + list);
  }
  if (std::find(coded.begin(), coded.end(), true) == coded.end())
    throw Exception("no character has both a width above 0 and a code: a console font needs at least one glyph");

  const int glyphCount = options.psf1 ? Psf1Glyphs : codes.Count();
  const int rowBytes = (cellWidth + 7) / 8;
  std::string out;
  if (options.psf1) {
    out += {0x36, 0x04, 0x02 /* has a Unicode table */, static_cast<char>(height)};
  } else {
    out += "\x72\xB5\x4A\x86";
    for (const std::uint32_t field :
         {0u, 32u, 1u /* has a Unicode table */, static_cast<std::uint32_t>(glyphCount),
          static_cast<std::uint32_t>(rowBytes * height), static_cast<std::uint32_t>(height),
          static_cast<std::uint32_t>(cellWidth)})
      PutU32(out, field);
  }
  for (int i = 0; i < glyphCount; ++i) {
    const Glyph glyph = i < CharCount && coded[i] ? ShownGlyph(font, i) : Glyph(0, 0, {});
    for (int r = 0; r < height; ++r) {
      const std::uint16_t row = r < RowCount ? glyph.RowWords()[r] : 0;
      out += static_cast<char>(row >> 8);
      if (rowBytes == 2) out += static_cast<char>(row & 0xFF);
    }
  }
  for (int i = 0; i < glyphCount; ++i) {
    const bool written = i < CharCount && coded[i];
    if (options.psf1) {
      if (written) out += {static_cast<char>(codes.Code(i) & 0xFF), static_cast<char>(codes.Code(i) >> 8)};
      out += "\xFF\xFF";
    } else {
      if (written) PutUtf8(out, codes.Code(i));
      out += '\xFF';
    }
  }
  return out;
}
