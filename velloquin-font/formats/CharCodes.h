#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "FontFile.h"
#include "FontFormat.h"
#include "Values.h"

// Which code point (BDF encoding) each of a font's 241 characters stands for: a run from
// a first code (--first-code C), or a list of codes (--codes LIST). Every command that
// maps characters to codes takes them from CodesOption (CommandOptions.h).
class CharCodes {
 public:
  // Character i is code first + i; first + 240 must be at most 0x10FFFF.
  static CharCodes Run(int first);

  // Character i is the i-th code of list: single codes and ranges separated by commas,
  // each number decimal or hexadecimal ("0x20-0x7E,0xA0-0x17F,8226"). Codes are 0 to
  // 0x10FFFF, each at most once, at most 241 of them; characters past the list have no
  // code. Throws ValueError naming what is wrong, and the list as source names it
  // ("--codes" for the option, "codes" for a properties file's key).
  static CharCodes List(const std::string& list, const std::string& source = "--codes");

  // The code map of a font brought in without --first-code or --codes (from-bdf,
  // from-psf, from-hex), from the codes its glyphs have, (code, glyph) pairs: the codes from
  // U+0020 upward in order, one a glyph (the glyph's lowest; its others are left out),
  // at most 241. A run when they are 241 codes in a row; Run(DefaultFirstCode) when no
  // code is U+0020 or above. Codes above 0x10FFFF and negative ones are passed over.
  static CharCodes OfGlyphs(std::vector<std::pair<int, int>> codes);

  // The code of character index (0..240), or -1 when it has none.
  int Code(int index) const { return codes_[index]; }
  // The character whose code is code, or -1 when there is none.
  int Index(int code) const;
  // How many characters have a code: 241 for a run, the length of a list.
  int Count() const { return count_; }
  // Whether the codes are a run from a first code (Run), not a list.
  bool IsRun() const { return isRun_; }
  // The codes as a message names them: "32..272" for a run, the list's ranges in
  // hexadecimal ("0x20-0x7E,0xA0-0x131") for a list.
  std::string Text() const;
  // Text() as a message quotes it: a long list cut as Excerpt cuts long text, after a
  // whole entry, and its count of codes given ("0x20-0x7E,0xA0-0xFF,... (241 codes)").
  std::string Brief() const;

 private:
  CharCodes() = default;
  void Add(int code);

  std::array<int, FontFormat::CharCount> codes_{};
  std::vector<std::pair<int, int>> byCode_;  // (code, character), sorted by code
  int count_ = 0;
  bool isRun_ = false;
};

// The code of character 0 when neither option is given: the bundled sample font's
// character i is code point i + 32.
inline constexpr int DefaultFirstCode = 32;
// The first of a font's own codes that an import takes: the space, as control codes
// have no glyphs to draw.
inline constexpr int OwnCodesStart = 0x20;
// The largest first code: the last character must still be a Unicode code point.
inline constexpr int MaxFirstCode = 0x10FFFF - (FontFormat::CharCount - 1);

// The character that argument names: a plain number (decimal or hexadecimal) is its
// index, 0 to 240; U+XXXX is the character whose code is XXXX in codes. what names the
// argument in messages. Throws ValueError for a malformed number and Exception when
// codes has no character of that code.
int CharacterOf(const std::string& argument, const CharCodes& codes, const std::string& what);

// The characters an argument names, first to last, as show and edit take them: an index
// ("65"), a range of indexes ("65-90", "0x41-0x5A") or of codes ("U+0041-U+005A"), or a
// code ("U+0041"), each code standing for its character in codes. Throws as CharacterOf
// does, and ValueError for a range that ends before it starts.
std::pair<int, int> CharacterRange(const std::string& argument, const CharCodes& codes);

// code as messages name it: "U+0041", at least four hexadecimal digits.
std::string CodeName(int code);

// The warning that the codes missing (of codes, in order) have no glyph in the font
// imported, so their characters stay blank: "2 codes of 32..272 have no glyph and stay
// blank, of width 0: U+0080, U+0081", codes named as Brief names them, the missing
// ones the first few.
std::string MissingGlyphsWarning(const std::vector<int>& missing, const CharCodes& codes);

// Warns that the characters of font past codes' list that have a width are left out of
// an output for want of a code; says nothing when there are none.
void WarnUncoded(const FontFile::Font& font, const CharCodes& codes);
