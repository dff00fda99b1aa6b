/*
 * Builds the text of a C source file that defines an LVGL font. LvglFont sorts the characters by
 * code, numbers them as glyph ids from 1 and joins the shared codes to them in one list of codes
 * and ids. One pass over the characters then collects bitmaps and descriptors, whose order must
 * stay that of the ids. Ranges splits the code list, which must be sorted and without duplicates
 * by then, into the character maps that LVGL searches. The text is put together so that each C
 * object is defined before another refers to it.
 */
#include "LvglFont.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "CHeader.h"
#include "Exception.h"
#include "Glyph.h"
#include "Messages.h"

using namespace FontFormat;

namespace {

// LVGL's character map types, by the names of its enum.
enum class MapType { Format0Tiny, SparseTiny, Format0Full, SparseFull };

const char* TypeName(MapType type) {
  switch (type) {
    case MapType::Format0Tiny:
      return "LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY";
    case MapType::SparseTiny:
      return "LV_FONT_FMT_TXT_CMAP_SPARSE_TINY";
    case MapType::Format0Full:
      return "LV_FONT_FMT_TXT_CMAP_FORMAT0_FULL";
    case MapType::SparseFull:
      return "LV_FONT_FMT_TXT_CMAP_SPARSE_FULL";
  }
  return "";
}

// Several codes can carry the same glyph id, as shared codes do, so the ids need not rise along
// with the codes.
struct Mapped {
  int code;
  int glyph;  // glyph id, from 1
};

// Both ends are inclusive: a range of one code has first equal to last.
struct Range {
  std::size_t first, last;  // of the mapped codes, in code order
  MapType type;
};

// A range's length is a uint16_t, and a sparse range's codes are uint16_t offsets.
constexpr int MaxRangeLength = 65535;

// Splits the codes (in code order) into character maps as lv_font_conv does: the split
// whose tables take the fewest bytes, each range's type the smallest that can hold it.
// A tiny type needs the range's glyph ids to follow one another (FORMAT0_TINY also its
// codes); the full types list a uint8_t a code of the range (FORMAT0_FULL) or a code and
// a uint16_t a code present (SPARSE_FULL); each map costs its own descriptor besides.
std::vector<Range> Ranges(const std::vector<Mapped>& mapped) {
  // Weighs a split against a longer list. Codes 65, 66, 70 with ids 1, 2, 3 cost 16 + 16 = 32
  // bytes as two FORMAT0_TINY maps but 16 + 3 x 2 = 22 as one SPARSE_TINY, which wins.
  constexpr long MapCost = 16;
  const std::size_t n = mapped.size();
  // best[k] is the lowest cost of the first k codes, and choice[i] the last range of the cheapest
  // split that ends with code i.
  std::vector<long> best(n + 1, 0);
  std::vector<Range> choice(n);
  for (std::size_t i = 0; i < n; ++i) {
    best[i + 1] = std::numeric_limits<long>::max();
    bool contiguous = true, idsInRow = true;
    // j is the first code of a range that ends at i, and runs from i down to 0; the test before
    // the decrement keeps the unsigned index from wrapping.
    for (std::size_t j = i + 1; j-- > 0;) {
      if (j < i) {
        // Each step compares just the newly added pair, so a flag once false stays false for all
        // longer ranges ending at i.
        contiguous = contiguous && mapped[j + 1].code == mapped[j].code + 1;
        idsInRow = idsInRow && mapped[j + 1].glyph == mapped[j].glyph + 1;
      }
      const long span = long(mapped[i].code) - mapped[j].code + 1;
      // The codes rise, so the span only grows as j falls and no earlier start can fit. A range of
      // one code has span 1, so best[i + 1] is set in any case.
      if (span > MaxRangeLength) break;
      const long count = long(i - j + 1);
      const auto consider = [&](bool allowed, long size, MapType type) {
        // On a tie the earlier candidate stays: the shorter range, or within one range the type
        // considered first.
        if (allowed && best[j] + MapCost + size < best[i + 1]) {
          best[i + 1] = best[j] + MapCost + size;
          choice[i] = {j, i, type};
        }
      };
      consider(contiguous && idsInRow, 0, MapType::Format0Tiny);
      consider(idsInRow, 2 * count, MapType::SparseTiny);
      consider(true, span, MapType::Format0Full);
      // Two bytes for a code's offset and two for its glyph id.
      consider(true, 4 * count, MapType::SparseFull);
    }
  }
  std::vector<Range> ranges;
  // Walks back from the last code: the first code of each chosen range is where the codes before
  // it end. An empty list gives no ranges.
  for (std::size_t end = n; end > 0; end = choice[end - 1].first) ranges.push_back(choice[end - 1]);
  std::reverse(ranges.begin(), ranges.end());
  return ranges;
}

// Writes the inside of a C array initializer, starting a new line every perLine values; the comma
// after the last value is valid C.
std::string List(const std::vector<long>& values, bool hex, int perLine) {
  std::string text;
  for (std::size_t k = 0; k < values.size(); ++k)
    text += std::string(k % perLine == 0 ? "\n   " : "") + " " +
            (hex ? "0x" + Hex(values[k], 4) : std::to_string(values[k])) + ",";
  return text + "\n";
}

}  // namespace

