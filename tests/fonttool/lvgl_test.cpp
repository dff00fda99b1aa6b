// to-c --layout lvgl, checked as LVGL takes a font: the C file compiled against LVGL's
// own declarations (8.4, 9.0 to 9.2, 9.3 and later), and a reader written from LVGL's
// lookup and its label's placement drawing text that must equal render's.
#include <gtest/gtest.h>

#include <filesystem>

#include "FileText.h"
#include "FontBuilder.h"
#include "TempFile.h"
#include "ToolRun.h"

namespace {

namespace fs = std::filesystem;

// LVGL's declarations of a font as its lv_font.h and lv_font_fmt_txt.h give them, for
// the version that LVGL_VERSION_MAJOR and LVGL_VERSION_MINOR name (as lv_version.h
// defines them): 8.4 (lv_coord_t 16 bits, a glyph cache), 9.0 to 9.2, and 9.3 on
// (static_bitmap, stride). LV_FONT_FMT_TXT_LARGE 0, LVGL's default.
constexpr const char* LvglHeader = R"(#ifndef LVGL_H
#define LVGL_H
#include <stdint.h>
#include <stddef.h>
#include <stdbool.h>

#define LV_FONT_FMT_TXT_LARGE 0
#define LV_ATTRIBUTE_LARGE_CONST

struct _lv_font_t;
#if LVGL_VERSION_MAJOR == 8
typedef int16_t lv_coord_t;
typedef struct {
    const struct _lv_font_t * resolved_font;
    uint16_t adv_w;
    uint16_t box_w;
    uint16_t box_h;
    int16_t ofs_x;
    int16_t ofs_y;
    uint8_t bpp: 4;
    uint8_t is_placeholder: 1;
} lv_font_glyph_dsc_t;
#else
typedef struct _lv_draw_buf_t lv_draw_buf_t;
typedef struct {
    const struct _lv_font_t * resolved_font;
    uint16_t adv_w;
    uint16_t box_w;
    uint16_t box_h;
    int16_t ofs_x;
    int16_t ofs_y;
    uint8_t format;
    uint8_t is_placeholder: 1;
    union {
        uint32_t index;
        const void * src;
    } gid;
} lv_font_glyph_dsc_t;
#endif

enum _lv_font_subpx_t {
    LV_FONT_SUBPX_NONE,
    LV_FONT_SUBPX_HOR,
    LV_FONT_SUBPX_VER,
    LV_FONT_SUBPX_BOTH,
};
typedef uint8_t lv_font_subpx_t;

typedef struct _lv_font_t {
    bool (*get_glyph_dsc)(const struct _lv_font_t *, lv_font_glyph_dsc_t *, uint32_t letter, uint32_t letter_next);
#if LVGL_VERSION_MAJOR == 8
    const uint8_t * (*get_glyph_bitmap)(const struct _lv_font_t *, uint32_t);
    lv_coord_t line_height;
    lv_coord_t base_line;
    uint8_t subpx  : 2;
#else
    const void * (*get_glyph_bitmap)(lv_font_glyph_dsc_t *, lv_draw_buf_t *);
    void (*release_glyph)(const struct _lv_font_t *, lv_font_glyph_dsc_t *);
    int32_t line_height;
    int32_t base_line;
    uint8_t subpx   : 2;
    uint8_t kerning : 1;
#if LVGL_VERSION_MINOR >= 3
    uint8_t static_bitmap : 1;
#endif
#endif
    int8_t underline_position;
    int8_t underline_thickness;
    const void * dsc;
    const struct _lv_font_t * fallback;
    void * user_data;
} lv_font_t;

#define LV_FONT_DECLARE(font_name) extern const lv_font_t font_name;

typedef struct {
    uint32_t bitmap_index : 20;
    uint32_t adv_w : 12;
    uint8_t box_w;
    uint8_t box_h;
    int8_t ofs_x;
    int8_t ofs_y;
} lv_font_fmt_txt_glyph_dsc_t;

enum _lv_font_fmt_txt_cmap_type_t {
    LV_FONT_FMT_TXT_CMAP_FORMAT0_FULL,
    LV_FONT_FMT_TXT_CMAP_SPARSE_FULL,
    LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY,
    LV_FONT_FMT_TXT_CMAP_SPARSE_TINY,
};
typedef uint8_t lv_font_fmt_txt_cmap_type_t;

typedef struct {
    uint32_t range_start;
    uint16_t range_length;
    uint16_t glyph_id_start;
    const uint16_t * unicode_list;
    const void * glyph_id_ofs_list;
    uint16_t list_length;
    lv_font_fmt_txt_cmap_type_t type;
} lv_font_fmt_txt_cmap_t;

#if LVGL_VERSION_MAJOR == 8
typedef struct {
    uint32_t last_letter;
    uint32_t last_glyph_id;
} lv_font_fmt_txt_glyph_cache_t;
#endif

typedef struct {
    const uint8_t * glyph_bitmap;
    const lv_font_fmt_txt_glyph_dsc_t * glyph_dsc;
    const lv_font_fmt_txt_cmap_t * cmaps;
    const void * kern_dsc;
    uint16_t kern_scale;
    uint16_t cmap_num       : 9;
    uint16_t bpp            : 4;
    uint16_t kern_classes   : 1;
    uint16_t bitmap_format  : 2;
#if LVGL_VERSION_MAJOR == 8
    lv_font_fmt_txt_glyph_cache_t * cache;
#elif LVGL_VERSION_MINOR >= 3
    uint8_t stride;
#endif
} lv_font_fmt_txt_dsc_t;

#if LVGL_VERSION_MAJOR == 8
const uint8_t * lv_font_get_bitmap_fmt_txt(const lv_font_t * font, uint32_t letter);
#else
const void * lv_font_get_bitmap_fmt_txt(lv_font_glyph_dsc_t * g_dsc, lv_draw_buf_t * draw_buf);
#endif
bool lv_font_get_glyph_dsc_fmt_txt(const lv_font_t * font, lv_font_glyph_dsc_t * dsc_out, uint32_t unicode_letter,
                                   uint32_t unicode_letter_next);
#endif
)";

