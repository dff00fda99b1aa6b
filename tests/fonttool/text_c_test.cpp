// velloquin-font's C header and its text source, run as a user runs them: the header
// compiled by the system's C compiler and drawn through its own pixel routine, the text
// that show prints read back into a font.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>

#include "FileText.h"
#include "FontBuilder.h"
#include "TempFile.h"
#include "ToolRun.h"

namespace {

namespace fs = std::filesystem;

// A 16 x 10 font in the layout the tool writes, with what a header must get right:
// character 0 needs two bytes a row and two pages; 1 is wider than the 16 columns that
// exist; 2 has width 0 but pixels; 3 has pixels past its width and past CharHeight;
// 4 is wider than a uint8_t holds.
Bytes EdgeFont() {
  FontBuilder font(16, 10);
  const std::vector<std::string> tall = {
      "#########",  // 0
      "#.......#",  // 1
      ".........",  // 2
      ".........",  // 3
      ".........",  // 4
      ".........",  // 5
      ".........",  // 6
      ".........",  // 7
      ".........",  // 8
      "#........",  // 9
  };
  font.AllChars(5).Char(0, 968, 9).Picture(0, tall);
  font.Char(1, 968 + 32, 20).Picture(1, {"#..............#", "################"});
  font.Char(2, 968 + 64, 0).Picture(2, {"####"});
  font.Char(3, 968 + 96, 3)
      .Rows(968 + 96, {0xA400, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x8000});  // "#.#..#", row 12
  font.Char(4, 968 + 128, 300).Picture(4, {".#.#"});
  font.Picture(240, {"#...#"});
  return font.Build();
}

class TextAndCTest : public ::testing::Test, protected ToolDirectory {};

// A program that includes header (whose prefix is vq) in two files and prints the
// characters through vq_pixel as show prints them, without the offsets: all 241, or the
// first vq_CODE_COUNT with --codes. It also prints "outside" for a lit pixel or a found
// character where there is none. Built with CountedReads, it stands in for program
// memory: pgm_read_byte counts its reads, and a vq_pixel of a character, or a vq_index
// that searches, which reads nothing through it prints "read directly".
constexpr const char* DrawingProgram = R"(#include <stdio.h>
#include "font.h"
#include "font.h"

#ifdef COUNT_READS
unsigned long reads;
uint8_t counted_read(const void *address) {
  ++reads;
  return *(const uint8_t *)address;
}
static unsigned long reads_before;
static int through_reads(int value) {
  if (reads == reads_before) printf("read directly\n");
  return value;
}
#define PIXEL(code, x, y) (reads_before = reads, through_reads(vq_pixel(code, x, y)))
#ifdef vq_CODE_COUNT
#define INDEX(code) (reads_before = reads, through_reads(vq_index(code)))
#else
#define INDEX(code) vq_index(code)
#endif
#else
#define PIXEL(code, x, y) vq_pixel(code, x, y)
#define INDEX(code) vq_index(code)
#endif

int other_unit(void);

static uint32_t code_of(int i) {
#ifdef vq_CODE_COUNT
  return vq_codes[i];
#else
  return (uint32_t)(vq_FIRST_CODE + i);
#endif
}

int main(void) {
#ifdef vq_CODE_COUNT
  const int count = vq_CODE_COUNT;
#else
  const int count = 241;
#endif
  const unsigned rows = vq_HEIGHT < 16 ? vq_HEIGHT : 16;
  int i;
  unsigned x, y;
  printf("MaxCharWidth %d CharHeight %d\n\n", vq_MAX_WIDTH, vq_HEIGHT);
  for (i = 0; i < count; ++i) {
    const unsigned columns = vq_widths[i] < 16 ? vq_widths[i] : 16;
    printf("char %d width %d\n", i, vq_widths[i]);
    for (y = 0; columns > 0 && y < rows; ++y) {
      for (x = 0; x < columns; ++x) putchar(PIXEL(code_of(i), x, y) ? '#' : '.');
      putchar('\n');
    }
    putchar('\n');
    for (y = 0; y < 20; ++y)
      if (vq_pixel(code_of(i), columns, y) || vq_pixel(code_of(i), 0, rows + y)) printf("outside\n");
    if (INDEX(code_of(i)) != i) printf("outside\n");
  }
  if (vq_index(0x10FFFFu + 1u) != -1 || vq_pixel(0xFFFFFFFFu, 0, 0)) printf("outside\n");
  if ((uintptr_t)vq_widths % 64u != 0) printf("not stored as vq_STORAGE says\n");
  return other_unit();
}
)";

// Included first in every file of DrawingProgram built to count the reads: a board's
// pgm_read_byte and PROGMEM, this one aligning the arrays as the plain build does.
constexpr const char* CountedReads = R"(#include <stdint.h>
#define COUNT_READS
#define PROGMEM __attribute__((aligned(64)))
uint8_t counted_read(const void *address);
#define pgm_read_byte(address) counted_read(address)
)";

