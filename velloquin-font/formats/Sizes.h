#pragma once

#include <optional>
#include <string>

#include "FontFile.h"

// How large a MaxCharWidth, CharHeight or width an import or a command accepts: what a
// usual font has (16, a character's columns and rows) unless forced, then whatever the
// file's 16-bit fields hold.
constexpr int SizeLimit(bool force) { return force ? FontFile::ForcedLimit : FontFile::UsualLimit; }

// What ends a message refusing a size over SizeLimit(force): that --force lifts the
// limit (" (--force allows up to 65535)"), or "" when it was given.
inline std::string ForceHint(bool force) {
  return force ? "" : " (--force allows up to " + std::to_string(FontFile::ForcedLimit) + ")";
}

// The sizes an import is asked for: a MaxCharWidth and a CharHeight (absent when not
// asked for), and the largest either may be, SizeLimit(force).
struct SizeOptions {
  int limit = FontFile::UsualLimit;
  std::optional<int> maxCharWidth;
  std::optional<int> charHeight;
};
