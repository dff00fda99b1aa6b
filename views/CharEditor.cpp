#include "CharEditor.h"

#include <algorithm>

#include "CharSheet.h"
#include "EditorGeometry.h"
#include "FontDocument.h"
#include "ViewControls.h"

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

}  // namespace

void DrawChar() {
  if (!FontLoaded()) return;
  const ViewControls& views = Views();
  views.TrackBar1->SetPosition(CharWidths[CurrentChar]);

  const int width = CharWidths[CurrentChar];
  const int rasterWidth = Scale * width;
  const int rasterHeight = Scale * CharHeight;
  views.Image1->SetSize(rasterWidth, rasterHeight);
  TBitmap& bitmap = views.Image1->Picture().Bitmap();
  bitmap.SetSize(rasterWidth, rasterHeight);

  TCanvas& canvas = bitmap.Canvas();
  canvas.Rectangle(-1, -1, rasterWidth + 1, rasterHeight + 1);
  // Inside the raster only when the width exceeds MaxCharWidth: its right outline is
  // the line that marks the maximum.
  canvas.Rectangle(-1, -1, Scale * MaxCharWidth + 1, rasterHeight + 1);
  {
    BlackBrush brush(canvas);
    const FontFormat::CharRows rows = ReadCharRows(CurrentChar);
    const int columns = std::min(width, FontFormat::ColumnCount);
    for (int r = 0; r < FontFormat::RowCount; ++r) {
      for (int c = 0; c < columns; ++c) {
        if (!FontFormat::IsLit(rows[r], c)) continue;
        const Rect square = PixelRect(r, c);
        canvas.Rectangle(square.X1, square.Y1, square.X2, square.Y2);
      }
    }
  }
  canvas.Refresh();
}

void TrackBar1Change() {
  if (!FontLoaded()) return;
  CharWidths[CurrentChar] = Views().TrackBar1->Position();
  DrawCharSheet();
  DrawChar();
}

void Image1MouseDown(int X, int Y) {
  if (!FontLoaded()) return;
  const Pixel pixel = PixelAt(X, Y);
  ToggleCharPixel(pixel.row, pixel.column);
  DrawCharSheet();
  DrawChar();
}