TEST_F(TextAndCTest, HeaderDrawsWhatShowShowsInEveryLayout) {
  const std::string sample = SAMPLE_FONT_PATH;
  const std::string edge = Put("edge.font", EdgeFont());
  const std::string blank = In("blank.font");
  ASSERT_EQ(RunTool({"new", blank, "--max-width", "4", "--height", "3", "--width", "0"}).status, 0);
  Put("main.c", std::string(DrawingProgram));
  Put("other.c", std::string("#include \"font.h\"\nint other_unit(void) { return 0; }\n"));
  Put("reads.h", std::string(CountedReads));
  struct Case {
    std::string font;
    std::vector<std::string> options;
    std::vector<std::string> showIndexes;  // the characters show compares with
  };
  const std::vector<Case> cases = {
      {sample, {}, {}},
      {edge, {}, {}},
      {edge, {"--first-code", "0"}, {}},
      {edge, {"--codes", "0x41-0x43,0x263A,0x10FFFF"}, {"0-4"}},
      // Out of order, so that the search goes through vq_by_code.
      {edge, {"--codes", "0x10FFFF,0x43,0x263A,0x41-0x42,0"}, {"0-5"}},
      {blank, {}, {}},  // no pixels at all: C has no empty arrays
  };
  for (const std::string layout : {"rows16", "rows8", "pages"}) {
    for (const Case& c : cases) {
      std::vector<std::string> args = {"to-c", c.font,     In("font.h"), "--name",
                                       "vq",   "--layout", layout};
      args.insert(args.end(), c.options.begin(), c.options.end());
      const std::string what = layout + " " + fs::path(c.font).filename().string() +
                               (c.options.empty() ? "" : " " + c.options[0]);
      const ToolResult made = RunTool(args);
      ASSERT_EQ(made.status, 0) << what << ": " << made.err;
      std::vector<std::string> showArgs = {"show", c.font};
      showArgs.insert(showArgs.end(), c.showIndexes.begin(), c.showIndexes.end());
      std::string shown = std::regex_replace(RunTool(showArgs).out,
                                             std::regex("( U\\+[0-9A-F]+)? offset [0-9]+"), "");
      // A width above 255 is the one thing the header holds otherwise.
      shown = std::regex_replace(shown, std::regex("width 300\n"), "width 255\n");

      // The storage macro stands on every array: aligned as asked, each is. In program
      // memory (vq_PROGMEM), every accessor reads through pgm_read_byte.
      for (const std::string defines :
           {"'-Dvq_STORAGE=__attribute__((aligned(64)))'", "-Dvq_PROGMEM -include reads.h"}) {
        const ToolResult built = RunShell("cc -std=c99 -Wall -Wextra -pedantic -Werror " + defines +
                                              " -o draw main.c other.c 2>&1",
                                          dir.Dir().string());
        ASSERT_EQ(built.status, 0) << what << " " << defines << ":\n" << built.out;
        const ToolResult drawn = RunShell("./draw", dir.Dir().string());
        ASSERT_EQ(drawn.status, 0) << what << " " << defines;
        EXPECT_EQ(drawn.out, shown) << what << " " << defines;
      }
    }
  }
}

// The lines of header that declare an array or a font without vq_STORAGE.
std::string StorageMisses(const std::string& header) {
  std::string misses;
  const std::regex declaration("\nstatic const [^\n(]*=");
  for (std::sregex_iterator it(header.begin(), header.end(), declaration), end; it != end; ++it)
    if (it->str().find(" vq_STORAGE =") == std::string::npos) misses += it->str();
  return misses;
}

TEST_F(TextAndCTest, EachLayoutPacksBytesAsItSays) {
  // Character 0 of EdgeFont in each layout, written out by hand from its picture.
  const std::string edge = Put("edge.font", EdgeFont());
  struct Case {
    std::string layout;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"rows16",
       {"static const uint16_t vq_rows[241][16] vq_STORAGE = {\n"
        "  {0xFF80, 0x8080, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x8000, "
        "0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000}, /* 0: U+0020 */\n",
        // Only the shown pixels: columns past the width and rows past CharHeight are 0.
        "  {0xA000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, "
        "0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000}, /* 3: U+0023 */\n",
        "  {0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, "
        "0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000}, /* 2: U+0022 */\n"}},
      {"rows8",
       {"static const uint16_t vq_offsets[241] vq_STORAGE = {\n    0, 20, 40, 40, 50, 70,",
        "  /* 0: U+0020 */ 0xFF, 0x80, 0x80, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, "
        "0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00,\n",
        "  /* 2: U+0022 */\n  /* 3: U+0023 */ 0xA0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, "
        "0x00, 0x00,\n"}},
      {"pages",
       {"static const uint16_t vq_offsets[241] vq_STORAGE = {\n    0, 18, 50, 50, 56, 88,",
        "  /* 0: U+0020 */ 0x03, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x03, 0x02, 0x00, "
        "0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,\n",
        "  /* 3: U+0023 */ 0x01, 0x00, 0x01, 0x00, 0x00, 0x00,\n"}},
  };
  for (const Case& c : cases) {
    const ToolResult made = RunTool({"to-c", edge, "-", "--name", "vq", "--layout", c.layout});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.err,
              "velloquin-font: warning: 1 character is wider than 255 (the first: 4, width 300); "
              "vq_widths holds 255 for them\n");
    for (const std::string& line : c.lines)
      EXPECT_NE(made.out.find(line), std::string::npos) << c.layout << ": no\n" << line;
    EXPECT_NE(made.out.find(
                  "static const uint8_t vq_widths[241] vq_STORAGE = {\n    9, 20, 0, 3, 255, 5,"),
              std::string::npos)
        << c.layout;
    EXPECT_EQ(StorageMisses(made.out), "") << c.layout;
  }
}

