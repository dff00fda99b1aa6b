#include "CharDrawing.h"

#include <cstdint>

#include "EditorGeometry.h"
#include "Glyph.h"

using namespace EditorGeometry;

namespace {

// The editor's brush is white except while lit pixels are drawn; this puts it back even
// when a read fails halfway.
class BlackBrush {
 public:
  explicit BlackBrush(TCanvas& canvas) : canvas_(canvas) { canvas_.Brush.Color = clBlack; }
  ~BlackBrush() { canvas_.Brush.Color = clWhite; }
  BlackBrush(const BlackBrush&) = delete;
  BlackBrush& operator=(const BlackBrush&) = delete;

 private:
  TCanvas& canvas_;
};

// Draws the line that marks MaxCharWidth, when the width exceeds it, from y1 to y2.
void DrawMaximumLine(TCanvas& canvas, const CharInputs& in, int y1, int y2) {
  // A rectangle one pixel wide is all outline.
  if (in.width > in.maxCharWidth)
    canvas.Rectangle(Scale * in.maxCharWidth, y1, Scale * in.maxCharWidth + 1, y2);
}

// Draws the lit runs of shownRow in pixel row r.
void DrawRow(TCanvas& canvas, int r, std::uint16_t shownRow) {
  BlackBrush brush(canvas);
  // Pen and brush are both black: one rectangle over a run of lit pixels is the same
  // solid block as one square each.
  FontFormat::ForEachLitRun(shownRow, [&](int first, int end) {
    const Rect left = PixelRect(r, first);
    const Rect right = PixelRect(r, end - 1);
    canvas.Rectangle(left.X1, left.Y1, right.X2, right.Y2);
  });
}

}  // namespace

void DrawCharOn(TCanvas& canvas, const FontSource& font, int index) {
  const int width = font.Width(index);
  const int maxCharWidth = font.MaxCharWidth();
  const int rasterWidth = Scale * width;
  const int rasterHeight = Scale * font.CharHeight();

  canvas.Rectangle(-1, -1, rasterWidth + 1, rasterHeight + 1);
  // Inside the raster only when the width exceeds MaxCharWidth: its right outline is
  // the line that marks the maximum. Otherwise it lies wholly on the white just drawn
  // and outside the raster, and is left out.
  if (width > maxCharWidth) canvas.Rectangle(-1, -1, Scale * maxCharWidth + 1, rasterHeight + 1);
  {
    BlackBrush brush(canvas);
    const Glyph glyph(width, font.CharHeight(), font.Rows(index));
    for (int r = 0; r < glyph.Rows(); ++r) {
      // Pen and brush are both black: one rectangle over a run of lit pixels is the
      // same solid block as one square each.
      FontFormat::ForEachLitRun(glyph.RowWords()[r], [&](int first, int end) {
        const Rect left = PixelRect(r, first);
        const Rect right = PixelRect(r, end - 1);
        canvas.Rectangle(left.X1, left.Y1, right.X2, right.Y2);
      });
    }
  }
  canvas.Refresh();
}

void KeptChar::Draw(TBitmap& bitmap, const CharInputs& inputs) {
  TCanvas& canvas = bitmap.Canvas();
  const bool same = version_ != 0 && version_ == bitmap.Version() && pen_ == canvas.Pen.Color &&
                    brush_ == canvas.Brush.Color && width_ == inputs.width &&
                    maxCharWidth_ == inputs.maxCharWidth && charHeight_ == inputs.charHeight;
  version_ = 0;  // should drawing fail halfway, the next call draws everything
  pen_ = canvas.Pen.Color;
  brush_ = canvas.Brush.Color;
  width_ = inputs.width;
  maxCharWidth_ = inputs.maxCharWidth;
  charHeight_ = inputs.charHeight;
  const Glyph glyph(inputs.width, inputs.charHeight, inputs.rows);
  const int rasterWidth = Scale * inputs.width;
  if (!same) {
    // The whole raster cleared as DrawCharOn clears it, and the line over all of its
    // height, which may be more than the bitmap's 16 rows.
    const int rasterHeight = Scale * inputs.charHeight;
    canvas.Rectangle(-1, -1, rasterWidth + 1, rasterHeight + 1);
    DrawMaximumLine(canvas, inputs, 0, rasterHeight);
  }
  for (int r = 0; r < FontFormat::RowCount; ++r) {
    const std::uint16_t row = glyph.RowWords()[r];
    if (same && row == shown_[r]) continue;
    shown_[r] = row;
    if (same) {
      // Only this row's part of the raster is cleared, the line with it.
      canvas.FillRect(0, Scale * r, rasterWidth, Scale * r + Scale);
      DrawMaximumLine(canvas, inputs, Scale * r, Scale * r + Scale);
    }
    DrawRow(canvas, r, row);
  }
  canvas.Refresh();
  version_ = bitmap.Version();
}
