#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "FontFile.h"

struct FontProperties;

// The font as text, one character after another, each pixel a '#' (lit) or '.' (dark):
// what show prints and from-text reads. The text is
//
//   MaxCharWidth W CharHeight H
//   <the font's properties known, as "KEY value" lines of FontProperties.h>
//   <blank line>
//   char INDEX U+CODE offset OFFSET width WIDTH   for each character given; without
//                                                 U+CODE for a character of no code
//   <its shown rows: min(H, 16) lines of min(WIDTH, 16) pixels; none for width 0>
//   <blank line>

// The most of a text that from-text reads: the text of a whole font is about 80 KiB.
constexpr std::size_t MaxTextSize = std::size_t{16} << 20;

// The first lines: the font's MaxCharWidth and CharHeight, its properties, a blank line.
std::string TextHeader(const FontFile::Font& font, const FontProperties& properties);

// Character index (0..240) of font, whose code is code (-1: none): its line, its rows
// as the editor shows them, a blank line.
std::string TextOfChar(const FontFile::Font& font, int index, int code);

// Character index of font for reviewing changes (show --review), the same whatever the
// font file's layout: "char U+CODE" (or "char INDEX (no code)"), three blank lines,
// "width WIDTH", its rows as TextOfChar gives them and a blank line. The three lines
// keep a change in the width or the first rows inside a diff hunk headed by the
// character's own line (git's context is three lines). Not read back by from-text.
std::string ReviewTextOfChar(const FontFile::Font& font, int index, int code);

struct TextReadOptions {
  bool force = false;  // allow sizes up to 65535, and W and H of 0
};

// A problem on a line of a text; the caller names the file.
struct TextError {
  int line;  // from 1
  std::string problem;
};

// The font that text holds: every character 0 to 240 once, in any order, blank lines
// between characters, words separated by spaces or tabs, lines ending in LF or CR LF, a
// byte-order mark at the start skipped. Without options.force, MaxCharWidth and
// CharHeight must be 1 to 16 and widths at most MaxCharWidth. The bitmaps are laid out
// anew (the OFFSETs, which must be numbers to 65535, are not used); pixels the text
// does not hold are dark. The code on a char line is optional; when given it must be
// the one the header's codes (or the default run from 32) give the character. The
// property lines after the first line are stored in *properties (when not null).
// Throws TextError.
FontFile::Font ParseText(std::string_view text, const TextReadOptions& options,
                         FontProperties* properties = nullptr);