TEST_F(TextAndCTest, HeaderNamesAndWhereItGoes) {
  const Bytes font = FontBuilder(2, 1).AllChars(2).Build();
  struct Case {
    std::string file;
    std::vector<std::string> options;
    std::string name;
  };
  const std::vector<Case> cases = {
      {"my-font.v1.font", {}, "my_font_v1"},
      {"8x16.font", {}, "font_8x16"},
      {"_x.font", {}, "font__x"},
      {"int.font", {}, "font_int"},
      {"caf\xC3\xA9*.font", {}, "caf___"},
      {"a.font", {"--name", "Big_Font9"}, "Big_Font9"},
  };
  for (const Case& c : cases) {
    const std::string path = Put(c.file, font);
    std::vector<std::string> args = {"to-c", path, "-"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ToolResult made = RunTool(args);
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_NE(made.out.find("#define " + c.name + "_FIRST_CODE 32\n"), std::string::npos)
        << c.file << "\n"
        << made.out.substr(0, 600);
    EXPECT_NE(made.out.find("static inline int " + c.name + "_pixel("), std::string::npos);
  }
  // The file's name in the comment cannot end it, nor turn the code around it.
  EXPECT_NE(
      RunTool({"to-c", In("caf\xC3\xA9*.font"), "-"}).out.find("/* Font caf\xC3\xA9\\x2A.font,"),
      std::string::npos);
  Put("ab\u202E\u2066.font", font);
  ASSERT_EQ(RunTool({"to-c", In("ab\u202E\u2066.font"), In("bidi.h"), "--name", "bidi"}).status, 0);
  EXPECT_EQ(Slurp(In("bidi.h")).rfind("/* Font ab\\xe2\\x80\\xae\\xe2\\x81\\xa6.font,", 0), 0u);
  Put("bidi.c",
      std::string("#include \"bidi.h\"\nint main(void) { return bidi_pixel(65, 0, 0); }\n"));
  const ToolResult bidi = RunShell(
      "cc -std=c99 -Wall -Werror -Werror=bidi-chars -c bidi.c -o bidi.o 2>&1", dir.Dir().string());
  EXPECT_EQ(bidi.status, 0) << bidi.out;

  // An output replaced as every command replaces one, and never the input.
  const std::string path = In("a.font");
  Put("old.h", std::string("older"));
  ASSERT_EQ(RunTool({"to-c", path, In("old.h")}).status, 0);
  EXPECT_EQ(
      Slurp(In("old.h")).rfind("/* Font a.font, written by velloquin-font to-c in the rows16", 0),
      0u);
  fs::create_symlink("a.font", In("link.h"));
  const auto before = FilesIn(dir.Dir());
  const ToolResult same = RunTool({"to-c", path, In("link.h")});
  EXPECT_EQ(same.status, 1);
  EXPECT_NE(same.err.find("(the same file as the input"), std::string::npos) << same.err;

  struct Refusal {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Refusal> refusals = {
      {{"to-c", path, In("x.h"), "--name", "9lives"}, "--name '9lives' is not a C identifier"},
      {{"to-c", path, In("x.h"), "--name", "a-b"}, "--name 'a-b' is not a C identifier"},
      {{"to-c", path, In("x.h"), "--name", "static"}, "--name 'static' is not a C identifier"},
      {{"to-c", path, In("x.h"), "--layout", "cols"},
       "--layout must be rows16, rows8, pages, gfx or lvgl, not 'cols'"},
      {{"to-c", path, In("x.h"), "--ascent", "2"},
       "--ascent must be a whole number from 0 to 1, not '2'"},
      {{"to-c", path, In("x.h"), "--codes", "65", "--first-code", "1"},
       "--first-code and --codes cannot be given together"},
      {{"to-c", path}, "missing arguments: expected FILE OUT.h"},
      {{"from-text", path}, "missing arguments: expected TEXT FILE"},
  };
  for (const Refusal& r : refusals) {
    const ToolResult result = RunTool(r.args);
    EXPECT_EQ(result.status, 2) << r.message;
    EXPECT_NE(result.err.find(r.message), std::string::npos) << result.err;
  }
  EXPECT_EQ(FilesIn(dir.Dir()), before);
}

// A stand-in for the GFX library drawing text in a custom font (prefix vq), written from
// the format's public description. The two structs are declared as the library declares
// them. It reads the font as the library reads it on AVR: a field of the font or of a
// glyph through pgm_read_byte or pgm_read_word, so that first and last, though declared
// 16 bits wide, count by their first (low) byte; a character is a byte, drawn when it
// lies between those two bytes. A glyph's bits follow one another over its box, most
// significant bit first, a byte ending anywhere in a row; its box stands at xOffset and
// yOffset from the cursor, whose y is the baseline row (the bottom row of an H is drawn
// on it); the cursor moves on by xAdvance,
// and '\n' takes it to x 0 and yAdvance down ('\r' is skipped). The text wraps nowhere
// (as after setTextWrap(false)).
// Standard input: the text's bytes in decimal. Arguments: W H, a picture W x H with the
// cursor starting at (0, the ascent - 1), or "bounds": the text's bounds as getTextBounds
// gives them for a cursor at (0, 0), printed as "bounds X1 Y1 W H", and the text drawn
// into a picture of that size. Prints the picture as render does ('#' lit, '.' dark),
// "outside" for a pixel off it and "not in PROGMEM" when PROGMEM is defined but the
// arrays are not declared with it.
constexpr const char* GfxProgram = R"(#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <stdint.h>

typedef struct {
  uint16_t bitmapOffset;
  uint8_t width, height, xAdvance;
  int8_t xOffset, yOffset;
} GFXglyph;

typedef struct {
  uint8_t *bitmap;
  GFXglyph *glyph;
  uint16_t first, last;
  uint8_t yAdvance;
} GFXfont;

#include "font.h"
#include "font.h"

static uint8_t pgm_read_byte(const void *address) { return *(const uint8_t *)address; }
static uint16_t pgm_read_word(const void *address) {
  uint16_t word;
  memcpy(&word, address, 2);
  return word;
}

static char canvas[64][512];
static int width, height;

static void write_pixel(int x, int y) {
  if (x < 0 || y < 0 || x >= width || y >= height) printf("outside\n");
  else canvas[y][x] = '#';
}

/* Whether the font has a glyph for c, and which: first and last read as bytes. */
static const GFXglyph *glyph_of(const GFXfont *font, uint8_t c) {
  const uint8_t first = pgm_read_byte(&font->first), last = pgm_read_byte(&font->last);
  if (c < first || c > last) return NULL;
  return &font->glyph[(uint8_t)(c - first)];
}

static void draw_glyph(const GFXfont *font, const GFXglyph *glyph, int x, int y) {
  const uint8_t *bitmap = font->bitmap;
  uint16_t at = pgm_read_word(&glyph->bitmapOffset);
  const uint8_t w = pgm_read_byte(&glyph->width), h = pgm_read_byte(&glyph->height);
  const int8_t dx = (int8_t)pgm_read_byte(&glyph->xOffset);
  const int8_t dy = (int8_t)pgm_read_byte(&glyph->yOffset);
  uint8_t row, column, bits = 0, used = 0;
  for (row = 0; row < h; ++row)
    for (column = 0; column < w; ++column, ++used, bits <<= 1) {
      if (used % 8 == 0) bits = pgm_read_byte(&bitmap[at++]);
      if (bits & 0x80) write_pixel(x + dx + column, y + dy + row);
    }
}

/* One character at the cursor, as write(uint8_t) takes it. */
static void write_char(const GFXfont *font, int *x, int *y, uint8_t c) {
  const GFXglyph *glyph;
  if (c == '\n') {
    *x = 0;
    *y += pgm_read_byte(&font->yAdvance);
  } else if (c != '\r' && (glyph = glyph_of(font, c)) != NULL) {
    if (pgm_read_byte(&glyph->width) > 0 && pgm_read_byte(&glyph->height) > 0)
      draw_glyph(font, glyph, *x, *y);
    *x += pgm_read_byte(&glyph->xAdvance);
  }
}

/* The box that the text's glyphs cover from a cursor at (x, y), as getTextBounds
   gives it: every glyph's box counts, an empty one at its corner. */
static void text_bounds(const GFXfont *font, const uint8_t *text, int count, int x, int y,
                        int *x1, int *y1, int *w, int *h) {
  int left = 0x7FFF, top = 0x7FFF, right = -1, bottom = -1, k;
  *x1 = x, *y1 = y, *w = 0, *h = 0;
  for (k = 0; k < count; ++k) {
    const GFXglyph *glyph;
    if (text[k] == '\n') {
      x = 0;
      y += pgm_read_byte(&font->yAdvance);
    } else if (text[k] != '\r' && (glyph = glyph_of(font, text[k])) != NULL) {
      const int gx = x + (int8_t)pgm_read_byte(&glyph->xOffset);
      const int gy = y + (int8_t)pgm_read_byte(&glyph->yOffset);
      const int gr = gx + pgm_read_byte(&glyph->width) - 1;
      const int gb = gy + pgm_read_byte(&glyph->height) - 1;
      if (gx < left) left = gx;
      if (gy < top) top = gy;
      if (gr > right) right = gr;
      if (gb > bottom) bottom = gb;
      x += pgm_read_byte(&glyph->xAdvance);
    }
  }
  if (right >= left) *x1 = left, *w = right - left + 1;
  if (bottom >= top) *y1 = top, *h = bottom - top + 1;
}

int main(int argc, char **argv) {
  const GFXfont *font = &vq_font;
  static uint8_t text[4096];
  int count = 0, x = 0, y, row, k;
  unsigned long c;
  /* The cursor's y is the baseline row, the lowest row above the baseline. */
#ifdef vq_ASCENT
  y = vq_ASCENT - 1;
#else
  y = vq_HEIGHT - 1;
#endif
#ifdef PROGMEM
  if ((uintptr_t)vq_bitmap % 64u || (uintptr_t)vq_glyphs % 64u || (uintptr_t)&vq_font % 64u)
    printf("not in PROGMEM\n");
#endif
  while (count < 4096 && scanf("%lu", &c) == 1) text[count++] = (uint8_t)c;
  if (argc == 2 && strcmp(argv[1], "bounds") == 0) {
    int x1, y1;
    text_bounds(font, text, count, 0, 0, &x1, &y1, &width, &height);
    printf("bounds %d %d %d %d\n", x1, y1, width, height);
    x = -x1, y = -y1;
  } else if (argc == 3) {
    width = atoi(argv[1]);
    height = atoi(argv[2]);
  } else {
    return 2;
  }
  if (width > 512 || height > 64) return 3;
  for (row = 0; row < height; ++row) memset(canvas[row], '.', (size_t)width);
  for (k = 0; k < count; ++k) write_char(font, &x, &y, text[k]);
  for (row = 0; row < height; ++row) printf("%.*s\n", width, canvas[row]);
  return 0;
}
)";

TEST_F(TextAndCTest, GfxHeaderDrawsWhatRenderDraws) {
  const std::string sample = Put("sample.font", Slurp(SAMPLE_FONT_PATH));
  const std::string edge = Put("edge.font", EdgeFont());
  const std::string withProps = Put("props.font", EdgeFont());
  ASSERT_EQ(RunTool({"props", withProps, "--ascent", "3"}).status, 0);
  Put("main.c", std::string(GfxProgram));
  struct Case {
    std::string font;
    std::vector<std::string> options;  // given to to-c and render alike
    std::string ascent;                // given to to-c only
    std::u32string text;
  };
  const std::vector<Case> cases = {
      {sample, {}, "12", U"Hello, World!\n{Jig} \u00E9\u00FF"},
      // Pixels above and below the baseline, a glyph of width 20, one of width 0 with
      // pixels, pixels past the width and past CharHeight; no ascent: the last row's.
      {edge, {}, "7", U" !\"#\n% #\"!"},
      {edge, {}, "", U" !\"#\n% #\"!"},
      {withProps, {}, "", U"#! \n ! %"},
      {edge, {"--first-code", "1"}, "0", U"\3\1\n\2\1"},
      // The last code a byte holds, character 240 ("#...#").
      {edge, {"--first-code", "15"}, "7", U"\u00FF\u000F\u0010\n\u00FF"},
      {edge, {"--codes", "0x41,0x43,0x263A,0x42"}, "10", U"ABC\nCBA"},
  };
  for (const Case& c : cases) {
    std::string utf8, codes;
    for (const char32_t code : c.text) {
      codes += std::to_string(code) + " ";
      if (code < 0x80)
        utf8 += char(code);
      else if (code < 0x800)
        utf8 += {char(0xC0 | code >> 6), char(0x80 | (code & 0x3F))};
    }
    const std::string what = fs::path(c.font).filename().string() + " " + utf8;
    std::vector<std::string> args = {"to-c", c.font,     In("font.h"), "--name",
                                     "vq",   "--layout", "gfx"};
    if (!c.ascent.empty()) args.insert(args.end(), {"--ascent", c.ascent});
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ToolResult made = RunTool(args);
    ASSERT_EQ(made.status, 0) << what << ": " << made.err;
    const ToolResult built = RunShell(
        "cc -std=c99 -Wall -Wextra -pedantic -Werror -o draw main.c 2>&1", dir.Dir().string());
    ASSERT_EQ(built.status, 0) << what << ":\n" << built.out;

    std::vector<std::string> renderArgs = {"render", c.font, utf8};
    renderArgs.insert(renderArgs.end(), c.options.begin(), c.options.end());
    const ToolResult rendered = RunTool(renderArgs);
    ASSERT_EQ(rendered.status, 0) << what << ": " << rendered.err;
    const std::size_t width = rendered.out.find('\n');
    const std::size_t height = std::count(rendered.out.begin(), rendered.out.end(), '\n');
    Put("text", codes);
    const ToolResult drawn =
        RunShell("./draw " + std::to_string(width) + " " + std::to_string(height) + " < text",
                 dir.Dir().string());
    ASSERT_EQ(drawn.status, 0) << what;
    EXPECT_EQ(drawn.out, rendered.out) << what;
  }
}

TEST_F(TextAndCTest, GfxHeaderOfTheSampleFontDrawsAsTheLibraryReadsIt) {
  // The sample font's codes run 32 to 272: the header stops at 255, as first and last
  // are read as bytes (272 would read as 16, below every character).
  const ToolResult made = RunTool({"to-c", SAMPLE_FONT_PATH, In("font.h"), "--name", "vq",
                                   "--layout", "gfx", "--ascent", "12"});
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.err,
            "velloquin-font: warning: 17 characters are left out: the gfx layout holds U+0020 to "
            "U+00FF only (the first left out: 224, U+0100)\n");
  const std::string header = Slurp(In("font.h"));
  EXPECT_NE(header.find("#define vq_FIRST_CODE 32\n#define vq_LAST_CODE 255\n"), std::string::npos);
  EXPECT_NE(header.find("static const GFXglyph vq_glyphs[224] vq_STORAGE = {"), std::string::npos);

  // Where PROGMEM is defined (any board's core), the arrays are declared with it.
  Put("main.c", std::string(GfxProgram));
  const ToolResult built = RunShell(
      "cc -std=c99 -Wall -Wextra -pedantic -Werror '-DPROGMEM=__attribute__((aligned(64)))' "
      "-o draw main.c 2>&1",
      dir.Dir().string());
  ASSERT_EQ(built.status, 0) << built.out;
  // "Hig", U+00E9 and U+00FF, the last code: the picture the bounds give.
  Put("text", std::string("72 105 103 233 255"));
  const ToolResult drawn = RunShell("./draw bounds < text", dir.Dir().string());
  ASSERT_EQ(drawn.status, 0);
  EXPECT_EQ(drawn.out,
            "bounds 1 -9 38 14\n"
            "..........#...........................\n"
            "...........................##....#.#..\n"
            "#.....#....................#..........\n"
            "#.....#...............................\n"
            "#.....#.###......#####...####...#....#\n"
            "#.....#...#.....##..##..##..##...#...#\n"
            "#######...#.....#....#..#....#...#..#.\n"
            "#.....#...#.....#....#..######...#..#.\n"
            "#.....#...#.....#....#..#.........#.#.\n"
            "#.....#...#.....##..##..##...#....##..\n"
            "#.....#.#####....###.#...####......#..\n"
            ".....................#.............#..\n"
            ".................#...#............#...\n"
            "..................###............##...\n");
}

