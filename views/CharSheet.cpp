#include "CharSheet.h"

#include <cstdint>

#include "FontDocument.h"
#include "SheetGeometry.h"
#include "ViewControls.h"

using namespace SheetGeometry;

void DrawCharSheet() {
  if (!FontLoaded()) return;
  TCanvas& canvas = Views().Image2->Canvas();
  const int cellWidth = Scale * MaxCharWidth;
  const int cellHeight = Scale * CharHeight;

  canvas.Rectangle(-1, -1, Columns * cellWidth + 1, Rows * cellHeight + 1);
  for (int i = 0; i < CellCount; ++i) {
    const FontFormat::CharRows rows = ReadCharRows(i);
    const std::uint16_t shown = FontFormat::ShownColumns(CharWidths[i]);
    for (int r = 0; r < FontFormat::RowCount; ++r) {
      // A rectangle two pixels high is all outline, so one rectangle over a run of lit
      // pixels gives the same black squares as one rectangle each, in far fewer calls.
      FontFormat::ForEachLitRun(rows[r] & shown, [&](int first, int end) {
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
