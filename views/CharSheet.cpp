#include "CharSheet.h"

#include <algorithm>

#include "FontDocument.h"
#include "SheetDrawing.h"
#include "SheetGeometry.h"
#include "ViewControls.h"

using namespace SheetGeometry;

namespace {
KeptSheet sheet;
SheetInputs inputs;  // kept only so that a redraw allocates nothing
}  // namespace

void DrawCharSheet() {
  if (!FontLoaded()) return;
  ReadAllCharRows(inputs.rows);
  inputs.maxCharWidth = MaxCharWidth;
  inputs.charHeight = CharHeight;
  std::copy(CharWidths.begin(), CharWidths.end(), inputs.widths.begin());
  TImage& image = *Views().Image2;
  image.Canvas();  // makes the bitmap at the control's size on the first draw
  sheet.Draw(image.Picture().Bitmap(), inputs);
}

void PickChar(int X, int Y) {
  if (!FontLoaded()) return;
  const int index = CellAt(X, Y, Scale * MaxCharWidth, Scale * CharHeight);
  if (index >= 0 && index < FontFormat::CharCount) CurrentChar = index;
}