// A reader of the font vq written from what LVGL's code does. A code's glyph id comes
// from the first character map whose range holds it (the lookup stops there; id 0:
// none, and U+0000 is never looked up); the four map types as LVGL reads them, a sparse
// list searched by halves. A label draws glyph g of a line at pen x + ofs_x and, y down,
// at line_top + (line_height - base_line) - box_h - ofs_y; its box's pixels follow one
// another row after row from bit 0x80 of byte bitmap_index; the pen moves on by
// adv_w / 16, and a new line starts line_height lower. Standard input: the text's codes
// in decimal (10 a new line). Arguments W H: prints the picture, '#' lit, '.' dark, and
// "outside" for a pixel off it, "missing U+X" for a code without a glyph, and
// "overlap"/"long range"/"id 0 used" where the font breaks LVGL's rules.
constexpr const char* Reader = R"(#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "lvgl/lvgl.h"

LV_FONT_DECLARE(vq)

/* Only their addresses are needed: the reader reads the tables itself. */
#if LVGL_VERSION_MAJOR == 8
const uint8_t * lv_font_get_bitmap_fmt_txt(const lv_font_t * font, uint32_t letter) {
  (void)font, (void)letter;
  return NULL;
}
#else
const void * lv_font_get_bitmap_fmt_txt(lv_font_glyph_dsc_t * g_dsc, lv_draw_buf_t * draw_buf) {
  (void)g_dsc, (void)draw_buf;
  return NULL;
}
#endif
bool lv_font_get_glyph_dsc_fmt_txt(const lv_font_t * font, lv_font_glyph_dsc_t * dsc_out,
                                   uint32_t letter, uint32_t letter_next) {
  (void)font, (void)dsc_out, (void)letter, (void)letter_next;
  return false;
}

static uint32_t glyph_id(const lv_font_fmt_txt_dsc_t *fdsc, uint32_t letter) {
  uint16_t i;
  if (letter == 0) return 0;
  for (i = 0; i < fdsc->cmap_num; ++i) {
    const lv_font_fmt_txt_cmap_t *map = &fdsc->cmaps[i];
    const uint32_t rcp = letter - map->range_start;
    uint32_t low = 0, high = map->list_length;
    if (rcp >= map->range_length) continue;
    if (map->type == LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY) return map->glyph_id_start + rcp;
    if (map->type == LV_FONT_FMT_TXT_CMAP_FORMAT0_FULL)
      return map->glyph_id_start + ((const uint8_t *)map->glyph_id_ofs_list)[rcp];
    while (low < high) {
      const uint32_t middle = (low + high) / 2;
      if (map->unicode_list[middle] == rcp) {
        if (map->type == LV_FONT_FMT_TXT_CMAP_SPARSE_TINY) return map->glyph_id_start + middle;
        return map->glyph_id_start + ((const uint16_t *)map->glyph_id_ofs_list)[middle];
      }
      if (map->unicode_list[middle] < rcp) low = middle + 1;
      else high = middle;
    }
    return 0;
  }
  return 0;
}

