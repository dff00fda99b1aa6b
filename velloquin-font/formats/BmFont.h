#pragma once

#include <optional>
#include <string>
#include <vector>

#include "CharCodes.h"
#include "FontFile.h"
#include "SharedCodes.h"

// A font as an AngelCode BMFont: a description (.fnt) and the PNG pages it names, laid
// out as game engines and WebGL libraries draw them. The pen stands at the top of the
// line, y down: a glyph's image goes at pen + (xoffset, yoffset) and the pen moves on
// by xadvance; lineHeight is CharHeight and base the ascent.

// The three forms of the description.
enum class BmFontForm {
  Text,    // "info ..." lines of key=value fields
  Xml,     // a <font> document
  Binary,  // "BMF" version 3 blocks
};

struct BmFontOptions {
  BmFontForm form = BmFontForm::Text;
  CharCodes codes = CharCodes::Run(DefaultFirstCode);  // character i has code Code(i)
  SharedCodes sharedCodes;    // more codes of characters, drawn with the same glyph
  std::optional<int> ascent;  // rows above the baseline; none: CharHeight
  std::string face;           // the font's name in info; characters the forms cannot
                              // quote (", =, control characters) are written as _
  // The pages' names are pageStem + "_0.png", ...: files beside the description, named
  // relative to it. It must not hold '/', '"', '=' or control characters.
  std::string pageStem = "font";
};

// A file of a BMFont: its name (a page's, relative to the description) and its bytes.
struct BmFontFile {
  std::string name;
  std::string bytes;
};

struct BmFontExport {
  std::string description;        // the .fnt's bytes
  std::vector<BmFontFile> pages;  // in the order of their ids, from 0
};

// The font's BMFont. Every character that has a code is a char, blank and width-0 ones
// too, one for each of its codes (its own, then its shared ones that no character
// has), in the order of the codes; a glyph is the box of the lit pixels of what the
// editor shows (Glyph), xoffset its left column and yoffset its top row from the top of
// the character, xadvance the width; a blank one is 0 x 0 at (0, 0). The glyphs lie on
// one page (each box once, 1 pixel apart, at most 256 pixels wide), white with alpha
// 255 where lit, transparent elsewhere; scaleW and scaleH are the page's size. No
// kerning. Throws Exception for a page stem the description cannot name and for
// numbers the form cannot hold (the binary form: a width or CharHeight above 32767).
BmFontExport WriteBmFont(const FontFile::Font& font, const BmFontOptions& options);
