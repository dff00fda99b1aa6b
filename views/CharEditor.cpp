#include "CharEditor.h"

#include <cstdint>
#include <exception>
#include <string>

#include "CharSheet.h"
#include "EditorGeometry.h"
#include "Exception.h"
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
  TBitmap& bitmap = views.Image1->Picture().Bitmap();
  try {
    views.Image1->SetSize(rasterWidth, rasterHeight);
    bitmap.SetSize(rasterWidth, rasterHeight);
  } catch (const EOutOfResources&) {
    // An editor still showing the previous character would flip pixels of this one.
    views.Image1->SetSize(0, 0);
    bitmap.SetSize(0, 0);
    throw;
  }

  TCanvas& canvas = bitmap.Canvas();
  canvas.Rectangle(-1, -1, rasterWidth + 1, rasterHeight + 1);
  // Inside the raster only when the width exceeds MaxCharWidth: its right outline is
  // the line that marks the maximum. Otherwise it lies wholly on the white just drawn
  // and outside the raster, and is left out.
  if (width > MaxCharWidth) canvas.Rectangle(-1, -1, Scale * MaxCharWidth + 1, rasterHeight + 1);
  {
    BlackBrush brush(canvas);
    const FontFormat::CharRows rows = ReadCharRows(CurrentChar);
    const std::uint16_t shown = FontFormat::ShownColumns(width);
    for (int r = 0; r < FontFormat::RowCount; ++r) {
      // Pen and brush are both black: one rectangle over a run of lit pixels is the
      // same solid block as one square each.
      FontFormat::ForEachLitRun(rows[r] & shown, [&](int first, int end) {
        const Rect left = PixelRect(r, first);
        const Rect right = PixelRect(r, end - 1);
        canvas.Rectangle(left.X1, left.Y1, right.X2, right.Y2);
      });
    }
  }
  canvas.Refresh();
}

namespace {

// Throws error again, its reason saying that the views may not show what the file holds.
[[noreturn]] void ThrowNotRedrawn(const Exception& error) {
  const std::string note = "the views could not be redrawn and may not show what the file holds";
  const std::string reason = error.Reason().empty() ? note : error.Reason() + "; " + note;
  if (dynamic_cast<const EReadError*>(&error)) throw EReadError(error.what(), reason);
  if (dynamic_cast<const EWriteError*>(&error)) throw EWriteError(error.what(), reason);
  if (dynamic_cast<const EOutOfResources*>(&error)) throw EOutOfResources(error.what(), reason);
  throw Exception(error.what(), reason);
}

// Redraws the sheet, then the editor, the editor also when the sheet fails: a redraw
// must not leave one view showing what the file held before. Returns the first failure.
std::exception_ptr RedrawBoth() {
  std::exception_ptr failure;
  for (void (*draw)() : {DrawCharSheet, DrawChar}) {
    try {
      draw();
    } catch (const Exception&) {
      if (!failure) failure = std::current_exception();
    }
  }
  return failure;
}

void RedrawViews() {
  const std::exception_ptr failure = RedrawBoth();
  if (!failure) return;
  try {
    std::rethrow_exception(failure);
  } catch (const EOutOfResources&) {
    throw;  // the editor is left empty on purpose, and the error says why
  } catch (const Exception& error) {
    ThrowNotRedrawn(error);
  }
}

}  // namespace

void TrackBar1Change() {
  if (!FontLoaded()) return;
  CharWidths[CurrentChar] = Views().TrackBar1->Position();
  RedrawViews();
}

void Image1MouseDown(int X, int Y) {
  if (!FontLoaded()) return;
  const Pixel pixel = PixelAt(X, Y);
  try {
    ToggleCharPixel(pixel.row, pixel.column);
  } catch (const Exception& error) {
    // The screen shows what the file holds; the flip's failure is the one to report.
    if (RedrawBoth()) ThrowNotRedrawn(error);
    throw;
  }
  RedrawViews();
}
