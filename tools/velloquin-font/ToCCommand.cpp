/*
 * Writes a font as a C header with tables and two lookup functions. Run settles the name, layout
 * and codes before it reads the font, then lets Header build the whole text in memory and writes
 * it in one go. Header fills the tables, using Packed for the two byte layouts, and then emits C
 * code that finds a pixel again. Packed and that emitted code must agree on byte order, bit order
 * and the width used, so a change to one needs the same change to the other.
 */
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "CharCodes.h"
#include "Commands.h"
#include "Exception.h"
#include "Files.h"
#include "FontData.h"

using namespace FontFormat;

namespace {

// Rows16 keeps one 16-bit word a row. Rows8 and Pages both pack into bytes with a table of
// offsets, so Header treats them alike except for the order inside Packed.
enum class Layout { Rows16, Rows8, Pages };

// The keywords of C up to C99. Words that are reserved only in C++ are accepted as names.
constexpr const char* Keywords[] = {
    "auto",     "break",  "case",   "char",     "const",     "continue", "default",  "do",
    "double",   "else",   "enum",   "extern",   "float",     "for",      "goto",     "if",
    "inline",   "int",    "long",   "register", "restrict",  "return",   "short",    "signed",
    "sizeof",   "static", "struct", "switch",   "typedef",   "union",    "unsigned", "void",
    "volatile", "while",  "_Bool",  "_Complex", "_Imaginary"};

bool IsKeyword(const std::string& name) {
  return std::find(std::begin(Keywords), std::end(Keywords), name) != std::end(Keywords);
}

bool IsIdentifierChar(char c) {
  // Fixed ranges, independent of the locale. Each byte of a UTF-8 letter fails the test, so
  // NameFromPath turns a two-byte letter into two underscores.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsIdentifier(const std::string& name) {
  return !name.empty() && !(name[0] >= '0' && name[0] <= '9') &&
         std::all_of(name.begin(), name.end(), IsIdentifierChar);
}

// The font file's name without its extension as an identifier: other characters become
// '_', and a name that would start with a digit or '_' (reserved to the compiler) or be a
// keyword gets "font_" in front.
std::string NameFromPath(const std::string& path) {
  std::string name = path == "-" ? "" : std::filesystem::path(path).stem().string();
  for (char& c : name)
    if (!IsIdentifierChar(c)) c = '_';
  if (name.empty()) return "font";
  // The loop above leaves only identifier characters, so IsIdentifier can fail here only for a
  // leading digit: "8x8-bold.fnt" becomes "8x8_bold" and then "font_8x8_bold".
  if (!IsIdentifier(name) || name[0] == '_' || IsKeyword(name)) name = "font_" + name;
  return name;
}

std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

// The font's file name as it may stand in a block comment: escaped as messages escape
// it, and no "*/" or "/*" (a '*' becomes \x2A).
std::string CommentName(const std::string& path) {
  if (path == "-") return "the standard input";
  std::string name;
  // Both comment marks contain a '*', so replacing that one character is enough: "a*.fnt" becomes
  // "a\x2A.fnt". It happens after Shown, so the added backslash is not escaped again.
  for (char c : Shown(std::filesystem::path(path).filename().string()))
    name += c == '*' ? std::string("\\x2A") : std::string(1, c);
  return name;
}

// One character as the header exports it: what show shows.
struct Shape {
  int columns;  // min(width, 16)
  int rows;     // min(CharHeight, 16)
};

// The bytes of character i in the rows8 or pages layout.
std::vector<unsigned> Packed(const FontData& font, int i, Shape shape, Layout layout) {
  // Rows16 must not come here, as the else branch would pack it as pages. A character 10 wide and
  // 12 high takes 12 * 2 = 24 bytes in rows8 and 2 * 10 = 20 in pages.
  std::vector<unsigned> bytes;
  const CharRows& rows = font.rows[i];
  if (layout == Layout::Rows8) {
    for (int y = 0; y < shape.rows; ++y)
      for (int x0 = 0; x0 < shape.columns; x0 += 8) {
        unsigned byte = 0;
        // Stops at the last column, so the padding bits of a row's last byte stay 0. Column 9
        // falls in the second byte as 0x80 >> 1 = 0x40.
        for (int x = x0; x < std::min(x0 + 8, shape.columns); ++x)
          if (IsLit(rows[y], x)) byte |= 0x80u >> (x - x0);
        bytes.push_back(byte);
      }
  } else {
    for (int y0 = 0; y0 < shape.rows; y0 += 8)
      for (int x = 0; x < shape.columns; ++x) {
        unsigned byte = 0;
        // Stops at the last row, so the unused high bits of the last page stay 0. Row 10 falls in
        // the second page as 1 << 2 = 4.
        for (int y = y0; y < std::min(y0 + 8, shape.rows); ++y)
          if (IsLit(rows[y], x)) byte |= 1u << (y - y0);
        bytes.push_back(byte);
      }
  }
  return bytes;
}

std::string CodeComment(const CharCodes& codes, int i) {
  // A negative code means that the character has none. Codes are padded to four digits but may be
  // longer, as in U+1F600.
  const int code = codes.Code(i);
  char text[32];
  if (code < 0)
    std::snprintf(text, sizeof text, "/* %d: no code */", i);
  else
    std::snprintf(text, sizeof text, "/* %d: U+%04X */", i, static_cast<unsigned>(code));
  return text;
}

// The header of font with the prefix n; source names the font in its first comment.
std::string Header(const FontData& font, const std::string& n, Layout layout,
                   const CharCodes& codes, const std::string& source) {
  const std::string layoutName = layout == Layout::Rows16  ? "rows16"
                                 : layout == Layout::Rows8 ? "rows8"
                                                           : "pages";
  // A height of 20 gives 16. The _HEIGHT macro keeps the font's own value, while the tables and
  // the pixel function use this one.
  const int shownRows = std::clamp(font.charHeight, 0, RowCount);
  // n and source enter the C text as they are. The caller must pass a valid identifier and a name
  // that cannot close the comment; Run does so through its name checks and CommentName.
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
  if (layout == Layout::Rows16)
    h += "   " + n +
         "_rows[i][y] is row y, bit 15 the leftmost column; rows past the height\n"
         "   and columns past the width are 0. */\n";
  else if (layout == Layout::Rows8)
    h += "   Each row takes (w + 7) / 8 bytes, w = min(width, 16), its leftmost column in\n"
         "   bit 7 of its first byte; the rows of character i follow one another\n   from " +
         n + "_bitmap[" + n + "_offsets[i]]. */\n";
  else
    h += "   Each page of 8 rows takes one byte a column, w = min(width, 16) bytes, its top\n"
         "   row in bit 0; the pages of character i follow one another\n   from " +
         n + "_bitmap[" + n + "_offsets[i]]. */\n";
  // The prefix is part of the include guard and of each global name, so headers with different
  // prefixes can be included together.
  h += "#ifndef " + n + "_FONT_H\n#define " + n + "_FONT_H\n\n#include <stdint.h>\n\n";
  // Code gives a negative number for a character without a code; the macro then becomes 0.
  h += "#define " + n + "_FIRST_CODE " + std::to_string(std::max(codes.Code(0), 0)) + "\n";
  h += "#define " + n + "_HEIGHT " + std::to_string(font.charHeight) + "\n";
  h += "#define " + n + "_MAX_WIDTH " + std::to_string(font.maxCharWidth) + "\n\n";

  h += "static const uint8_t " + n + "_widths[241] = {";
  for (int i = 0; i < CharCount; ++i)
    h += std::string(i % 16 == 0 ? "\n   " : "") + " " +
         std::to_string(std::min(font.widths[i], 255)) + ",";
  h += "\n};\n\n";

  // Taken from the true widths, not from those cut to 255. Both give the same min(width, 16), so
  // the width the emitted pixel function works out matches the one used for packing.
  std::vector<Shape> shapes;
  for (int i = 0; i < CharCount; ++i)
    shapes.push_back({std::clamp(font.widths[i], 0, ColumnCount), shownRows});

  if (layout == Layout::Rows16) {
    h += "static const uint16_t " + n + "_rows[241][16] = {\n";
    for (int i = 0; i < CharCount; ++i) {
      h += "  {";
      // All 16 rows are written whatever the height, since the array's second dimension is fixed.
      // Rows and columns that the editor does not show are cleared, so leftover bits in the font
      // do not reach the header.
      for (int y = 0; y < RowCount; ++y) {
        const unsigned row = y < shownRows ? font.rows[i][y] & ShownColumns(font.widths[i]) : 0;
        h += (y ? ", " : "") + Hex(row, 4);
      }
      h += "}, " + CodeComment(codes, i) + "\n";
    }
    h += "};\n\n";
  } else {
    std::string bitmap;
    std::string offsets = "static const uint16_t " + n + "_offsets[241] = {";
    // The running byte count is each character's offset, so both tables grow in the same loop. A
    // character without pixels adds no bytes and shares its offset with the next one. The total is
    // at most 241 * 32 = 7712, which fits uint16_t.
    std::size_t total = 0;
    for (int i = 0; i < CharCount; ++i) {
      offsets += std::string(i % 12 == 0 ? "\n   " : "") + " " + std::to_string(total) + ",";
      const std::vector<unsigned> bytes = Packed(font, i, shapes[i], layout);
      bitmap += "  " + CodeComment(codes, i);
      for (unsigned byte : bytes) bitmap += " " + Hex(byte, 2) + ",";
      bitmap += "\n";
      total += bytes.size();
    }
    // The offsets are complete only after the loop, as is the total that sizes the bitmap array,
    // which is why both were gathered apart from h.
    h += offsets + "\n};\n\n";
    // C has no empty arrays: a font without pixels to show still gets one byte.
    h += "static const uint8_t " + n + "_bitmap[" +
         std::to_string(std::max<std::size_t>(total, 1)) + "] = {\n" + bitmap +
         (total == 0 ? "  0\n" : "") + "};\n\n";
  }

  if (codes.IsRun()) {
    h += "/* The character of code, or -1 when the font has none. */\n";
    h += "static inline int " + n + "_index(uint32_t code) {\n";
    // The unsigned subtraction wraps for codes below the first, so one comparison covers both
    // ends. With first code 32, code 65 gives 33, while code 31 gives 0xFFFFFFFF and thus -1.
    h += "  const uint32_t i = (uint32_t)(code - (uint32_t)" + n + "_FIRST_CODE);\n";
    h += "  return i < 241u ? (int)i : -1;\n}\n\n";
  } else {
    h += "#define " + n + "_CODE_COUNT " + std::to_string(codes.Count()) + "\n\n";
    h += "static const uint32_t " + n + "_codes[" + n + "_CODE_COUNT] = {";
    for (int i = 0; i < codes.Count(); ++i)
      h += std::string(i % 8 == 0 ? "\n   " : "") + " " + Hex(codes.Code(i), 4) + ",";
    h += "\n};\n\n";
    h += "/* The character of code, or -1 when the font has none. */\n";
    h += "static inline int " + n + "_index(uint32_t code) {\n";
    h += "  int i;\n";
    // A linear search, so the list needs no order; if a code stands in it twice, the first
    // character wins.
    h += "  for (i = 0; i < " + n + "_CODE_COUNT; ++i)\n";
    h += "    if (" + n + "_codes[i] == code) return i;\n";
    h += "  return -1;\n}\n\n";
  }

  h += "/* 1 when pixel (x, y) of the character of code is lit, x counted from the left and\n"
       "   y from the top; 0 when it is dark, outside the character or the font lacks the\n"
       "   code. */\n";
  h += "static inline int " + n + "_pixel(uint32_t code, unsigned x, unsigned y) {\n";
  h += "  const int i = " + n + "_index(code);\n";
  // An unknown code gives w = 0, both to avoid reading _widths[-1] and to make the next test
  // return 0 for every x before any other table is indexed.
  h += "  const unsigned w = i < 0 ? 0u : " + n + "_widths[i] < 16u ? " + n + "_widths[i] : 16u;\n";
  h += "  const unsigned rows = " + std::to_string(shownRows) + "u; /* min(" + n +
       "_HEIGHT, 16) */\n";
  h += "  if (x >= w || y >= rows) return 0;\n";
  // Each expression undoes its packing. For width 10, pixel (9, 3) in rows8 is byte 3 * 2 + 1 = 7
  // of the character, shifted by 7 - 1 = 6. Pixel (3, 10) in pages is byte 1 * 10 + 3 = 13,
  // shifted by 2.
  if (layout == Layout::Rows16)
    h += "  return (" + n + "_rows[i][y] >> (15u - x)) & 1u;\n";
  else if (layout == Layout::Rows8)
    h += "  return (" + n + "_bitmap[" + n +
         "_offsets[i] + y * ((w + 7u) / 8u) + x / 8u] >> (7u - x % 8u)) & 1u;\n";
  else
    h += "  return (" + n + "_bitmap[" + n + "_offsets[i] + y / 8u * w + x] >> (y % 8u)) & 1u;\n";
  h += "}\n\n#endif\n";
  return h;
}

void Run(const Arguments& arguments) {
  arguments.ExpectPositional(2, 2, "FILE OUT.h");
  const CharCodes codes = CodesOption(arguments);
  const std::string& path = arguments.Positional()[0];
  // The name made from the path is a valid identifier by construction, so only one given with
  // --name is checked. Such a name may start with '_', which the default avoids.
  std::string name = NameFromPath(path);
  if (arguments.Has("--name")) {
    name = arguments.Text("--name", "");
    if (!IsIdentifier(name) || IsKeyword(name))
      throw UsageError("--name '" + Shown(name) + "' is not a C identifier");
  }
  const std::string layoutName = arguments.Text("--layout", "rows16");
  // Has no initial value: each branch below either sets it or throws.
  Layout layout;
  if (layoutName == "rows16")
    layout = Layout::Rows16;
  else if (layoutName == "rows8")
    layout = Layout::Rows8;
  else if (layoutName == "pages")
    layout = Layout::Pages;
  else
    throw UsageError("--layout must be rows16, rows8 or pages, not '" + Shown(layoutName) + "'");

  // Read before the output is opened, so a font that is refused ends the command before OUT.h is
  // touched.
  const FontData font = ReadFont(path, arguments.Flag("--force"));
  Output output(arguments.Positional()[1], Existing::Replaced);
  output.Write(Header(font, name, layout, codes, CommentName(path)));
  output.Commit();

  // first stays -1 until a width above 255 turns up, so it may be used as an index only when
  // clamped is above 0. A width of exactly 255 is stored as it is and not counted.
  int clamped = 0, first = -1;
  for (int i = 0; i < CharCount; ++i)
    if (font.widths[i] > 255) {
      ++clamped;
      if (first < 0) first = i;
    }
  if (clamped > 0)
    Warn(Count(clamped, "character is", "characters are") +
         " wider than 255 (the first: " + std::to_string(first) + ", width " +
         std::to_string(font.widths[first]) + "); " + name + "_widths holds 255 for them");
}

}  // namespace

