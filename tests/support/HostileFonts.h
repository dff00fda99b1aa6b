#pragma once

#include <ostream>
#include <vector>

#include "Bytes.h"

// Font files from outside with extreme values in their fields.
struct HostileFont {
  const char* name;
  Bytes font;
  bool starts;  // false: the sheet exceeds the raster limit and the editor refuses it
};

inline void PrintTo(const HostileFont& c, std::ostream* out) { *out << c.name; }

std::vector<HostileFont> HostileFonts();
