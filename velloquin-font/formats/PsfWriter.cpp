/*
 * Writes a bitmap font as a PSF 1 or PSF 2 console font with 256 glyph positions and a table of
 * the codes each glyph stands for. WritePsf first checks the cell size and marks the characters
 * that have both a width and a code. TableCodes then gathers the codes of each marked character,
 * and Positions uses those lists to choose where each glyph goes. The bytes follow as header,
 * bitmaps and table, the last two walking the same position list so that they stay in step. Input
 * that cannot be written throws, while dropped shared codes become warnings in the result.
 */
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "Exception.h"
#include "Glyph.h"
#include "Messages.h"
#include "Psf.h"
#include "PsfFormat.h"

using namespace FontFormat;
using namespace PsfFormat;

namespace {

constexpr int GlyphCount = 256;   // the console (fbcon) takes 256 or 512 glyphs only
constexpr int ConsoleBlank = 32;  // the position the console clears the screen with
constexpr int LargestUcs2Code = Psf1SequenceStart - 1;  // the two above mark PSF 1's table

// Least significant byte first, whatever the machine's own byte order: 256 becomes 00 01 00 00.
void PutU32(std::string& out, std::uint32_t value) {
  for (int k = 0; k < 4; ++k) out += static_cast<char>((value >> (8 * k)) & 0xFF);
}

// Encodes without checking, so surrogates must have been refused before: WritePsf does it for own
// codes and TableCodes for shared ones. U+00E9 takes the second branch: 0xC0 | 3 and 0x80 | 0x29
// give C3 A9.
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

// Names a character in messages; a negative code means it has none, and the part in parentheses is
// left out.
std::string Character(int i, int code) {
  return "character " + std::to_string(i) +
         (code >= 0 ? " (U+" + Hex(static_cast<unsigned>(code), 4) + ")" : "");
}

// The codes of each character written, as its glyph's entry in the table: its code,
// then its shared codes but those that cannot stand there (warned of).
std::vector<std::vector<int>> TableCodes(const CharCodes& codes, const std::vector<bool>& coded,
                                         const PsfExportOptions& options,
                                         std::vector<std::string>& warnings) {
  // Indexed by character, not by font position; a character that is not coded keeps an empty list.
  // The own code goes in first, so Positions tries it before the shared ones.
  std::vector<std::vector<int>> tableOf(CharCount);
  for (int i = 0; i < CharCount; ++i)
    if (coded[i]) tableOf[i].push_back(codes.Code(i));
  std::vector<int> clashing, orphans, tooLarge;
  for (const auto& [code, shared] : options.sharedCodes.byCode) {
    const int i = codes.Index(code);
    if (i < 0) {
      orphans.push_back(code);
      continue;
    }
    for (const int other : shared) {
      // This comes before the other tests, so a surrogate stops the export even where the code
      // would have been left out anyway.
      if (other >= 0xD800 && other <= 0xDFFF) {
        throw Exception(Character(i, code) + " has a surrogate among its shared codes (U+" +
                        Hex(static_cast<unsigned>(other), 4) +
                        "), which is no character: a console font's table holds characters only");
      }
      // A code that is some character's own stays with that character, even if that one is not
      // written for lack of a width. Otherwise two glyphs could claim one code.
      if (codes.Index(other) >= 0) {
        clashing.push_back(other);
      } else if (options.psf1 && other > LargestUcs2Code) {
        tooLarge.push_back(other);
      } else if (coded[i]) {
        // Shared codes of a character that is not written fall through here without a warning, as
        // there is no glyph for them to lead to.
        tableOf[i].push_back(other);
      }
    }
  }
  // Keeps a warning short: of seven codes it names five and adds "and 2 more".
  const auto named = [](const std::vector<int>& list) {
    std::string text;
    for (std::size_t k = 0; k < list.size() && k < 5; ++k)
      text += (k ? ", " : "") + ("U+" + Hex(static_cast<unsigned>(list[k]), 4));
    if (list.size() > 5) text += " and " + std::to_string(list.size() - 5) + " more";
    return text;
  };
  if (!orphans.empty()) {
    warnings.push_back("left out the shared codes of " +
                       Count(static_cast<long long>(orphans.size()), "code") +
                       " that no character has in " + codes.Brief() + ": " + named(orphans));
  }
  if (!clashing.empty()) {
    warnings.push_back("left out " + Count(static_cast<long long>(clashing.size()), "shared code") +
                       " that other characters have as their own: " + named(clashing));
  }
  if (!tooLarge.empty()) {
    warnings.push_back("left out " + Count(static_cast<long long>(tooLarge.size()), "shared code") +
                       " above U+FFFD, which PSF 1's table cannot hold: " + named(tooLarge));
  }
  // PSF 2 holds any code, but the Linux console keeps 16 bits of each (setfont hands it
  // U+1F600 as U+F600), so such a code there stands for another character.
  std::vector<int> beyondConsole;
  // These codes stay in the table and are only warned of. With PSF 1 the list is empty, since
  // larger codes were refused or left out earlier.
  for (const std::vector<int>& entry : tableOf)
    for (const int code : entry)
      if (code > 0xFFFF) beyondConsole.push_back(code);
  if (!beyondConsole.empty()) {
    // The entries were gathered in character order; sorting makes the few codes named the lowest
    // ones.
    std::sort(beyondConsole.begin(), beyondConsole.end());
    warnings.push_back(Count(static_cast<long long>(beyondConsole.size()), "code") +
                       " above U+FFFF, which the Linux console takes as their last 16 bits "
                       "(setfont loads U+1F600 as U+F600): " +
                       named(beyondConsole));
  }
  return tableOf;
}

// The character at each of the font's positions (-1 for a blank glyph), as
// WritePsf lays them out.
std::vector<int> Positions(const FontFile::Font& font, const CharCodes& codes,
                           const std::vector<bool>& coded,
                           const std::vector<std::vector<int>>& tableOf) {
  std::vector<int> characterAt(GlyphCount, -1);
  std::vector<int> unplaced;
  for (int i = 0; i < codes.Count(); ++i) {
    if (!coded[i]) continue;
    const Glyph glyph = VisibleGlyph(font, i);
    // The console clears with position 32, so a glyph with lit pixels there would fill the empty
    // screen. Only a blank glyph may claim it; another character coded 32 tries its next code.
    const bool blank = std::all_of(glyph.RowWords().begin(), glyph.RowWords().end(),
                                   [](std::uint16_t row) { return row == 0; });
    // The codes are distinct, so no two characters ask for one position.
    const auto own = std::find_if(tableOf[i].begin(), tableOf[i].end(), [&](int code) {
      return code < GlyphCount && (code != ConsoleBlank || blank);
    });
    // Takes the first code in the entry that is a usable position. A character with the code
    // U+2500 and the shared code U+00C4 lands at 196, where text that skips the table still finds
    // it.
    if (own != tableOf[i].end()) {
      characterAt[*own] = i;
    } else {
      // Held back until the loop ends, so that a character without a position of its own cannot
      // take one that a later character's code asks for.
      unplaced.push_back(i);
    }
  }
  int free = 0;
  for (const int i : unplaced) {
    while (characterAt[free] >= 0 || free == ConsoleBlank) ++free;
    characterAt[free] = i;
  }
  return characterAt;
}

}  // namespace