// Run finds its options by the spellings listed at the end: --name and --layout are read with a
// value, --force as a flag. The help text restates the defaults and naming rules of Run and
// NameFromPath, so change them together.
Command ToCCommand() {
  return {
      "to-c",
      "to-c FILE OUT.h [--name NAME] [--layout rows16|rows8|pages] [--first-code C] "
      "[--codes LIST] [--force]",
      "write a font as a C99 header for firmware",
      R"(Usage: velloquin-font to-c FILE OUT.h [--name NAME] [--layout rows16|rows8|pages]
                            [--first-code C] [--codes LIST] [--force]

Writes FILE as a self-contained C99 header to OUT.h (replacing it; - for the standard
output). Only what the editor and show show is written: columns 0 to min(width, 16) - 1
and rows 0 to min(CharHeight, 16) - 1 of each character. The header holds, with NAME
in front of each name:

  NAME_FIRST_CODE, NAME_HEIGHT, NAME_MAX_WIDTH
          the code of character 0, CharHeight and MaxCharWidth
  static const uint8_t NAME_widths[241]
          each character's width (a width above 255 is written as 255, with a
          warning)
  the bitmaps, in the layout that --layout names:
  rows16  static const uint16_t NAME_rows[241][16]: row y of character i, bit 15 the
          leftmost column (the format's own layout)
  rows8   static const uint8_t NAME_bitmap[] and uint16_t NAME_offsets[241]: each row
          packed into (w + 7) / 8 bytes, w = min(width, 16), leftmost column in bit
          7; the rows of a character back to back from NAME_bitmap[NAME_offsets[i]]
  pages   the same two arrays, with pages of 8 rows: one byte a column, the top row
          of the page in bit 0; the pages of a character back to back
  static inline int NAME_index(uint32_t code)
          the character of code, -1 when the font has none
  static inline int NAME_pixel(uint32_t code, unsigned x, unsigned y)
          1 when pixel (x, y) of the character of code is lit, else 0

With --codes, character i is the i-th code of LIST: the header adds
NAME_CODE_COUNT and static const uint32_t NAME_codes[NAME_CODE_COUNT], NAME_index
searches it, and NAME_FIRST_CODE is the list's first code. Characters past the list
stay in the tables but no code reaches them.

  --name NAME     the prefix of every name, a C identifier (default: FILE's name
                  without its extension, other characters than letters, digits and
                  _ made _, and font_ in front when it would start with a digit or
                  _ or be a keyword)
  --layout L      rows16 (default), rows8 or pages
)" + std::string(CodesHelp) +
          R"(  --force         read FILE even when it does not look like a font (shorter than 968
                  bytes, or MaxCharWidth or CharHeight outside 1 to 16)
)" + std::string(FileRulesHelp),
      {"--name", "--layout", "--first-code", "--codes"},
      {"--force"},
      Run};
}