// The library's own placement, as facts of the library: its converter wrote 'H' of
// FreeSans9pt7b as {462, 11, 13, 13, 1, -12} (bitmapOffset, width, height, xAdvance,
// xOffset, yOffset), and its drawChar draws a custom font's glyph bit by bit over the
// box, a lit bit of row yy, column xx at (x + xOffset + xx, y + yOffset + yy) for a
// cursor at (x, y): the bottom row of its H lands on the cursor's row. Ours, drawn the
// same way after it from the same cursor, must stand on that row too; and a code the
// font lacks (U+0060 here) must not end the run.
constexpr const char* LibraryDrawing = R"(#include <stdio.h>
#include <string.h>
#include <stdint.h>

typedef struct {
  uint16_t bitmapOffset;
  uint8_t width, height, xAdvance;
  int8_t xOffset, yOffset;
} GFXglyph;

typedef struct {
  uint8_t *bitmap;
  GFXglyph *glyph;
  uint16_t first, last;
  uint8_t yAdvance;
} GFXfont;

#include "font.h"

/* FreeSans9pt7b's 'H' entry; its bitmap here is its box, every bit lit. */
static const GFXglyph sans_h = {0, 11, 13, 13, 1, -12};
static const uint8_t solid[18] = {255, 255, 255, 255, 255, 255, 255, 255, 255,
                                  255, 255, 255, 255, 255, 255, 255, 255, 255};