static char canvas[64][1024];
static int width, height;

int main(int argc, char **argv) {
  const lv_font_t *font = &vq;
  const lv_font_fmt_txt_dsc_t *fdsc = (const lv_font_fmt_txt_dsc_t *)font->dsc;
  unsigned long letter;
  int x = 0, line_top = 0, row, i, j;
  if (argc != 3) return 2;
  width = atoi(argv[1]), height = atoi(argv[2]);
  if (width > 1024 || height > 64) return 3;
  if (fdsc->bpp != 1 || fdsc->bitmap_format != 0 || fdsc->kern_dsc != NULL) printf("not plain 1 bpp\n");
  for (i = 0; i < fdsc->cmap_num; ++i)
    for (j = 0; j < fdsc->cmap_num; ++j) {
      const lv_font_fmt_txt_cmap_t *a = &fdsc->cmaps[i], *b = &fdsc->cmaps[j];
      if (i != j && a->range_start <= b->range_start && b->range_start < a->range_start + a->range_length)
        printf("overlap\n");
    }
  if (fdsc->glyph_dsc[0].box_w || fdsc->glyph_dsc[0].box_h || fdsc->glyph_dsc[0].adv_w)
    printf("id 0 used\n");
  for (row = 0; row < height; ++row) memset(canvas[row], '.', (size_t)width);
  while (scanf("%lu", &letter) == 1) {
    uint32_t id;
    const lv_font_fmt_txt_glyph_dsc_t *g;
    const uint8_t *bits;
    int top, k;
    if (letter == 10) {
      x = 0;
      line_top += font->line_height;
      continue;
    }
    id = glyph_id(fdsc, (uint32_t)letter);
    if (id == 0) {
      printf("missing U+%04lX\n", letter);
      continue;
    }
    g = &fdsc->glyph_dsc[id];
    bits = fdsc->glyph_bitmap + g->bitmap_index;
    top = line_top + (font->line_height - font->base_line) - g->box_h - g->ofs_y;
    for (k = 0; k < g->box_w * g->box_h; ++k)
      if (bits[k / 8] & (0x80 >> (k % 8))) {
        const int px = x + g->ofs_x + k % g->box_w, py = top + k / g->box_w;
        if (px < 0 || py < 0 || px >= width || py >= height) printf("outside\n");
        else canvas[py][px] = '#';
      }
    x += g->adv_w / 16;
  }
  for (row = 0; row < height; ++row) printf("%.*s\n", width, canvas[row]);
  return 0;
}
)";

// The versions the font must compile against, as cc arguments.
const std::vector<std::string> Versions = {
    "-DLVGL_VERSION_MAJOR=8 -DLVGL_VERSION_MINOR=4",
    "-DLVGL_VERSION_MAJOR=9 -DLVGL_VERSION_MINOR=2",
    "-DLVGL_VERSION_MAJOR=9 -DLVGL_VERSION_MINOR=3",
};

class LvglTest : public ::testing::Test, protected ToolDirectory {
 protected:
  void SetUp() override {
    fs::create_directories(dir.Dir() / "lvgl");
    Put("lvgl/lvgl.h", std::string(LvglHeader));
    Put("reader.c", std::string(Reader));
  }

  // Builds reader.c with font.c, once for each version; "" when all built, else what
  // the compiler said.
  std::string Build() {
    std::string said;
    for (std::size_t v = 0; v < Versions.size(); ++v) {
      const ToolResult built =
          RunShell("cc -std=c99 -Wall -Wextra -Werror -I. " + Versions[v] + " -o reader" +
                       std::to_string(v) + " reader.c font.c 2>&1",
                   dir.Dir().string());
      if (built.status != 0) said += Versions[v] + ":\n" + built.out;
    }
    return said;
  }

