#include "SheetDrawing.h"

#include <cstdint>

#include "SheetGeometry.h"

using namespace SheetGeometry;

static_assert(Cells == FontFormat::CharCount + 1);

void DrawCharSheetOn(TCanvas& canvas, const FontSource& font) {
  const int cellWidth = Scale * font.MaxCharWidth();
  const int cellHeight = Scale * font.CharHeight();

  canvas.Rectangle(-1, -1, Columns * cellWidth + 1, Rows * cellHeight + 1);
  for (int i = 0; i < Cells; ++i) {
    const FontFormat::CharRows rows = font.Rows(i);
    const std::uint16_t shown = FontFormat::ShownColumns(font.Width(i));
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
