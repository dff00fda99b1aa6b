#include "CharSheet.h"

#include "FontDocument.h"
#include "SheetDrawing.h"
#include "SheetGeometry.h"
#include "ViewControls.h"

using namespace SheetGeometry;

void DrawCharSheet() {
  if (!FontLoaded()) return;
  DrawCharSheetOn(Views().Image2->Canvas(), OpenFont());
}

void PickChar(int X, int Y) {
  if (!FontLoaded()) return;
  const int index = CellAt(X, Y, Scale * MaxCharWidth, Scale * CharHeight);
  if (index >= 0 && index < FontFormat::CharCount) CurrentChar = index;
}
