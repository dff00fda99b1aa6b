/*
 * Turns a font held in memory into a picture: works out the sheet's size, refuses an empty one and
 * has the shared sheet drawing fill a bitmap.
 */
#include "SheetPicture.h"

#include "Exception.h"
#include "FontSource.h"
#include "Graphics.h"
#include "Messages.h"
#include "SheetDrawing.h"
#include "SheetGeometry.h"

QImage DrawSheet(const FontFile::Font& font, const std::string& name) {
  const long long width = SheetGeometry::RasterWidth(font.maxCharWidth);
  const long long height = SheetGeometry::RasterHeight(font.charHeight);
  // Either measure at 0 leaves nothing to draw; MaxCharWidth 8 and CharHeight 16 give 352 x 352.
  if (width == 0 || height == 0) {
    throw Exception("The sheet of " + Shown(name) + " has no pixels: MaxCharWidth is " +
                    std::to_string(font.maxCharWidth) + " and CharHeight " +
                    std::to_string(font.charHeight));
  }
  TBitmap sheet;
  sheet.SetSize(static_cast<int>(width), static_cast<int>(height));
  DrawCharSheetOn(sheet.Canvas(), FontInMemory(font));
  return sheet.Image();
}