// Returns the whole file as bytes with its warnings, and throws before any byte is laid out if a
// character or the cell does not fit the format.
PsfExport WritePsf(const FontFile::Font& font, const PsfExportOptions& options) {
  const CharCodes& codes = options.codes;
  for (const auto& [what, value] :
       {std::pair{"MaxCharWidth", font.maxCharWidth}, std::pair{"CharHeight", font.charHeight}}) {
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
  // PSF 1 stores no width, so a narrower font still gets 8 columns, those on the right left blank.
  const int cellWidth = options.psf1 ? Psf1Width : font.maxCharWidth;
  const int height = font.charHeight;

  // The characters written with a code, and their shown pixels that the cell cannot hold.
  std::vector<bool> coded(CharCount, false);
  // Gathered over the whole loop rather than thrown at the first, so that one message can name
  // several characters.
  std::vector<std::string> wide;
  for (int i = 0; i < codes.Count(); ++i) {
    if (font.widths[i] <= 0) continue;  // Glyph.h: a width of 0 or less shows nothing
    const Glyph glyph = VisibleGlyph(font, i);
    // The leftmost pixel is the highest bit, so for a cell of 8 columns this mask is 0x00FF.
    const std::uint16_t outside = static_cast<std::uint16_t>(~VisibleColumns(cellWidth));
    for (const std::uint16_t row : glyph.RowWords()) {
      if (row & outside) {
        wide.push_back(Character(i, codes.Code(i)));
        break;
      }
    }
    const int code = codes.Code(i);
    if (code >= 0xD800 && code <= 0xDFFF) {
      throw Exception(Character(i, code) +
                      " has a surrogate code, which is no character: a "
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
    throw Exception(
        "no character has both a width above 0 and a code: a console font needs at least one "
        "glyph");

  PsfExport result;
  const std::vector<std::vector<int>> tableOf = TableCodes(codes, coded, options, result.warnings);
  const std::vector<int> characterAt = Positions(font, codes, coded, tableOf);

  // Rows are padded to whole bytes: a width of 8 takes one byte, 9 takes two.
  const int rowBytes = (cellWidth + 7) / 8;
  std::string& out = result.bytes;
  if (options.psf1) {
    out += Psf1Magic;
    // The second byte is the size of a glyph in bytes, which equals the height because a PSF 1 row
    // is one byte.
    out += {static_cast<char>(Psf1ModeHasTable), static_cast<char>(height)};
  } else {
    out += Psf2Magic;
    // The order of the fields is the format's. The glyph size must match what the bitmap loop
    // writes: a 9 x 14 cell has 2 * 14 = 28 bytes.
    for (const std::uint32_t field :
         {Psf2Version, static_cast<std::uint32_t>(Psf2HeaderSize), Psf2HasTable,
          static_cast<std::uint32_t>(GlyphCount), static_cast<std::uint32_t>(rowBytes * height),
          static_cast<std::uint32_t>(height), static_cast<std::uint32_t>(cellWidth)})
      PutU32(out, field);
  }
  // A position without a character still gets a full blank bitmap, since readers find a glyph by
  // multiplying its position by the glyph size.
  for (const int i : characterAt) {
    const Glyph glyph = i >= 0 ? VisibleGlyph(font, i) : Glyph(0, 0, {});
    for (int r = 0; r < height; ++r) {
      const std::uint16_t row = r < RowCount ? glyph.RowWords()[r] : 0;
      // The high byte holds the eight left columns. For a cell of up to 8 columns the low byte has
      // no lit pixels, as WritePsf has refused such glyphs.
      out += static_cast<char>(row >> 8);
      if (rowBytes == 2) out += static_cast<char>(row & 0xFF);
    }
  }
  // An entry belongs to a glyph by its order alone, so a blank position writes its end mark too;
  // without it the later entries would shift to the wrong glyphs.
  for (const int i : characterAt) {
    for (const int code : i >= 0 ? tableOf[i] : std::vector<int>{}) {
      if (options.psf1) {
        // Low byte first: U+2500 becomes 00 25. Two bytes are enough because codes above U+FFFD
        // never get this far with PSF 1.
        out += {static_cast<char>(code & 0xFF), static_cast<char>(code >> 8)};
      } else {
        PutUtf8(out, code);
      }
    }
    if (options.psf1) {
      out += {static_cast<char>(Psf1TableEnd & 0xFF), static_cast<char>(Psf1TableEnd >> 8)};
    } else {
      out += static_cast<char>(Psf2TableEnd);
    }
  }
  return result;
}
