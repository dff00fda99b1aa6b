#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "Bytes.h"

struct NamedFont {
  std::string name;  // letters, digits and '_' only: it names a test
  Bytes bytes;
};

inline void PrintTo(const NamedFont& font, std::ostream* out) { *out << font.name; }

// Every font file the readers are checked on: the font fuzz corpus, the hostile fonts
// and bitmaps at the far end of the offsets' range, whole and cut short by the file's end.
std::vector<NamedFont> TestFonts();