  // What each version's reader draws of codes into a picture W x H: the same for all,
  // or the first that differs, marked.
  std::string Read(const std::u32string& codes, std::size_t w, std::size_t h) {
    std::string text;
    for (char32_t code : codes) text += std::to_string(code) + " ";
    Put("text", text);
    std::string first;
    for (std::size_t v = 0; v < Versions.size(); ++v) {
      const ToolResult read = RunShell("./reader" + std::to_string(v) + " " + std::to_string(w) +
                                           " " + std::to_string(h) + " < text",
                                       dir.Dir().string());
      const std::string out = "status " + std::to_string(read.status) + "\n" + read.out;
      if (v == 0)
        first = out;
      else if (out != first)
        return first + "differs from " + Versions[v] + ":\n" + out;
    }
    return first;
  }
};

std::string Utf8(const std::u32string& text) {
  std::string utf8;
  for (const char32_t code : text) {
    if (code < 0x80)
      utf8 += char(code);
    else if (code < 0x800)
      utf8 += {char(0xC0 | code >> 6), char(0x80 | (code & 0x3F))};
    else if (code < 0x10000)
      utf8 +=
          {char(0xE0 | code >> 12), char(0x80 | (code >> 6 & 0x3F)), char(0x80 | (code & 0x3F))};
    else
      utf8 += {char(0xF0 | code >> 18), char(0x80 | (code >> 12 & 0x3F)),
               char(0x80 | (code >> 6 & 0x3F)), char(0x80 | (code & 0x3F))};
  }
  return utf8;
}

// Blank characters, width 0 with pixels, ink on the top and bottom rows, past the width.
Bytes OddFont() {
  FontBuilder font(8, 6);
  font.AllChars(4);
  font.Picture(0, {});                                         // blank, width 4
  font.Char(1, 968 + 32, 0).Picture(1, {"###"});               // width 0: nothing shown, no advance
  font.Picture(2, {"#...", "", "", "", "", "...#"});           // top and bottom rows
  font.Char(3, 968 + 96, 2).Picture(3, {"..", ".#", "####"});  // past the width: cut
  font.Char(4, 968 + 128, 8).Picture(4, {"", "", "########", "#......#"});
  return font.Build();
}

