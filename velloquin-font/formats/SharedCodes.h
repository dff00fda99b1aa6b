#pragma once

#include <map>
#include <string>
#include <vector>

// The other codes of characters' glyphs. A console font's table may give one glyph
// several codes (U+0041 and U+0391 in Terminus), and the code map (CharCodes.h) has one
// code a character: the others are kept here, each character named by its code in the
// code map, and to-psf writes them all into the table. The properties file holds them as
//
//   shared-codes 0x41=0x391,0x410;0x42=0x392
//
// Each code stands at most once, as a character's code or as a shared one.
struct SharedCodes {
  // A character's code -> the other codes of its glyph, in the order given.
  std::map<int, std::vector<int>> byCode;

  bool Empty() const { return byCode.empty(); }
  // How many shared codes there are (the keys not counted).
  std::size_t Count() const;
  // As the properties file holds it: groups "CODE=LIST" separated by ';', LIST as
  // --codes takes it, codes in hexadecimal, runs of codes as ranges.
  std::string Text() const;
  bool operator==(const SharedCodes&) const = default;
};

// The most shared codes that from-psf keeps (the rest are left out with a warning), so
// that the properties file stays small: Text() of them is at most a few dozen KB.
inline constexpr std::size_t MaxSharedCodes = 4096;

// The shared codes text holds (SharedCodes::Text's form; spaces are not allowed, the
// properties file drops them). Throws ValueError for an empty group or list, a
// malformed number, a code above 0x10FFFF, a code given twice or more than
// MaxSharedCodes codes.
SharedCodes ParseSharedCodes(const std::string& text);