static char canvas[16][26];

static void draw_char(const uint8_t *bitmap, const GFXglyph *glyph, int x, int y) {
  uint16_t bo = glyph->bitmapOffset;
  uint8_t w = glyph->width, h = glyph->height, xx, yy, bits = 0, bit = 0;
  int8_t xo = glyph->xOffset, yo = glyph->yOffset;
  for (yy = 0; yy < h; yy++)
    for (xx = 0; xx < w; xx++) {
      if (!(bit++ & 7)) bits = bitmap[bo++];
      if (bits & 0x80) {
        if (y + yo + yy < 0 || y + yo + yy >= 16 || x + xo + xx < 0 || x + xo + xx >= 25)
          printf("outside\n");
        else
          canvas[y + yo + yy][x + xo + xx] = '#';
      }
      bits <<= 1;
    }
}

static const GFXglyph *glyph_of(unsigned char c) {
  if (c < vq_font.first || c > vq_font.last) return NULL;
  return &vq_font.glyph[c - vq_font.first];
}

int main(void) {
  const int y = 14; /* setCursor(0, 14), for the library's H and for ours */
  int x = 0, row;
  const char *text = "H`g";
  for (row = 0; row < 16; ++row) memset(canvas[row], '.', 25);
  draw_char(solid, &sans_h, x, y);
  x += sans_h.xAdvance;
  for (; *text; ++text) {
    const GFXglyph *glyph = glyph_of((unsigned char)*text);
    if (!glyph) {
      printf("no glyph for %c\n", *text);
      continue;
    }
    draw_char(vq_font.bitmap, glyph, x, y);
    x += glyph->xAdvance;
  }
  printf("x %d\n", x);
  for (row = 0; row < 16; ++row) printf("%s\n", canvas[row]);
  return 0;
}
)";

