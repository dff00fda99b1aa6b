#include "CharEditor.h"

#include "CharDrawing.h"
#include "CharSheet.h"
#include "EditorGeometry.h"
#include "Exception.h"
#include "FontDocument.h"
#include "ViewControls.h"

using namespace EditorGeometry;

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

  DrawCharOn(bitmap.Canvas(), OpenFont(), CurrentChar);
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
  try {
    ToggleCharPixel(pixel.row, pixel.column);
  } catch (const Exception&) {
    // The screen shows what the file holds. The flip's failure is the one to report: a
    // redraw that fails as well fails for the same file and shows again on the next draw.
    try {
      DrawCharSheet();
      DrawChar();
    } catch (const Exception&) {
    }
    throw;
  }
  DrawCharSheet();
  DrawChar();
}
