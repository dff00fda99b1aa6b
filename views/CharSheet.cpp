#include "CharSheet.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "FontDocument.h"
#include "SheetGeometry.h"
#include "ViewControls.h"

using namespace SheetGeometry;

namespace {

// The row bits of the columns a character of this width shows: 0 .. width - 1, and
// never more than the 16 the data has.
std::uint16_t ShownColumns(int width) {
  const int columns = std::clamp(width, 0, FontFormat::ColumnCount);
  return columns == 0 ? 0
                      : static_cast<std::uint16_t>(0xFFFFu << (FontFormat::ColumnCount - columns));
}

// Calls draw(first, end) for every run of lit columns first .. end - 1 of a row word,
// leftmost run first.
template <typename Draw>
void ForEachLitRun(std::uint16_t row, Draw draw) {
  std::uint32_t rest = row;
  while (rest != 0) {
    const int first = std::countl_zero(static_cast<std::uint16_t>(rest));
    const int end = first + std::countl_one(static_cast<std::uint16_t>(rest << first));
    draw(first, end);
    rest &= 0xFFFFu >> end;
  }
}

}  // namespace

void DrawCharSheet() {
  if (!FontLoaded()) return;
  TCanvas& canvas = Views().Image2->Canvas();
  const int cellWidth = Scale * MaxCharWidth;
  const int cellHeight = Scale * CharHeight;

  canvas.Rectangle(-1, -1, Columns * cellWidth + 1, Rows * cellHeight + 1);
  for (int i = 0; i < CellCount; ++i) {
    const FontFormat::CharRows rows = ReadCharRows(i);
    const std::uint16_t shown = ShownColumns(CharWidths[i]);
    for (int r = 0; r < FontFormat::RowCount; ++r) {
      // A rectangle two pixels high is all outline, so one rectangle over a run of lit
      // pixels gives the same black squares as one rectangle each, in far fewer calls.
      ForEachLitRun(rows[r] & shown, [&](int first, int end) {
        const Rect left = PixelRect(i, r, first, cellWidth, cellHeight);
        const Rect right = PixelRect(i, r, end - 1, cellWidth, cellHeight);
        canvas.Rectangle(left.X1, left.Y1, right.X2, right.Y2);
      });
    }
  }
  canvas.Refresh();
}

void PickChar(int X, int Y) {
  if (!FontLoaded()) return;
  const int index = CellAt(X, Y, Scale * MaxCharWidth, Scale * CharHeight);
  if (index >= 0 && index < FontFormat::CharCount) CurrentChar = index;
}
