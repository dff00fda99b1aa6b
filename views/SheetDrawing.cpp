#include "SheetDrawing.h"

#include <algorithm>
#include <cstdint>

#include "Glyph.h"

using namespace SheetGeometry;

static_assert(Cells == FontFormat::CharCount + 1);

namespace {

void DrawCell(TCanvas& canvas, int i, const FontFormat::CharRows& shownRows, int cellWidth,
              int cellHeight) {
  for (int r = 0; r < FontFormat::RowCount; ++r) {
    // A rectangle two pixels high is all outline, so one rectangle over a run of lit
    // pixels gives the same black squares as one rectangle each, in far fewer calls.
    FontFormat::ForEachLitRun(shownRows[r], [&](int first, int end) {
      const Rect left = PixelRect(i, r, first, cellWidth, cellHeight);
      const Rect right = PixelRect(i, r, end - 1, cellWidth, cellHeight);
      canvas.Rectangle(left.X1, left.Y1, right.X2, right.Y2);
    });
  }
}

void Clear(TCanvas& canvas, int cellWidth, int cellHeight) {
  canvas.Rectangle(-1, -1, Columns * cellWidth + 1, Rows * cellHeight + 1);
}

// Where cell i's squares can lie, whatever its width and rows: 16 columns and 16 rows
// of 2 x 2 squares from the cell's corner.
Rect Reach(int i, int cellWidth, int cellHeight) {
  const Rect first = PixelRect(i, 0, 0, cellWidth, cellHeight);
  return {first.X1, first.Y1, first.X1 + Scale * 16, first.Y1 + Scale * FontFormat::RowCount};
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.X1 < b.X2 && b.X1 < a.X2 && a.Y1 < b.Y2 && b.Y1 < a.Y2;
}

}  // namespace

void DrawCharSheetOn(TCanvas& canvas, const FontSource& font) {
  const int cellWidth = Scale * font.MaxCharWidth();
  const int cellHeight = Scale * font.CharHeight();

  Clear(canvas, cellWidth, cellHeight);
  for (int i = 0; i < Cells; ++i)
    DrawCell(canvas, i, SheetRows(font.Width(i), font.Rows(i)), cellWidth, cellHeight);
  canvas.Refresh();
}

void KeptSheet::Draw(TBitmap& bitmap, const SheetInputs& inputs) {
  TCanvas& canvas = bitmap.Canvas();
  const bool same = version_ != 0 && version_ == bitmap.Version() && pen_ == canvas.Pen.Color &&
                    brush_ == canvas.Brush.Color && maxCharWidth_ == inputs.maxCharWidth &&
                    charHeight_ == inputs.charHeight;
  // Forgotten first: should drawing fail halfway, the next call draws everything.
  version_ = 0;
  pen_ = canvas.Pen.Color;
  brush_ = canvas.Brush.Color;
  maxCharWidth_ = inputs.maxCharWidth;
  charHeight_ = inputs.charHeight;
  if (same) {
    DrawChanged(canvas, inputs);
  } else {
    for (int i = 0; i < Cells; ++i) shown_[i] = SheetRows(inputs.widths[i], inputs.rows[i]);
    DrawAll(canvas);
  }
  canvas.Refresh();
  version_ = bitmap.Version();
}

void KeptSheet::DrawAll(TCanvas& canvas) {
  const int cellWidth = Scale * maxCharWidth_;
  const int cellHeight = Scale * charHeight_;
  Clear(canvas, cellWidth, cellHeight);
  for (int i = 0; i < Cells; ++i) DrawCell(canvas, i, shown_[i], cellWidth, cellHeight);
}

// Pixels outside the changed cells' reach are the same before and after, so clearing
// that reach and drawing every cell that reaches into it gives the whole sheet's picture:
// a cell drawn whole puts its pen only where the picture has it.
void KeptSheet::DrawChanged(TCanvas& canvas, const SheetInputs& inputs) {
  const int cellWidth = Scale * maxCharWidth_;
  const int cellHeight = Scale * charHeight_;
  std::array<Rect, Cells> cleared;
  int clearedCount = 0;
  for (int i = 0; i < Cells; ++i) {
    const FontFormat::CharRows now = SheetRows(inputs.widths[i], inputs.rows[i]);
    if (now == shown_[i]) continue;
    shown_[i] = now;
    cleared[clearedCount++] = Reach(i, cellWidth, cellHeight);
  }
  if (clearedCount == 0) return;
  // Only what the whole sheet's clearing covers: anything beyond it stays as it is there.
  const int width = Columns * cellWidth, height = Rows * cellHeight;
  for (int k = 0; k < clearedCount; ++k) {
    const Rect& r = cleared[k];
    canvas.FillRect(r.X1, r.Y1, std::min(r.X2, width), std::min(r.Y2, height));
  }
  for (int i = 0; i < Cells; ++i) {
    const Rect reach = Reach(i, cellWidth, cellHeight);
    if (std::any_of(cleared.begin(), cleared.begin() + clearedCount,
                    [&](const Rect& r) { return Overlap(reach, r); }))
      DrawCell(canvas, i, shown_[i], cellWidth, cellHeight);
  }
}
