#pragma once

// Where things are in the character editor: every pixel of the character a 16 x 16
// square, pixel (row, column) at (16 column, 16 row).
namespace EditorGeometry {

constexpr int Scale = 16;

struct Pixel {
  int row, column;
};

struct Rect {
  int X1, Y1, X2, Y2;
};

// The character pixel under raster point (X, Y) (both >= 0).
constexpr Pixel PixelAt(int X, int Y) { return {Y / Scale, X / Scale}; }

constexpr Rect PixelRect(int row, int column) {
  return {Scale * column, Scale * row, Scale * column + Scale, Scale * row + Scale};
}

}  // namespace EditorGeometry