TEST_F(TextAndCTest, GfxGlyphsStandOnTheLibrarysBaselineRow) {
  // H and g of a 6 x 10 font whose baseline is under row 7 (ascent 8); g goes one row
  // below it. The font has no U+0060.
  FontBuilder builder(6, 10);
  builder.AllChars(6)
      .Picture(7, {"......", "#...#.", "#...#.", "#####.", "#...#.", "#...#.", "#...#.", "#...#."})
      .Picture(37, {"......", "......", "......", ".###..", "....#.", ".####.", "#...#.", ".####.",
                    "....#."});
  const std::string font = Put("hg.font", builder.Build());
  ASSERT_EQ(RunTool({"props", font, "--codes", "0x41-0x5F,0x61-0x7A", "--ascent", "8"}).status, 0);
  const ToolResult made = RunTool({"to-c", font, In("font.h"), "--name", "vq", "--layout", "gfx"});
  ASSERT_EQ(made.status, 0) << made.err;
  const std::string header = Slurp(In("font.h"));
  EXPECT_NE(header.find("#define vq_FIRST_CODE 65\n#define vq_LAST_CODE 122\n"), std::string::npos);
  EXPECT_NE(header.find("  {0, 5, 7, 6, 0, -6}, /* 7: U+0048 */\n"), std::string::npos) << header;
  EXPECT_NE(header.find(", 0, 0, 0, 0, 0}, /* U+0060: none */\n"), std::string::npos) << header;
  EXPECT_EQ(made.err, "");
  Put("main.c", std::string(LibraryDrawing));
  const ToolResult built = RunShell(
      "cc -std=c99 -Wall -Wextra -pedantic -Werror -o draw main.c 2>&1", dir.Dir().string());
  ASSERT_EQ(built.status, 0) << built.out;
  const ToolResult drawn = RunShell("./draw", dir.Dir().string());
  ASSERT_EQ(drawn.status, 0);
  // The library's H in columns 1 to 11, ours from 13, g from 19: both H's bottom rows
  // on row 14, the cursor's; U+0060 draws nothing and moves the cursor by nothing.
  EXPECT_EQ(drawn.out,
            "x 25\n"
            ".........................\n"
            ".........................\n"
            ".###########.............\n"
            ".###########.............\n"
            ".###########.............\n"
            ".###########.............\n"
            ".###########.............\n"
            ".###########.............\n"
            ".###########.#...#.......\n"
            ".###########.#...#.......\n"
            ".###########.#####..###..\n"
            ".###########.#...#.....#.\n"
            ".###########.#...#..####.\n"
            ".###########.#...#.#...#.\n"
            ".###########.#...#..####.\n"
            ".......................#.\n");
}

