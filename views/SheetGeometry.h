#pragma once

// Where things are on the character sheet: 22 x 11 cells, every character at twice its
// size. A cell is 2 * MaxCharWidth wide and 2 * CharHeight high. Nothing is clipped to
// a cell: columns past the cell's width and rows past CharHeight run into the cells to
// the right and below.
namespace SheetGeometry {

constexpr int Columns = 22;
constexpr int Rows = 11;
constexpr int Scale = 2;
constexpr int Cells = Columns * Rows;  // characters 0..240 and the copy of 240 in cell 241

// The sheet's raster: 22 cells of 2 MaxCharWidth across, 11 cells of 2 CharHeight down.
constexpr long long RasterWidth(int maxCharWidth) { return 1LL * Columns * Scale * maxCharWidth; }
constexpr long long RasterHeight(int charHeight) { return 1LL * Rows * Scale * charHeight; }

struct Rect {
  int X1, Y1, X2, Y2;
};

// The cell index (column + 22 * row) under raster point (X, Y), or -1 when the cells
// have no size (no font, or a zero dimension).
constexpr int CellAt(int X, int Y, int cellWidth, int cellHeight) {
  if (cellWidth <= 0 || cellHeight <= 0 || X < 0 || Y < 0) return -1;
  return X / cellWidth + Columns * (Y / cellHeight);
}

// The square that shows pixel (row, column) of the character in cell `index`.
constexpr Rect PixelRect(int index, int row, int column, int cellWidth, int cellHeight) {
  const int x = cellWidth * (index % Columns) + Scale * column;
  const int y = cellHeight * (index / Columns) + Scale * row;
  return {x, y, x + Scale, y + Scale};
}

}  // namespace SheetGeometry
