#include "CharSheet.h"

#include <algorithm>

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
    const int columns = std::min(CharWidths[i], FontFormat::ColumnCount);
    for (int r = 0; r < FontFormat::RowCount; ++r) {
      for (int c = 0; c < columns; ++c) {
        if (!FontFormat::IsLit(rows[r], c)) continue;
        const Rect square = PixelRect(i, r, c, cellWidth, cellHeight);
        canvas.Rectangle(square.X1, square.Y1, square.X2, square.Y2);
      }
    }
  }
  canvas.Refresh();
}

void PickChar(int X, int Y) {
  if (!FontLoaded()) return;
  const int index = CellAt(X, Y, Scale * MaxCharWidth, Scale * CharHeight);
  if (index >= 0 && index < FontFormat::CharCount) CurrentChar = index;
}