TEST_F(TextAndCTest, GfxHeaderPacksEachGlyphsBox) {
  const std::string edge = Put("edge.font", EdgeFont());
  const ToolResult made =
      RunTool({"to-c", edge, "-", "--name", "vq", "--layout", "gfx", "--ascent", "7"});
  ASSERT_EQ(made.status, 0) << made.err;
  // Character 0 is a 9 x 10 box: rows "#########", "#.......#", seven blank, "#........"
  // one after another; character 1 is 16 x 2, "#..............#" and 16 '#'.
  for (const std::string line :
       {"#define vq_FIRST_CODE 32\n#define vq_LAST_CODE 255\n#define vq_HEIGHT 10\n"
        "#define vq_MAX_WIDTH 16\n#define vq_ASCENT 7  /* rows above the baseline */\n",
        "static const uint8_t vq_bitmap[",
        "  /* 0: U+0020 */ 0xFF, 0xC0, 0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, "
        "0x00,\n"
        "  /* 1: U+0021 */ 0x80, 0x01, 0xFF, 0xFF,\n"
        "  /* 2: U+0022 */\n"
        "  /* 3: U+0023 */ 0xA0,\n"
        "  /* 4: U+0024 */ 0xA0,\n",
        "static const GFXglyph vq_glyphs[224] vq_STORAGE = {\n"
        "  {0, 9, 10, 9, 0, -6}, /* 0: U+0020 */\n"
        "  {12, 16, 2, 20, 0, -6}, /* 1: U+0021 */\n"
        "  {16, 0, 0, 0, 0, 0}, /* 2: U+0022 */\n"
        "  {16, 3, 1, 3, 0, -6}, /* 3: U+0023 */\n"
        "  {17, 3, 1, 255, 1, -6}, /* 4: U+0024 */\n",
        "static const GFXfont vq_font vq_STORAGE = {\n"
        "  (uint8_t *)vq_bitmap, (GFXglyph *)vq_glyphs, vq_FIRST_CODE, vq_LAST_CODE, 10\n};\n"})
    EXPECT_NE(made.out.find(line), std::string::npos) << "no\n" << line << "\nin\n" << made.out;
  EXPECT_EQ(StorageMisses(made.out), "");
  EXPECT_EQ(made.out.find("GFXglyph;"), std::string::npos) << "the library declares the structs";
  EXPECT_EQ(made.err,
            "velloquin-font: warning: 1 character is wider than 255 (the first: 4, width 300); "
            "xAdvance holds 255 for them\n"
            "velloquin-font: warning: 17 characters are left out: the gfx layout holds U+0020 to "
            "U+00FF only (the first left out: 224, U+0100)\n");

  // Characters outside the run are left out, said so; a code inside it that the font
  // lacks (U+0044) gets an empty glyph; a run must start within a byte.
  const ToolResult listed = RunTool({"to-c", edge, "-", "--name", "vq", "--layout", "gfx",
                                     "--codes", "0x41-0x43,0x263A,0x45,0x10FFFF"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  EXPECT_NE(listed.out.find("#define vq_FIRST_CODE 65\n#define vq_LAST_CODE 69\n"),
            std::string::npos);
  EXPECT_EQ(listed.out.find("vq_ASCENT"), std::string::npos);
  EXPECT_NE(listed.out.find("static const GFXglyph vq_glyphs[5] "), std::string::npos);
  EXPECT_NE(listed.out.find("/* 2: U+0043 */\n  {16, 0, 0, 0, 0, 0}, /* U+0044: none */\n"),
            std::string::npos)
      << listed.out;
  EXPECT_EQ(listed.err,
            "velloquin-font: warning: 1 character is wider than 255 (the first: 4, width 300); "
            "xAdvance holds 255 for them\n"
            "velloquin-font: warning: 2 characters are left out: the gfx layout holds U+0041 to "
            "U+0045 only (the first left out: 3, U+263A)\n");
  struct Refusal {
    std::vector<std::string> options;
    std::string message;
  };
  for (const Refusal& r : std::vector<Refusal>{
           {{"--codes", "0x10000,0x41"},
            "the gfx layout holds codes 0 to 0xFF: character 0 is U+10000"},
           {{"--first-code", "256"}, "the gfx layout holds codes 0 to 0xFF: character 0 is U+0100"},
       }) {
    std::vector<std::string> args = {"to-c", edge, In("x.h"), "--layout", "gfx"};
    args.insert(args.end(), r.options.begin(), r.options.end());
    const ToolResult result = RunTool(args);
    EXPECT_EQ(result.status, 1) << r.message;
    // Named as every export names a font it cannot write: "FILE: problem".
    EXPECT_EQ(result.err, "velloquin-font: " + edge + ": " + r.message + "\n");
    EXPECT_FALSE(fs::exists(In("x.h")));
  }
}

TEST_F(TextAndCTest, TextThatShowPrintsBecomesTheFontAgain) {
  // Fonts laid out as new lays them out: byte for byte when no pixel is hidden, else
  // everything that show shows.
  const std::string small = Put("small.font", FontBuilder(4, 3)
                                                  .AllChars(4)
                                                  .Picture(33, {"#..#", ".##.", "####"})
                                                  .Char(34, 968 + 34 * 32, 0)
                                                  .Build());
  const std::string edge = Put("edge.font", EdgeFont());
  struct Case {
    std::string font;
    bool sameBytes;
    std::vector<std::string> options;
  };
  const std::vector<Case> cases = {
      {SAMPLE_FONT_PATH, true, {}},
      {small, true, {}},
      {edge, false, {"--force"}},  // widths 20 and 300 are above MaxCharWidth 16
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string text = In("t" + std::to_string(n)), copy = In("g" + std::to_string(n));
    ++n;
    ASSERT_EQ(RunShell("velloquin-font show '" + c.font + "' > " + text, "").status, 0);
    std::vector<std::string> args = {"from-text", text, copy};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ToolResult made = RunTool(args);
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.out + made.err, "");
    EXPECT_EQ(RunTool({"show", copy}).out, Slurp(text)) << c.font;
    if (c.sameBytes) {
      EXPECT_EQ(Slurp(copy), Slurp(c.font)) << c.font;
    }
  }
  const Bytes copy = [&] {
    const std::string bytes = Slurp(In("g2"));
    return Bytes(bytes.begin(), bytes.end());
  }();
  EXPECT_EQ(WordAt(copy, 968 + 3 * 32), 0xA000) << "the pixel past the width is gone";
  EXPECT_EQ(WordAt(copy, 968 + 3 * 32 + 24), 0) << "the pixel past CharHeight is gone";
  EXPECT_EQ(WordAt(copy, 968 + 2 * 32), 0) << "the pixels of a character of width 0 are gone";

  // From a pipe, in any order, with the offsets of another layout, CR LF line ends and
  // a byte-order mark: the text's pictures are the font's.
  std::string text = "\xEF\xBB\xBFMaxCharWidth 3 CharHeight 2\r\n\r\n";
  text += "char 5 offset 12 width 3\r\n#.#\r\n.#.\r\n";
  for (int i = 240; i >= 0; --i)
    if (i != 5) text += "char " + std::to_string(i) + " offset 0 width 0\n\n\n";
  Put("hand.txt", text);
  const ToolResult piped =
      RunShell("velloquin-font from-text - hand.font < hand.txt", dir.Dir().string());
  ASSERT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(RunTool({"show", In("hand.font"), "5", "6"}).out,
            "MaxCharWidth 3 CharHeight 2\n\n"
            "char 5 U+0025 offset 1128 width 3\n"
            "#.#\n"
            ".#.\n"
            "\n"
            "char 6 U+0026 offset 1160 width 0\n\n");
}

TEST_F(TextAndCTest, MalformedTextIsRefusedWithItsLine) {
  ASSERT_EQ(
      RunTool({"new", In("base.font"), "--max-width", "3", "--height", "2", "--width", "2"}).status,
      0);
  // Lines 1 and 2 are the header and a blank line; character 0 is lines 3 to 6, and
  // character i lines 3 + 4 i to 6 + 4 i. Without the codes, as show printed it before
  // it printed them: such texts are still read.
  const std::string base = std::regex_replace(RunTool({"show", In("base.font")}).out,
                                              std::regex(" U\\+[0-9A-F]+ offset"), " offset");
  ASSERT_EQ(base.rfind("MaxCharWidth 3 CharHeight 2\n\nchar 0 offset 968 width 2\n..\n..\n\n"
                       "char 1 offset 1000 width 2\n..\n..\n\n",
                       0),
            0u);
  const std::string lastChar = "char 240 offset 8648 width 2\n..\n..\n\n";
  struct Case {
    std::string from, to;  // base with the first from replaced by to
    std::string error;     // what follows "velloquin-font: t.txt:"
  };
  const std::vector<Case> cases = {
      {base, "", "1: expected 'MaxCharWidth W CharHeight H'"},
      {"MaxCharWidth 3 ", "MaxCharWidth 3 CharHeight 2 ",
       "1: expected 'MaxCharWidth W CharHeight H'"},
      {"CharHeight 2", "CharHeight x", "1: CharHeight 'x' is not a whole number from 0 to 65535"},
      {"CharHeight 2", "CharHeight -2", "1: CharHeight '-2' is not a whole number from 0 to 65535"},
      {"MaxCharWidth 3", "MaxCharWidth 17",
       "1: MaxCharWidth 17 is not 1 to 16 (--force allows up to 65535)"},
      {"CharHeight 2", "CharHeight 0",
       "1: CharHeight 0 is not 1 to 16 (--force allows up to 65535)"},
      {"char 0 offset", "chr 0 offset",
       "3: expected 'char INDEX [U+CODE] offset OFFSET width WIDTH'"},
      {"width 2\n", "width 2 more\n",
       "3: expected 'char INDEX [U+CODE] offset OFFSET width WIDTH'"},
      {"char 0 offset", "char 241 offset", "3: INDEX '241' is not a whole number from 0 to 240"},
      {"char 0 offset", "char 0000000000241 offset",
       "3: INDEX '0000000000241' is not a whole number from 0 to 240"},
      {"char 0 offset", "char 1234567890 offset",
       "3: INDEX '1234567890' is not a whole number from 0 to 240"},
      {"offset 968", "offset 70000", "3: OFFSET '70000' is not a whole number from 0 to 65535"},
      {"offset 968 width 2", "offset 968 width 4",
       "3: width 4 of char 0 is above MaxCharWidth 3 (--force allows up to 65535)"},
      {"..\n..\n\nchar 1", ".#\n.x\n\nchar 1",
       "5: row 1 of char 0 is '.x': only '#' and '.' are pixels"},
      {"..\n..\n\nchar 1", "..\n#\x1B\n\nchar 1",
       "5: row 1 of char 0 is '#\\x1b': only '#' and '.' are pixels"},
      {"..\n..\n\nchar 1", "..\n" + std::string(1000, '#') + "x\n\nchar 1",
       "5: row 1 of char 0 is '" + std::string(40, '#') + "...': only '#' and '.' are pixels"},
      {"..\n..\n\nchar 1", "..\n.\n\nchar 1", "5: row 1 of char 0 has 1 pixel, not 2 (its width)"},
      {"..\n..\n\nchar 1", "..\n...\n\nchar 1",
       "5: row 1 of char 0 has 3 pixels, not 2 (its width)"},
      {"..\n..\n\nchar 1", "..\n\nchar 1", "5: char 0 has only 1 of its 2 rows (CharHeight 2)"},
      {"..\n..\n\nchar 1", "..\nchar 1", "5: char 0 has only 1 of its 2 rows (CharHeight 2)"},
      {lastChar, "char 240 offset 8648 width 2\n..",
       "964: char 240 has only 1 of its 2 rows (CharHeight 2)"},
      {"..\n..\n\nchar 1", "..\n..\n..\n\nchar 1", "6: a row too many: CharHeight is 2"},
      {"..\n..\n\nchar 1", "..\n..\n\n..\nchar 1",
       "7: a row where a 'char' line belongs (a character of width 0 has no rows)"},
      {"char 1 offset", "char 0 offset", "7: char 0 again (first on line 3)"},
      {lastChar, "", "962: 1 character is missing, the first char 240 (a font has all 241)"},
  };
  for (const Case& c : cases) {
    std::string text = base;
    const std::size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.from;
    text.replace(at, c.from.size(), c.to);
    Put("t.txt", text);
    const auto before = FilesIn(dir.Dir());
    const ToolResult result = RunTool({"from-text", "t.txt", "new.font"}, dir.Dir().string());
    EXPECT_EQ(result.status, 1) << c.error;
    EXPECT_EQ(result.err, "velloquin-font: t.txt:" + c.error + "\n");
    EXPECT_EQ(FilesIn(dir.Dir()), before) << c.error;
  }

  // --force lifts the limits of new, and an existing font is never replaced.
  std::string wide = base;
  const std::string char0 = "width 2\n..\n..\n";
  wide.replace(wide.find(char0), char0.size(), "width 4\n..#.\n....\n");
  Put("wide.txt", wide);
  ASSERT_EQ(RunTool({"from-text", In("wide.txt"), In("wide.font"), "--force"}).status, 0);
  EXPECT_EQ(RunTool({"show", In("wide.font"), "0", "--force"}).out,
            "MaxCharWidth 3 CharHeight 2\n\nchar 0 U+0020 offset 968 width 4\n"
            "..#.\n"
            "....\n"
            "\n");
  const ToolResult existing = RunTool({"from-text", In("wide.txt"), In("base.font")});
  EXPECT_EQ(existing.status, 1);
  EXPECT_EQ(existing.err,
            "velloquin-font: Cannot create file " + In("base.font") + " (File exists)\n");
}

TEST_F(TextAndCTest, HelpOfBothCommands) {
  const ToolResult help = RunTool({"--help"});
  for (const char* name : {"to-c", "from-text"}) {
    EXPECT_NE(help.out.find(std::string("\n  ") + name + " "), std::string::npos) << name;
    const ToolResult own = RunTool({name, "--help"});
    EXPECT_EQ(own.status, 0) << name;
    EXPECT_EQ(own.out.rfind(std::string("Usage: velloquin-font ") + name + " ", 0), 0u) << name;
  }
  EXPECT_NE(RunTool({"from-text", "--help"}).out.find("OFFSET of the text is not used"),
            std::string::npos);
}

}  // namespace
