#pragma once

#include <algorithm>

#include "FontFile.h"
#include "FontFormat.h"

// What drawing a font needs of it, wherever the font is kept: the open file for the
// editor, a font in memory for the tool. Cells are numbered 0..241; cell 241 is the
// sheet's copy of character 240.
class FontSource {
 public:
  virtual ~FontSource() = default;

  virtual int MaxCharWidth() const = 0;
  virtual int CharHeight() const = 0;
  // The width of cell (0..241).
  virtual int Width(int cell) const = 0;
  // The 16 row words of cell (0..241) as the font holds them. May throw what reading
  // the font's store throws.
  virtual FontFormat::CharRows Rows(int cell) const = 0;
};

// A font in memory as a FontSource; cell 241 is character 240. Keeps a reference: font
// must outlive it.
class FontInMemory : public FontSource {
 public:
  explicit FontInMemory(const FontFile::Font& font) : font_(font) {}

  int MaxCharWidth() const override { return font_.maxCharWidth; }
  int CharHeight() const override { return font_.charHeight; }
  int Width(int cell) const override { return font_.widths[Character(cell)]; }
  FontFormat::CharRows Rows(int cell) const override { return font_.rows[Character(cell)]; }

 private:
  static int Character(int cell) { return std::clamp(cell, 0, FontFormat::CharCount - 1); }
  const FontFile::Font& font_;
};
