#include "CharEditor.h"

#include <exception>
#include <string>

#include "CharDrawing.h"
#include "CharSheet.h"
#include "EditorGeometry.h"
#include "Exception.h"
#include "FontDocument.h"
#include "ViewControls.h"

using namespace EditorGeometry;

namespace {
KeptChar editor;
}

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

  editor.Draw(bitmap, {width, MaxCharWidth, CharHeight, ReadCharRows(CurrentChar)});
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
