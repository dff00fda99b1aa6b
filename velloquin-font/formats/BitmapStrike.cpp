/*
 * Turns a pixel font into the bytes of an OpenType file whose glyphs are bitmaps of a single size.
 * The characters are walked twice: first for the line metrics and the width check, then to draw
 * each bitmap into EBDT while noting where it starts. Those offsets become the index in EBLC, and
 * the advances and boxes gathered on the way go to SharedTables, so all of them must keep the same
 * glyph order.
 */
#include "BitmapStrike.h"

#include <algorithm>

#include "Exception.h"
#include "Glyph.h"

namespace {

// Font units to a pixel.
constexpr int Units = 64;

// The bytes of one strike's line metrics (SbitLineMetrics).
void LineMetrics(SfntData& data, int ascent, int descent, int widest, int minAdvanceBearing,
                 int lowest) {
  data.I8(ascent);
  data.I8(-descent);
  data.U8(widest);
  data.I8(1);  // an upright caret
  data.I8(0);
  data.I8(0);
  data.I8(0);  // every bitmap starts at the origin
  data.I8(minAdvanceBearing);
  data.I8(ascent);
  data.I8(lowest);
  data.U16(0);
}

}  // namespace

OpenTypeExport WriteBitmapStrike(const FontFile::Font& font, const SfntOptions& options) {
  const int height = font.charHeight;
  const int ascent = SfntAscent(font, options, MaxStrikeSize, "an OpenType bitmap strike");
  const SfntGlyphs glyphs = GlyphsOf(font, options);
  const int count = static_cast<int>(glyphs.characters.size());
  const int rows = Glyph::RowsOf(height);

  SfntMetrics metrics;
  metrics.unitsPerEm = height * Units;
  metrics.ascent = ascent * Units;
  metrics.descent = (height - ascent) * Units;
  metrics.lowestPpem = height;
  int widest = 0, minAdvanceBearing = MaxStrikeSize;
  metrics.monospaced = true;
  for (const int i : glyphs.characters) {
    const int width = font.widths[i];
    // Widths go into single bytes below, so a wide character must stop the export here, before any
    // table is written.
    if (width > MaxStrikeSize) {
      throw Exception("character " + std::to_string(i) + " is " + std::to_string(width) +
                      " pixels wide, above the " + std::to_string(MaxStrikeSize) +
                      " an OpenType bitmap strike can hold");
    }
    metrics.monospaced = metrics.monospaced && width == font.widths[glyphs.characters[0]];
    widest = std::max(widest, width);
    // The space right of the bitmap: a width of 20 shows 16 columns and leaves 4.
    minAdvanceBearing = std::min(minAdvanceBearing, width - Glyph::ColumnsOf(width));
  }
  // .notdef: no bitmap, as wide as the others when they are all alike.
  metrics.advances.push_back((metrics.monospaced ? font.widths[glyphs.characters[0]] : widest) *
                             Units);
  // An empty box for glyph 0 keeps boxes and advances in step, both indexed by glyph.
  metrics.boxes.emplace_back();

  SfntData ebdt;
  ebdt.U16(2);
  ebdt.U16(0);
  std::vector<std::uint32_t> offsets;
  for (const int i : glyphs.characters) {
    const Glyph glyph = VisibleGlyph(font, i);
    const int columns = glyph.Columns();
    // Offsets count from the end of the 4-byte EBDT header, which the index adds back as its image
    // data offset.
    offsets.push_back(static_cast<std::uint32_t>(ebdt.Size() - 4));
    // Format 1: small metrics, rows of whole bytes.
    ebdt.U8(rows);
    ebdt.U8(columns);
    ebdt.I8(0);
    ebdt.I8(ascent);
    ebdt.U8(glyph.Width());
    for (int y = 0; y < rows; ++y) {
      for (int x0 = 0; x0 < columns; x0 += 8) {
        int byte = 0;
        // Bits past the last column are padded with 0: 10 columns take two bytes, the second with
        // 6 spare bits.
        for (int x = x0; x < x0 + 8; ++x)
          byte = (byte << 1) | (x < columns && glyph.Lit(x, y) ? 1 : 0);
        ebdt.U8(byte);
      }
    }
    metrics.advances.push_back(glyph.Width() * Units);
    metrics.boxes.push_back({0, (ascent - rows) * Units, columns * Units, ascent * Units, false});
  }
  // One offset more than there are glyphs: a glyph's length is the next offset minus its own, so
  // the last needs an end.
  offsets.push_back(static_cast<std::uint32_t>(ebdt.Size() - 4));

  SfntData eblc;
  eblc.U16(2);
  eblc.U16(0);
  eblc.U32(1);
  // The one strike: where its index lies, then its metrics and glyphs.
  constexpr int ArrayOffset = 8 + 48;
  eblc.U32(ArrayOffset);
  // The index's size: 8 bytes of array entry, 8 of subtable header, then the offsets; 3 glyphs
  // have 4 offsets, so 32.
  eblc.U32(static_cast<std::uint32_t>(8 + 8 + 4 * offsets.size()));
  eblc.U32(1);
  eblc.U32(0);
  LineMetrics(eblc, ascent, height - ascent, widest, minAdvanceBearing, ascent - rows);
  LineMetrics(eblc, ascent, height - ascent, widest, minAdvanceBearing, ascent - rows);
  eblc.U16(1);
  eblc.U16(count);
  eblc.U8(height);
  eblc.U8(height);
  eblc.U8(1);     // one bit a pixel
  eblc.I8(0x01);  // horizontal metrics
  // The index: glyphs 1 .. count, format 1 (an offset each) of format 1 images.
  eblc.U16(1);
  eblc.U16(count);
  eblc.U32(8);
  eblc.U16(1);
  eblc.U16(1);
  eblc.U32(4);
  for (const std::uint32_t offset : offsets) eblc.U32(offset);

  std::vector<SfntTable> tables = SharedTables(glyphs, metrics, options);
  tables.push_back(ShortMaxp(count + 1));
  tables.push_back({"EBDT", ebdt.Take()});
  tables.push_back({"EBLC", eblc.Take()});
  return {SfntFile(std::move(tables)), glyphs.warnings};
}
