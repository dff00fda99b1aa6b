/*
 * Writes a font as the text of a C header: arrays of widths and pixels and, for three of the
 * layouts, functions that find a character by code and read one pixel. CHeader builds the rows16,
 * rows8 and pages layouts and hands gfx to GfxHeader, which writes structures for a graphics
 * library and no such functions. Parts are appended in the order the generated C needs, with
 * macros before arrays and arrays before the functions that read them. The packing in Packed and
 * the unpacking in the emitted pixel function must be changed together.
 */
#include "CHeader.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "Exception.h"
#include "Glyph.h"
#include "Messages.h"

using namespace FontFormat;

namespace {

// The keywords of C99; NameFromPath puts font_ before a name in this list and IsCIdentifier
// refuses it.
constexpr const char* Keywords[] = {
    "auto",     "break",  "case",   "char",     "const",     "continue", "default",  "do",
    "double",   "else",   "enum",   "extern",   "float",     "for",      "goto",     "if",
    "inline",   "int",    "long",   "register", "restrict",  "return",   "short",    "signed",
    "sizeof",   "static", "struct", "switch",   "typedef",   "union",    "unsigned", "void",
    "volatile", "while",  "_Bool",  "_Complex", "_Imaginary"};

bool IsKeyword(const std::string& name) {
  return std::find(std::begin(Keywords), std::end(Keywords), name) != std::end(Keywords);
}

// Spelled out as ranges because isalnum depends on the locale and is undefined for a negative
// char, as a byte of a UTF-8 name can be.
bool IsIdentifierChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// An empty name is refused too; all_of alone would accept it.
bool IsIdentifier(const std::string& name) {
  return !name.empty() && !(name[0] >= '0' && name[0] <= '9') &&
         std::all_of(name.begin(), name.end(), IsIdentifierChar);
}

// The font file's name without its extension as an identifier: other characters become
// '_', and a name that would start with a digit or '_' (reserved to the compiler) or be a
// keyword gets "font_" in front.
std::string NameFromPath(const std::string& path) {
  // A path of - has no file name and ends up as font. Otherwise my-font.bin gives my_font,
  // 9x15.bin gives font_9x15 and int.bin gives font_int.
  std::string name = path == "-" ? "" : std::filesystem::path(path).stem().string();
  for (char& c : name)
    if (!IsIdentifierChar(c)) c = '_';
  if (name.empty()) return "font";
  if (!IsIdentifier(name) || name[0] == '_' || IsKeyword(name)) name = "font_" + name;
  return name;
}

// The font's file name as it may stand in a block comment: escaped as messages escape
// it, and no "*/" or "/*" (a '*' becomes \x2A).
std::string CommentName(const std::string& path) {
  if (path == "-") return InputName(path);
  std::string name;
  // The stars are replaced after Shown has escaped the name, so the backslash added here is not
  // escaped again.
  for (char c : Shown(std::filesystem::path(path).filename().string()))
    name += c == '*' ? std::string("\\x2A") : std::string(1, c);
  return name;
}

// The bytes of character i in the rows8 or pages layout.
std::vector<unsigned> Packed(const Glyph& glyph, CHeaderLayout layout) {
  // A character without columns yields no bytes in either layout, so its offset equals the next
  // one's.
  std::vector<unsigned> bytes;
  if (layout == CHeaderLayout::Rows8) {
    for (int y = 0; y < glyph.Rows(); ++y)
      for (int x0 = 0; x0 < glyph.Columns(); x0 += 8) {
        // Ten columns take two bytes a row; column 9 is then 0x80 >> 1, which is 0x40 of the
        // second.
        unsigned byte = 0;
        for (int x = x0; x < std::min(x0 + 8, glyph.Columns()); ++x)
          if (glyph.Lit(x, y)) byte |= 0x80u >> (x - x0);
        bytes.push_back(byte);
      }
  } else {
    for (int y0 = 0; y0 < glyph.Rows(); y0 += 8)
      for (int x = 0; x < glyph.Columns(); ++x) {
        // Row 10 lies in the second page, y0 = 8, as bit 2, or 0x04. A last page of fewer than 8
        // rows leaves its high bits 0.
        unsigned byte = 0;
        for (int y = y0; y < std::min(y0 + 8, glyph.Rows()); ++y)
          if (glyph.Lit(x, y)) byte |= 1u << (y - y0);
        bytes.push_back(byte);
      }
  }
  return bytes;
}

std::string CodeComment(const CharCodes& codes, int i) {
  // A missing code is negative and is tested before the cast, which would turn it into a huge
  // number.
  const int code = codes.Code(i);
  return "/* " + std::to_string(i) + ": " +
         (code < 0 ? std::string("no code") : "U+" + Hex(static_cast<unsigned>(code), 4)) + " */";
}

std::string Guard(const std::string& n) {
  // Only opens the guard: CHeader and GfxHeader each close it with the last #endif they write.
  return "#ifndef " + n + "_FONT_H\n#define " + n + "_FONT_H\n\n#include <stdint.h>\n\n";
}

// The start of the rows16, rows8 and pages layouts: the guard, stdint.h, the storage
// macro and the byte read that every accessor goes through, so that arrays kept in
// program memory (PROGMEM on AVR) are read as they must be.
std::string Opening(const std::string& n) {
  // The order of the blocks matters: NAME_PROGMEM sets its macros first, and the plain defaults
  // follow for what is still undefined. Since each define is guarded, a macro set by the including
  // file wins over both.
  return Guard(n) + "/* " + n +
         "_STORAGE stands after the name of every array, where PROGMEM goes, and\n   " + n +
         "_READ_BYTE(address) reads a byte of them: " + n + "_index and " + n +
         "_pixel read the\n   arrays through it alone. Both are plain unless defined before "
         "this header is\n   included. For program memory, define " +
         n +
         "_PROGMEM first: the arrays become\n   PROGMEM and are read with pgm_read_byte "
         "(on AVR, a plain read of program\n   memory reads RAM). */\n" +
         "#ifdef " + n + "_PROGMEM\n#ifndef " + n + "_STORAGE\n#define " + n +
         "_STORAGE PROGMEM\n#endif\n#ifndef " + n + "_READ_BYTE\n#define " + n +
         "_READ_BYTE(address) pgm_read_byte(address)\n#endif\n#endif\n" + "#ifndef " + n +
         "_STORAGE\n#define " + n + "_STORAGE\n#endif\n" + "#ifndef " + n + "_READ_BYTE\n#define " +
         n + "_READ_BYTE(address) (*(const uint8_t *)(address))\n#endif\n\n";
}

// The helper that reads a value wider than a byte through NAME_READ_BYTE, in the byte
// order the compiler stored it in.
std::string WideRead(const std::string& n) {
  // Copying byte by byte works for data in program memory and needs no aligned address.
  return "/* size bytes from address into to, each through " + n + "_READ_BYTE. */\n" +
         "static inline void " + n +
         "_read(void *to, const void *address, unsigned size) {\n"
         "  unsigned k;\n"
         "  for (k = 0; k < size; ++k)\n"
         "    ((uint8_t *)to)[k] = " +
         n + "_READ_BYTE((const uint8_t *)address + k);\n}\n\n";
}

// The start of the gfx layout: the guard, stdint.h and the storage macro, PROGMEM where
// the including file knows PROGMEM: the GFX library reads a font with pgm_read_byte and
// pgm_read_word, from program memory.
std::string GfxOpening(const std::string& n) {
  return Guard(n) + "/* " + n +
         "_STORAGE stands after the name of every array: PROGMEM when PROGMEM is\n"
         "   defined, as the GFX library reads a font from program memory. Define it before\n"
         "   including this header to put the arrays elsewhere. */\n" +
         "#ifndef " + n + "_STORAGE\n#ifdef PROGMEM\n#define " + n +
         "_STORAGE PROGMEM\n#else\n#define " + n + "_STORAGE\n#endif\n#endif\n\n";
}

// The font's size as every layout states it, after the codes' lines, and a blank line.
std::string SizeDefines(const std::string& n, const FontFile::Font& font,
                        const std::optional<int>& ascent) {
  std::string h = "#define " + n + "_HEIGHT " + std::to_string(font.charHeight) + "\n";
  h += "#define " + n + "_MAX_WIDTH " + std::to_string(font.maxCharWidth) + "\n";
  // Left undefined when no ascent was given, so the including code can test for it with #ifdef.
  if (ascent)
    h +=
        "#define " + n + "_ASCENT " + std::to_string(*ascent) + "  /* rows above the baseline */\n";
  return h + "\n";
}

// NAME_codes, the characters ordered by code and NAME_index, a binary search over them.
std::string CodeSearch(const std::string& n, const CharCodes& codes) {
  // Character numbers sorted by code, while NAME_codes stays in character order. With codes 0x42,
  // 0x41, 0x43, by_code is 1, 0, 2.
  std::vector<int> byCode(codes.Count());
  for (int i = 0; i < codes.Count(); ++i) byCode[i] = i;
  std::sort(byCode.begin(), byCode.end(),
            [&](int a, int b) { return codes.Code(a) < codes.Code(b); });
  std::string h =
      "static const uint32_t " + n + "_codes[" + n + "_CODE_COUNT] " + n + "_STORAGE = {";
  for (int i = 0; i < codes.Count(); ++i)
    h += std::string(i % 8 == 0 ? "\n   " : "") + " 0x" + Hex(codes.Code(i), 4) + ",";
  h += "\n};\n\n";
  h += "/* The characters that have a code, in the order of their codes. */\n";
  h += "static const uint8_t " + n + "_by_code[" + n + "_CODE_COUNT] " + n + "_STORAGE = {";
  for (int i = 0; i < codes.Count(); ++i)
    h += std::string(i % 16 == 0 ? "\n   " : "") + " " + std::to_string(byCode[i]) + ",";
  h += "\n};\n\n";
  h += "/* The character of code, or -1 when the font has none. */\n";
  h += "static inline int " + n + "_index(uint32_t code) {\n";
  // The search keeps to the half-open range low .. high - 1 and ends when it is empty. With 241
  // codes it reads 8 of them at most.
  h += "  unsigned low = 0, high = " + n + "_CODE_COUNT;\n";
  h += "  while (low < high) {\n";
  h += "    const unsigned middle = low + (high - low) / 2u;\n";
  h += "    const unsigned i = " + n + "_READ_BYTE(&" + n + "_by_code[middle]);\n";
  h += "    uint32_t found;\n";
  h += "    " + n + "_read(&found, &" + n + "_codes[i], 4u);\n";
  h += "    if (found == code) return (int)i;\n";
  h += "    if (found < code)\n      low = middle + 1u;\n    else\n      high = middle;\n  }\n";
  h += "  return -1;\n}\n\n";
  return h;
}

std::string GfxHeader(const FontFile::Font& font, const CHeaderOptions& options,
                      const std::string& source) {
  const std::string& n = options.name;
  // Throws when character 0 has no code from 0 to 0xFF, so first and last are valid bounds for the
  // loop and array below.
  const auto [first, last] = GfxRun(options.codes);
  const int ascent = options.ascent.value_or(font.charHeight);
  // The library draws a glyph's row yOffset + k on the cursor's row + k, and the cursor
  // stands on the baseline row itself, the lowest row above the baseline: row
  // ascent - 1 of a character goes there, as the library's own converter puts it.
  const int baselineRow = ascent - 1;
  // Row 0 gets the yOffset -baselineRow: an ascent of 129 gives -128 and still fits, 130 would
  // give -129. An ascent of 0 makes baselineRow -1, and row 0 then has the yOffset 1.
  if (baselineRow > 128)
    throw Exception("the gfx layout cannot put the baseline " + std::to_string(ascent) +
                    " rows down: a glyph's yOffset is -128 to 127");
  std::string h;
  h += "/* Font " + source + ", written by velloquin-font to-c in the gfx layout.\n";
  h += "   " + n + "_font is a GFXfont of the GFX graphics library for the codes\n   " + n +
       "_FIRST_CODE to " + n +
       "_LAST_CODE. This header does not declare GFXglyph and\n"
       "   GFXfont: include the library's header (or declare them as it does) first.\n"
       "   Each glyph holds the lit pixels of a character as the editor shows it, the\n"
       "   box around them packed row after row, first pixel in bit 7; yOffset counts\n"
       "   from the cursor's row, which row " +
       std::to_string(baselineRow) +
       " of the character stands on as the\n   library's fonts do: the lowest of the " +
       Count(ascent, "row") + " above the baseline" +
       (options.ascent ? "" : "\n   (no ascent was given: the baseline is under the last row)") +
       ". */\n";
  h += GfxOpening(n);
  h += "#define " + n + "_FIRST_CODE " + std::to_string(first) + "\n";
  h += "#define " + n + "_LAST_CODE " + std::to_string(last) + "\n";
  h += SizeDefines(n, font, options.ascent);

  std::string bitmap, glyphs;
  std::size_t total = 0;
  // Runs over codes and not characters, because the library finds a glyph at index code - first.
  // Each code must add exactly one entry, or every later glyph shifts.
  for (int code = first; code <= last; ++code) {
    const int i = options.codes.Index(code);
    // A code the font lacks gets an empty entry, as the library's converter writes one:
    // no pixels and no advance.
    if (i < 0) {
      glyphs +=
          "  {" + std::to_string(total) + ", 0, 0, 0, 0, 0}, /* U+" + Hex(code, 4) + ": none */\n";
      continue;
    }
    const Glyph glyph = VisibleGlyph(font, i);
    const InkBox ink = InkOf(glyph);
    const std::vector<unsigned> bytes = PackedInk(glyph, ink);
    // With an ascent of 13 the baseline row is 12, and ink starting at row 3 gets -9. A blank
    // glyph has no top row to measure and takes 0.
    const int yOffset = ink.rows == 0 ? 0 : ink.top - baselineRow;
    glyphs += "  {" + std::to_string(total) + ", " + std::to_string(ink.columns) + ", " +
              std::to_string(ink.rows) + ", " + std::to_string(std::min(font.widths[i], 255)) +
              ", " + std::to_string(ink.left) + ", " + std::to_string(yOffset) + "}, " +
              CodeComment(options.codes, i) + "\n";
    bitmap += "  " + CodeComment(options.codes, i);
    for (unsigned byte : bytes) bitmap += " 0x" + Hex(byte, 2) + ",";
    bitmap += "\n";
    total += bytes.size();
  }
  // C has no empty arrays: a font without pixels to show still gets one byte.
  h += "static const uint8_t " + n + "_bitmap[" + std::to_string(std::max<std::size_t>(total, 1)) +
       "] " + n + "_STORAGE = {\n" + bitmap + (total == 0 ? "  0\n" : "") + "};\n\n";
  h += "/* bitmapOffset, width, height, xAdvance (above 255: 255), xOffset, yOffset */\n";
  h += "static const GFXglyph " + n + "_glyphs[" + std::to_string(last - first + 1) + "] " + n +
       "_STORAGE = {\n" + glyphs + "};\n\n";
  // The casts drop const, as the library's GFXfont points to data that is not const. The line
  // advance is a byte in it, hence the limit of 255.
  h += "static const GFXfont " + n + "_font " + n + "_STORAGE = {\n  (uint8_t *)" + n +
       "_bitmap, (GFXglyph *)" + n + "_glyphs, " + n + "_FIRST_CODE, " + n + "_LAST_CODE, " +
       std::to_string(std::min(font.charHeight, 255)) + "\n};\n\n#endif\n";
  return h;
}

}  // namespace

