#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CharCodes.h"
#include "FontFile.h"
#include "Sizes.h"

// Outline fonts (TrueType, OpenType, collections: whatever FreeType reads) rendered by
// FreeType's monochrome rasterizer into a font of 241 characters. A reader only: there
// is no writer.

// The most bytes a font file may have: Debian's largest collections have 30 MB.
constexpr std::size_t MaxTrueTypeSize = std::size_t{64} << 20;
// The most memory FreeType may take for one import, besides the font's bytes.
constexpr std::size_t MaxFreeTypeMemory = std::size_t{64} << 20;
// The largest pixel size: eight times a character's 16 rows, past which a glyph can only
// be cropped to a corner.
constexpr int MaxPixelSize = 128;
// The most pixels a glyph may have across, either way: eight times the largest em.
constexpr int MaxGlyphPixels = 8 * MaxPixelSize;

// What is wrong with the bytes or the face, for a message; the caller names the file.
struct TrueTypeError {
  std::string problem;
};

struct TrueTypeImportOptions {
  int pixelSize = 16;  // the em in pixels, 1 .. MaxPixelSize (72 dpi, points = pixels)
  // Character i takes code codes->Code(i); absent: the face's own codes (CharCodes::OfGlyphs).
  std::optional<CharCodes> codes;
  // MaxCharWidth and CharHeight when given (else chosen from the glyphs), and their limit.
  SizeOptions sizes;
  bool crop = false;   // cut glyphs that do not fit instead of refusing them
  bool shift = false;  // move ink left of the origin right, widen to the ink
};

struct TrueTypeImport {
  FontFile::Font font;
  CharCodes codes = CharCodes::Run(DefaultFirstCode);  // the codes taken
  int ascent = 0;                                      // the rows above the baseline
  std::optional<std::string> family;  // the face's family name, when printable UTF-8
  std::string weight;  // "Bold" for a bold face, else "Medium", as BDF's readers read it
  std::string slant;   // "I" for an italic or oblique face, else "R"
  std::vector<std::string> warnings;  // what was left out, for the user
};

// Renders the first face of the font file bytes at options.pixelSize pixels to the em.
// - Character i is the glyph that the face's Unicode character map gives code
//   codes.Code(i), loaded with the font's hinting and rendered by FreeType's
//   monochrome rasterizer (an embedded bitmap of the size when it is monochrome);
//   a code without a glyph leaves its character blank with width 0, and a warning
//   names the first few.
// - A character's width is its glyph's advance, rounded to whole pixels. With shift, a
//   glyph whose lit pixels start left of its origin moves right by that much, and a
//   glyph whose lit pixels reach past its width is widened to them, up to MaxCharWidth.
// - Row 0 is the top of the highest lit pixel of the glyphs taken: the ascent is the
//   rows above the baseline that they reach, the descent the rows below it (the face's
//   ascender and descender at the size when no glyph has a lit pixel).
// - MaxCharWidth defaults to the widest advance taken, CharHeight to the ascent plus
//   the descent, each at least 1 and at most sizes.limit.
// - A glyph does not fit when its advance is above MaxCharWidth or it has a lit pixel
//   outside columns 0 .. min(width, 16) - 1 and rows 0 .. min(CharHeight, 16) - 1; with
//   crop its width is cut to MaxCharWidth and such pixels are dropped.
// Throws TrueTypeError when FreeType cannot read the bytes as a font, the face has no
// Unicode character map, cannot be set to the size, has no glyph for any of the codes,
// a glyph cannot be loaded or rendered or is more than MaxGlyphPixels across, or
// FreeType would need more than MaxFreeTypeMemory. Throws Exception, without crop, when
// glyphs do not fit: the message has a line for each of the first 20, then names the
// options that make every glyph fit at the size asked (--shift, a larger --max-width or
// --height) when some do, then the largest smaller size at which every glyph fits as
// asked. With crop, warnings name the glyphs cut. The memory is bounded by the bytes
// and MaxFreeTypeMemory, the work by the glyphs' size.
TrueTypeImport ImportTrueType(std::string_view bytes, const TrueTypeImportOptions& options);

// Makes FreeType's allocations fail past limit bytes (MaxFreeTypeMemory when 0), as
// when a font asks for more. For tests.
void SetFreeTypeMemoryLimitForTests(std::size_t limit);