std::string LvglFont(const FontFile::Font& font, const LvglFontOptions& options) {
  const std::string& n = options.name;
  const CharCodes& codes = options.codes;
  const int ascent = options.ascent.value_or(font.charHeight);
  if (font.charHeight > std::numeric_limits<int16_t>::max())
    throw Exception("the lvgl layout holds a line height up to 32767: CharHeight is " +
                    std::to_string(font.charHeight));

  // The characters that have a code, in the order of their codes: glyph k + 1 is
  // characters[k].
  std::vector<int> characters;
  for (int i = 0; i < CharCount; ++i)
    if (codes.Code(i) >= 0) characters.push_back(i);
  std::sort(characters.begin(), characters.end(),
            [&](int a, int b) { return codes.Code(a) < codes.Code(b); });
  // The glyph id of each character, 0 for one without a code; the shared codes below look up their
  // glyph here.
  std::vector<int> glyphOf(CharCount, 0);
  std::vector<Mapped> mapped;
  for (std::size_t k = 0; k < characters.size(); ++k) {
    glyphOf[characters[k]] = int(k + 1);
    mapped.push_back({codes.Code(characters[k]), int(k + 1)});
  }
  // A shared code of a character that has no code here, or that is some character's
  // own code, reaches no glyph of its own.
  for (const auto& [key, others] : options.sharedCodes.byCode) {
    // The key is the character's own code; when no character has it, there is no glyph to share.
    const int i = codes.Index(key);
    if (i < 0) continue;
    for (int code : others)
      if (codes.Index(code) < 0) mapped.push_back({code, glyphOf[i]});
  }
  // unique drops only neighbours, so the sort must come first. A code that several characters
  // share is left with one entry, as Ranges needs strictly rising codes.
  std::sort(mapped.begin(), mapped.end(),
            [](const Mapped& a, const Mapped& b) { return a.code < b.code; });
  mapped.erase(std::unique(mapped.begin(), mapped.end(),
                           [](const Mapped& a, const Mapped& b) { return a.code == b.code; }),
               mapped.end());
  // The list is sorted, so looking at the first code is enough to find U+0000.
  if (!mapped.empty() && mapped.front().code == 0) {
    const int i = codes.Index(0);
    throw Exception("LVGL never looks up U+0000: " +
                    (i >= 0 ? "character " + std::to_string(i) + " has it"
                            : std::string("it is a shared code")) +
                    " (--first-code or --codes give other codes)");
  }

  // The glyphs' bitmaps and descriptors.
  std::string bitmap, descriptors;
  // The offset in the bitmap array at which the next glyph's bytes start.
  std::size_t total = 0;
  bool large = false;
  // The entry for id 0 makes an id the index of its descriptor, so glyph k + 1 lands at index k +
  // 1.
  descriptors +=
      "  {.bitmap_index = 0, .adv_w = 0, .box_w = 0, .box_h = 0, .ofs_x = 0, .ofs_y = 0}, "
      "/* id 0: none */\n";
  for (std::size_t k = 0; k < characters.size(); ++k) {
    const int i = characters[k];
    const Glyph glyph = VisibleGlyph(font, i);
    const InkBox ink = InkOf(glyph);
    const std::vector<unsigned> bytes = PackedInk(glyph, ink);
    // ink.top + ink.rows is the row just below the box. With an ascent of 12, a box ending there
    // at 12 stands on the baseline (0), and one ending at 14 reaches below it (-2).
    const int ofsY = ink.rows == 0 ? 0 : ascent - (ink.top + ink.rows);
    if (ofsY < std::numeric_limits<int16_t>::min() || ofsY > std::numeric_limits<int16_t>::max())
      throw Exception(
          "the lvgl layout holds a glyph up to 32767 rows from the baseline: character " +
          std::to_string(i) + " is " + std::to_string(ofsY));
    const int width = std::max(font.widths[i], 0);
    // The default descriptor has 12 bits for adv_w: 255 x 16 = 4080 fits, 256 x 16 = 4096 does
    // not. Its offsets are signed bytes.
    large = large || width > 255 || ofsY < -128 || ofsY > 127;
    const std::string comment = "/* " + std::to_string(k + 1) + ": U+" + Hex(codes.Code(i), 4) +
                                ", character " + std::to_string(i) + " */";
    // LVGL counts adv_w in sixteenths of a pixel, so a width of 8 is written as 128.
    descriptors +=
        "  {.bitmap_index = " + std::to_string(total) + ", .adv_w = " + std::to_string(width * 16) +
        ", .box_w = " + std::to_string(ink.columns) + ", .box_h = " + std::to_string(ink.rows) +
        ", .ofs_x = " + std::to_string(ink.left) + ", .ofs_y = " + std::to_string(ofsY) + "}, " +
        comment + "\n";
    // A blank glyph adds no bytes, so it has the same bitmap_index as the glyph after it; its 0 x
    // 0 box means nothing is read there.
    if (!bytes.empty()) {
      bitmap += "  " + comment;
      for (unsigned byte : bytes) bitmap += " 0x" + Hex(byte, 2) + ",";
      bitmap += "\n";
    }
    total += bytes.size();
  }

  std::string c;
  c += "/* Font " + CCommentName(options.path) +
       ", written by velloquin-font to-c in the lvgl layout.\n"
       "   " +
       n +
       " is an LVGL font (lv_font_fmt_txt, 1 bit per pixel, uncompressed) for\n"
       "   LVGL 8 and 9: compile this file with the program and declare the font where it\n"
       "   is used with LV_FONT_DECLARE(" +
       n + ").\n   Lines are " + std::to_string(font.charHeight) + " pixels apart, the baseline " +
       std::to_string(ascent) + " rows below their top. */\n\n";
  c += "#ifdef LV_LVGL_H_INCLUDE_SIMPLE\n#include \"lvgl.h\"\n#else\n#include "
       "\"lvgl/lvgl.h\"\n#endif\n\n";
  // An empty fallback, so that the bitmap's definition compiles where LVGL's configuration does
  // not define the macro.
  c += "#ifndef LV_ATTRIBUTE_LARGE_CONST\n#define LV_ATTRIBUTE_LARGE_CONST\n#endif\n\n";
  // Written only for a font that needs the large descriptor, so that other fonts build with either
  // setting.
  if (large)
    c += "#if !LV_FONT_FMT_TXT_LARGE\n#error \"" + n +
         " needs LV_FONT_FMT_TXT_LARGE 1: a width above 255 or a glyph more than 127 rows "
         "from the baseline\"\n#endif\n\n";

  // C has no empty arrays: a font without pixels still gets one byte.
  c += "static LV_ATTRIBUTE_LARGE_CONST const uint8_t " + n + "_glyph_bitmap[] = {\n" + bitmap +
       (total == 0 ? "  0\n" : "") + "};\n\n";
  c += "static const lv_font_fmt_txt_glyph_dsc_t " + n + "_glyph_dsc[] = {\n" + descriptors +
       "};\n\n";

  const std::vector<Range> ranges = Ranges(mapped);
  std::string maps;
  for (std::size_t r = 0; r < ranges.size(); ++r) {
    const Range& range = ranges[r];
    const int start = mapped[range.first].code;
    // Counts the span with its gaps, while count below has only the codes present: 65, 66, 70 give
    // a length of 6 and a count of 3.
    const int length = mapped[range.last].code - start + 1;
    const long count = long(range.last - range.first + 1);
    const bool sparse = range.type == MapType::SparseTiny || range.type == MapType::SparseFull;
    const bool tiny = range.type == MapType::Format0Tiny || range.type == MapType::SparseTiny;
    const std::string suffix = std::to_string(r);
    // A list that the range's type does not use stays NULL in its map.
    std::string unicodeList = "NULL", idList = "NULL";
    if (sparse) {
      // Offsets from range_start: 65, 66, 70 become 0, 1, 5. They must rise, since LVGL finds a
      // code in this list by binary search.
      std::vector<long> offsets;
      for (std::size_t k = range.first; k <= range.last; ++k)
        offsets.push_back(mapped[k].code - start);
      unicodeList = n + "_unicode_list_" + suffix;
      c += "static const uint16_t " + unicodeList + "[] = {" + List(offsets, true, 8) + "};\n\n";
    }
    // The full types hold each code's glyph id itself (glyph_id_start 0), so that a code
    // of a FORMAT0_FULL range that the font lacks reads id 0, "none".
    if (!tiny) {
      std::vector<long> ids;
      if (sparse) {
        for (std::size_t k = range.first; k <= range.last; ++k) ids.push_back(mapped[k].glyph);
      } else {
        // One slot for each code of the span: 65, 66, 70 with ids 1, 2, 3 give 1, 2, 0, 0, 0, 3.
        ids.assign(length, 0);
        for (std::size_t k = range.first; k <= range.last; ++k)
          ids[mapped[k].code - start] = mapped[k].glyph;
      }
      idList = n + "_glyph_id_ofs_list_" + suffix;
      c += std::string("static const ") + (sparse ? "uint16_t " : "uint8_t ") + idList + "[] = {" +
           List(ids, false, 16) + "};\n\n";
    }
    // A tiny map reaches a glyph by adding the code's position to glyph_id_start: in the
    // SPARSE_TINY list 65, 66, 70 starting at id 1, code 70 is at position 2 and gets id 3.
    // list_length is the number of list entries, so 0 for FORMAT0_TINY, which has no list.
    maps += "  {.range_start = " + std::to_string(start) +
            ", .range_length = " + std::to_string(length) +
            ", .glyph_id_start = " + std::to_string(tiny ? mapped[range.first].glyph : 0) +
            ",\n   .unicode_list = " + unicodeList + ", .glyph_id_ofs_list = " + idList +
            ", .list_length = " +
            std::to_string(sparse  ? count
                           : !tiny ? length
                                   : 0) +
            ",\n   .type = " + TypeName(range.type) + "}, /* U+" + Hex(start, 4) + " to U+" +
            Hex(mapped[range.last].code, 4) + " */\n";
  }
  // With no codes at all the array is left out, as C can't define an empty one, and the descriptor
  // below gets NULL and a cmap_num of 0.
  if (!ranges.empty())
    c += "static const lv_font_fmt_txt_cmap_t " + n + "_cmaps[] = {\n" + maps + "};\n\n";

  // Only LVGL 8 has a cache member in the font's descriptor. The cache is not const because LVGL
  // writes to it, and this condition must match the one around .cache below.
  c += "#if LVGL_VERSION_MAJOR == 8\nstatic lv_font_fmt_txt_glyph_cache_t " + n +
       "_cache;\n#endif\n\n";
  c += "static const lv_font_fmt_txt_dsc_t " + n + "_dsc = {\n";
  c += "  .glyph_bitmap = " + n + "_glyph_bitmap,\n";
  c += "  .glyph_dsc = " + n + "_glyph_dsc,\n";
  c += "  .cmaps = " + (ranges.empty() ? std::string("NULL") : n + "_cmaps") + ",\n";
  c += "  .kern_dsc = NULL,\n  .kern_scale = 0,\n";
  c += "  .cmap_num = " + std::to_string(ranges.size()) + ",\n";
  c += "  .bpp = 1,\n  .kern_classes = 0,\n  .bitmap_format = 0,\n";
  c += "#if LVGL_VERSION_MAJOR == 8\n  .cache = &" + n + "_cache,\n#endif\n};\n\n";
  // The only object without static, so the one name other source files can declare and use.
  c += "const lv_font_t " + n + " = {\n";
  c += "  .get_glyph_dsc = lv_font_get_glyph_dsc_fmt_txt,\n";
  c += "  .get_glyph_bitmap = lv_font_get_bitmap_fmt_txt,\n";
  c += "  .line_height = " + std::to_string(font.charHeight) + ",\n";
  // The rows below the baseline: a height of 16 with an ascent of 12 gives 4, and the default
  // ascent gives 0.
  c += "  .base_line = " + std::to_string(font.charHeight - ascent) + ",\n";
  c += "  .subpx = LV_FONT_SUBPX_NONE,\n";
  c += "  .underline_position = 0,\n  .underline_thickness = 1,\n";
  c += "  .dsc = &" + n + "_dsc,\n  .fallback = NULL,\n};\n";
  return c;
}