std::pair<int, int> GfxRun(const CharCodes& codes) {
  // The library reads first and last as bytes and compares them with an 8-bit character.
  constexpr int Largest = 0xFF;
  const int first = codes.Code(0);
  if (first < 0 || first > Largest)
    throw Exception("the gfx layout holds codes 0 to 0xFF: character 0 is U+" +
                    Hex(static_cast<unsigned>(first), 4));
  // Codes above 0xFF are skipped and not refused: a run from 32 takes 241 characters up to code
  // 272, and last becomes 255.
  int last = first;
  for (int i = 0; i < codes.Count(); ++i)
    if (codes.Code(i) <= Largest) last = std::max(last, codes.Code(i));
  return {first, last};
}

// options.name is pasted as it stands into every macro, array and function name, so it must
// already be an identifier that IsCIdentifier accepts.
std::string CHeader(const FontFile::Font& font, const CHeaderOptions& options) {
  const std::string& n = options.name;
  const CHeaderLayout layout = options.layout;
  const CharCodes& codes = options.codes;
  const std::string source = CommentName(options.path);
  if (layout == CHeaderLayout::Gfx) return GfxHeader(font, options, source);
  const std::string layoutName = layout == CHeaderLayout::Rows16  ? "rows16"
                                 : layout == CHeaderLayout::Rows8 ? "rows8"
                                                                  : "pages";
  // The rows shown depend on the font's height alone, so character 0 speaks for all.
  const int shownRows = VisibleGlyph(font, 0).Rows();
  std::string h;
  h += "/* Font " + source + ", written by velloquin-font to-c in the " + layoutName + " layout.\n";
  h += "   Character i (0 to 240) is " +
       std::string(codes.IsRun()
                       ? "code " + n + "_FIRST_CODE + i"
                       : "code " + n + "_codes[i] (the first " + n + "_CODE_COUNT characters)") +
       "; " + n + "_index(code) finds it.\n";
  h += "   " + n +
       "_widths[i] is its advance width (above 255: 255). Only what the editor\n"
       "   shows is here: columns 0 .. min(width, 16) - 1, rows 0 .. min(" +
       n + "_HEIGHT, 16) - 1.\n";
  if (layout == CHeaderLayout::Rows16)
    h += "   " + n +
         "_rows[i][y] is row y, bit 15 the leftmost column; rows past the height\n"
         "   and columns past the width are 0. */\n";
  else if (layout == CHeaderLayout::Rows8)
    h += "   Each row takes (w + 7) / 8 bytes, w = min(width, 16), its leftmost column in\n"
         "   bit 7 of its first byte; the rows of character i follow one another\n   from " +
         n + "_bitmap[" + n + "_offsets[i]]. */\n";
  else
    h += "   Each page of 8 rows takes one byte a column, w = min(width, 16) bytes, its top\n"
         "   row in bit 0; the pages of character i follow one another\n   from " +
         n + "_bitmap[" + n + "_offsets[i]]. */\n";
  h += Opening(n);
  h += "#define " + n + "_FIRST_CODE " + std::to_string(std::max(codes.Code(0), 0)) + "\n";
  h += SizeDefines(n, font, options.ascent);

  h += "static const uint8_t " + n + "_widths[241] " + n + "_STORAGE = {";
  // The limit makes the width fit uint8_t and does not affect the pixels, which stop after 16
  // columns: a width of 300 is stored as 255, and both show 16.
  for (int i = 0; i < CharCount; ++i)
    h += std::string(i % 16 == 0 ? "\n   " : "") + " " +
         std::to_string(std::min(font.widths[i], 255)) + ",";
  h += "\n};\n\n";

  if (layout == CHeaderLayout::Rows16) {
    h += "static const uint16_t " + n + "_rows[241][16] " + n + "_STORAGE = {\n";
    for (int i = 0; i < CharCount; ++i) {
      h += "  {";
      const Glyph glyph = VisibleGlyph(font, i);
      // All 16 rows are written for every character, so this layout needs no offsets, whatever the
      // font's height.
      for (int y = 0; y < RowCount; ++y) {
        const unsigned row = glyph.RowWords()[y];
        h += (y ? ", 0x" : "0x") + Hex(row, 4);
      }
      h += "}, " + CodeComment(codes, i) + "\n";
    }
    h += "};\n\n";
  } else {
    std::string bitmap;
    std::string offsets = "static const uint16_t " + n + "_offsets[241] " + n + "_STORAGE = {";
    // A character takes 32 bytes at most, in rows8 as 16 rows of 2 and in pages as 2 pages of 16,
    // so offsets stay under 241 x 32 = 7712 and fit uint16_t.
    std::size_t total = 0;
    for (int i = 0; i < CharCount; ++i) {
      offsets += std::string(i % 12 == 0 ? "\n   " : "") + " " + std::to_string(total) + ",";
      const std::vector<unsigned> bytes = Packed(VisibleGlyph(font, i), layout);
      bitmap += "  " + CodeComment(codes, i);
      for (unsigned byte : bytes) bitmap += " 0x" + Hex(byte, 2) + ",";
      bitmap += "\n";
      total += bytes.size();
    }
    h += offsets + "\n};\n\n";
    // C has no empty arrays: a font without pixels to show still gets one byte.
    h += "static const uint8_t " + n + "_bitmap[" +
         std::to_string(std::max<std::size_t>(total, 1)) + "] " + n + "_STORAGE = {\n" + bitmap +
         (total == 0 ? "  0\n" : "") + "};\n\n";
  }

  // Must precede both functions: NAME_pixel reads 16-bit values with it in each of these layouts,
  // and the searching NAME_index its 32-bit codes.
  h += WideRead(n);
  if (codes.IsRun()) {
    h += "/* The character of code, or -1 when the font has none. */\n";
    h += "static inline int " + n + "_index(uint32_t code) {\n";
    // The unsigned subtraction wraps for codes below the first: with a first code of 32, code 31
    // gives 0xFFFFFFFF, so the single test against 241 catches both sides.
    h += "  const uint32_t i = (uint32_t)(code - (uint32_t)" + n + "_FIRST_CODE);\n";
    h += "  return i < 241u ? (int)i : -1;\n}\n\n";
  } else {
    h += "#define " + n + "_CODE_COUNT " + std::to_string(codes.Count()) + "\n\n";
    h += CodeSearch(n, codes);
  }

  h += "/* 1 when pixel (x, y) of the character of code is lit, x counted from the left and\n"
       "   y from the top; 0 when it is dark, outside the character or the font lacks the\n"
       "   code. */\n";
  h += "static inline int " + n + "_pixel(uint32_t code, unsigned x, unsigned y) {\n";
  h += "  const int i = " + n + "_index(code);\n";
  // An unknown code gets width 0, so the test below returns for every x, before i = -1 can index
  // an array.
  h += "  const unsigned width = i < 0 ? 0u : " + n + "_READ_BYTE(&" + n + "_widths[i]);\n";
  h += "  const unsigned w = width < 16u ? width : 16u;\n";
  h += "  const unsigned rows = " + std::to_string(shownRows) + "u; /* min(" + n +
       "_HEIGHT, 16) */\n";
  h += "  if (x >= w || y >= rows) return 0;\n";
  if (layout == CHeaderLayout::Rows16) {
    h += "  uint16_t row;\n";
    h += "  " + n + "_read(&row, &" + n + "_rows[i][y], 2u);\n";
    // Column 0 is bit 15, so x = 0 shifts by 15 and x = 15 by 0.
    h += "  return (row >> (15u - x)) & 1u;\n";
  } else {
    h += "  uint16_t offset;\n";
    h += "  " + n + "_read(&offset, &" + n + "_offsets[i], 2u);\n";
    // These undo Packed. For w = 10 in rows8, pixel (9, 3) is in byte 3 * 2 + 1 = 7 after the
    // offset, shifted right by 6. In pages, pixel (3, 9) is in byte 1 * 10 + 3 = 13, shifted right
    // by 1.
    if (layout == CHeaderLayout::Rows8)
      h += "  return (" + n + "_READ_BYTE(&" + n +
           "_bitmap[offset + y * ((w + 7u) / 8u) + x / 8u]) >> (7u - x % 8u)) & 1u;\n";
    else
      h += "  return (" + n + "_READ_BYTE(&" + n +
           "_bitmap[offset + y / 8u * w + x]) >> (y % 8u)) & 1u;\n";
  }
  h += "}\n\n#endif\n";
  return h;
}

// This and the two functions below open the helpers of the unnamed namespace to other sources, so
// a caller can test or derive a name by the same rules.
bool IsCIdentifier(const std::string& name) { return IsIdentifier(name) && !IsKeyword(name); }

std::string CNameFromPath(const std::string& path) { return NameFromPath(path); }

std::string CCommentName(const std::string& path) { return CommentName(path); }