TEST_F(LvglTest, FontsDrawInALabelAsRenderDrawsThem) {
  const std::string sample = Put("sample.font", Slurp(SAMPLE_FONT_PATH));
  const std::string odd = Put("odd.font", OddFont());
  ASSERT_EQ(RunTool({"props", odd, "--ascent", "4"}).status, 0);
  // A proportional font from an outline font: its ascent (8) is above its height (10).
  const std::string outline = In("dejavu.font");
  ASSERT_EQ(RunTool({"from-ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", outline,
                     "--size", "9", "--codes", "0x20-0x7E", "--quiet"})
                .status,
            0);
  ASSERT_NE(Slurp(outline + ".props").find("ascent 8\n"), std::string::npos);
  // Scattered codes, with shared ones: U+0391 and U+0410 are drawn as A, U+1F600 as B.
  const std::string scattered = Put("scattered.font", Slurp(SAMPLE_FONT_PATH));
  Put("scattered.font.props",
      std::string("codes 0x41-0x43,0x61,0xE9,0x263A,0x10000,0x10FFFF,0x3000-0x3010\n"
                  "shared-codes 0x41=0x391,0x410;0x42=0x1F600\nascent 12\n"));
  const std::string maps = Put("maps.font", Slurp(SAMPLE_FONT_PATH));
  Put("maps.font.props", std::string("codes 0x41-0x43,0x3000-0x3010,0x5000,0x5100,0x5200\n"
                                     "shared-codes 0x41=0x45,0x20000;0x43=0x20100\n"));

  struct Case {
    std::string font;
    std::vector<std::string> options;  // given to to-c and render alike
    std::u32string text;               // what the label shows
    std::u32string rendered;           // what render is given, when it differs
  };
  const std::vector<Case> cases = {
      {sample, {"--ascent", "12"}, U"Hello, World!\n{Jig} \u00E9\u0110", U""},
      {outline, {}, U"Hgy, Wq!\nAj_|", U""},
      {scattered,
       {},
       U"ABCa\u00E9\n\u0391\u0410\U0001F600\u263A\U00010000\U0010FFFF\u3005",
       U"ABCa\u00E9\nAAB\u263A\U00010000\U0010FFFF\u3005"},
      {scattered, {"--codes", "0x41,0x20000,0x42"}, U"AB\U00020000", U""},
      // Every map type: FORMAT0_FULL (U+0041 to U+0045, a gap at U+0044), FORMAT0_TINY,
      // SPARSE_TINY (U+5000 to U+5200) and SPARSE_FULL (U+20000 and U+20100).
      {maps,
       {},
       U"ABCE\u3000\u3010\n\u5000\u5100\u5200\U00020000\U00020100",
       U"ABCA\u3000\u3010\n\u5000\u5100\u5200AC"},
      {odd, {"--first-code", "0x21"}, U"!\"#$%\n%$#\"!", U""},
  };
  for (const Case& c : cases) {
    const std::string what = fs::path(c.font).filename().string() + " " + Utf8(c.text);
    std::vector<std::string> args = {"to-c", c.font,   In("font.c"), "--layout",
                                     "lvgl", "--name", "vq"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ToolResult made = RunTool(args);
    ASSERT_EQ(made.status, 0) << what << ": " << made.err;
    ASSERT_EQ(Build(), "") << what;

    std::vector<std::string> renderArgs = {"render", c.font,
                                           Utf8(c.rendered.empty() ? c.text : c.rendered)};
    for (std::size_t k = 0; k < c.options.size(); k += 2)
      if (c.options[k] != "--ascent")
        renderArgs.insert(renderArgs.end(), {c.options[k], c.options[k + 1]});
    const ToolResult rendered = RunTool(renderArgs);
    ASSERT_EQ(rendered.status, 0) << what << ": " << rendered.err;
    const std::size_t w = rendered.out.find('\n');
    const std::size_t h = std::count(rendered.out.begin(), rendered.out.end(), '\n');
    EXPECT_EQ(Read(c.text, w, h), "status 0\n" + rendered.out) << what;

    if (c.font == maps) {
      const std::string file = Slurp(In("font.c"));
      for (const char* type : {"FORMAT0_FULL}, /* U+0041 to U+0045", "FORMAT0_TINY}, /* U+3000",
                               "SPARSE_TINY}, /* U+5000", "SPARSE_FULL}, /* U+20000"})
        EXPECT_NE(file.find(type), std::string::npos) << type;
      // A code in a range that the font lacks, and U+0000.
      EXPECT_EQ(Read({0x44, 0, 0x5001}, 1, 1),
                "status 0\nmissing U+0044\nmissing U+0000\nmissing U+5001\n.\n");
    }
  }
}

// The reader against a font written by hand from LVGL's rules: a line 4 rows tall with
// the baseline 1 row above its bottom; glyph 1 a dot 1 x 1 one column right of the pen,
// on the baseline (ofs_y 0); glyph 2 a diagonal 2 x 2 reaching 1 row below it
// (ofs_y -1), its bits 0x90 "#." ".#" back to back; glyph 3 blank, 1 column wide. A
// FORMAT0_FULL map holds ids themselves from glyph_id_start 0 (0: none), a SPARSE_TINY
// one ids from glyph_id_start in its list's order; a code is looked up in the first
// map whose range holds it only, the later overlapping FORMAT0_TINY map never reached.
TEST_F(LvglTest, ReaderPlacesGlyphsByLvglsRules) {
  Put("font.c", std::string(R"(#include "lvgl/lvgl.h"
static const uint8_t bitmap[] = {0x80, 0x90};
static const lv_font_fmt_txt_glyph_dsc_t glyphs[] = {
  {.bitmap_index = 0, .adv_w = 0, .box_w = 0, .box_h = 0, .ofs_x = 0, .ofs_y = 0},
  {.bitmap_index = 0, .adv_w = 48, .box_w = 1, .box_h = 1, .ofs_x = 1, .ofs_y = 0},
  {.bitmap_index = 1, .adv_w = 32, .box_w = 2, .box_h = 2, .ofs_x = 0, .ofs_y = -1},
  {.bitmap_index = 2, .adv_w = 16, .box_w = 0, .box_h = 0, .ofs_x = 0, .ofs_y = 0},
};
static const uint16_t sparse_codes[] = {0, 2};
static const uint8_t full_ids[] = {2, 0, 2};
static const uint16_t sparse_full_codes[] = {0, 5};
static const uint16_t sparse_full_ids[] = {1, 2};
static const lv_font_fmt_txt_cmap_t maps[] = {
  {.range_start = 0x41, .range_length = 1, .glyph_id_start = 1, .unicode_list = NULL,
   .glyph_id_ofs_list = NULL, .list_length = 0, .type = LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY},
  {.range_start = 0x100, .range_length = 3, .glyph_id_start = 2, .unicode_list = sparse_codes,
   .glyph_id_ofs_list = NULL, .list_length = 2, .type = LV_FONT_FMT_TXT_CMAP_SPARSE_TINY},
  {.range_start = 0x200, .range_length = 3, .glyph_id_start = 0, .unicode_list = NULL,
   .glyph_id_ofs_list = full_ids, .list_length = 3, .type = LV_FONT_FMT_TXT_CMAP_FORMAT0_FULL},
  {.range_start = 0x300, .range_length = 6, .glyph_id_start = 0, .unicode_list = sparse_full_codes,
   .glyph_id_ofs_list = sparse_full_ids, .list_length = 2, .type = LV_FONT_FMT_TXT_CMAP_SPARSE_FULL},
  {.range_start = 0x100, .range_length = 2, .glyph_id_start = 1, .unicode_list = NULL,
   .glyph_id_ofs_list = NULL, .list_length = 0, .type = LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY},
};
static const lv_font_fmt_txt_dsc_t dsc = {
  .glyph_bitmap = bitmap, .glyph_dsc = glyphs, .cmaps = maps, .kern_dsc = NULL,
  .kern_scale = 0, .cmap_num = 5, .bpp = 1, .kern_classes = 0, .bitmap_format = 0,
};
const lv_font_t vq = {
  .get_glyph_dsc = lv_font_get_glyph_dsc_fmt_txt, .get_glyph_bitmap = lv_font_get_bitmap_fmt_txt,
  .line_height = 4, .base_line = 1, .dsc = &dsc,
};
)"));
  ASSERT_EQ(Build(), "");
  EXPECT_EQ(Read({0x41, 0x100, 0x102, 0x202, 0x300, 0x305, 0x201, 0x101, 0}, 13, 4),
            "status 0\n"
            "overlap\n"
            "overlap\n"
            "missing U+0201\n"
            "missing U+0101\n"
            "missing U+0000\n"
            ".............\n"
            ".............\n"
            ".#.#..#..#.#.\n"
            "....#..#....#\n");
}

// adv_w holds 12 bits in LVGL's default glyph descriptor: a width above 255 stops the
// build with a message, rather than drawing with a cut advance.
TEST_F(LvglTest, AWidthAbove255NeedsTheLargeDescriptor) {
  FontBuilder builder(8, 6);
  builder.AllChars(4).Char(5, 968 + 160, 300);
  const std::string wide = Put("wide.font", builder.Build());
  ASSERT_EQ(RunTool({"to-c", wide, In("font.c"), "--layout", "lvgl", "--name", "vq"}).status, 0);
  EXPECT_NE(Build().find("#error \"vq needs LV_FONT_FMT_TXT_LARGE 1"), std::string::npos);
}

TEST_F(LvglTest, CodesLvglCannotUseAndUnwritableOutputsWriteNothing) {
  const std::string sample = Put("sample.font", Slurp(SAMPLE_FONT_PATH));
  const std::string kept = Put("kept.c", std::string("kept\n"));
  struct Refusal {
    std::vector<std::string> args;
    std::string message;
  };
  const std::vector<Refusal> refusals = {
      {{"to-c", sample, kept, "--layout", "lvgl", "--first-code", "0"},
       "velloquin-font: " + sample +
           ": LVGL never looks up U+0000: character 0 has it (--first-code or --codes "
           "give other codes)\n"},
      {{"to-c", sample, kept, "--layout", "lvgl", "--codes", "0x41,0"},
       "velloquin-font: " + sample +
           ": LVGL never looks up U+0000: character 1 has it (--first-code or --codes "
           "give other codes)\n"},
      {{"to-c", sample, In("none/font.c"), "--layout", "lvgl"}, "none/font.c"},
  };
  for (const Refusal& r : refusals) {
    const auto before = FilesIn(dir.Dir());
    const ToolResult result = RunTool(r.args);
    EXPECT_NE(result.status, 0) << r.message;
    EXPECT_NE(result.err.find(r.message), std::string::npos) << result.err;
    EXPECT_EQ(FilesIn(dir.Dir()), before) << r.message;
    EXPECT_EQ(Slurp(kept), "kept\n");
  }
  const ToolResult help = RunTool({"to-c", "--help"});
  EXPECT_NE(help.out.find("--layout L      rows16 (default), rows8, pages, gfx or lvgl"),
            std::string::npos);
}

}  // namespace
