#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CharEditor.h"
#include "CharSheet.h"
#include "FontDocument.h"
#include "ImageRows.h"
#include "TempFile.h"
#include "ViewControls.h"

// The three controls the views work on, wired as the window wires them, with a count
// of the slider's change notifications.
class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AttachViews({&image1, &image2, &trackBar1});
    trackBar1.OnChange = [this] {
      ++changes;
      TrackBar1Change();
    };
  }
  void TearDown() override {
    ResetFontDocument();
    AttachViews({});
  }

  // Writes the font to a file and starts on it as the window does: sheet sized, slider
  // range set, character 0 selected, both views drawn.
  void Start(const Bytes& font) {
    file = std::make_unique<TempFile>(font);
    LoadFont(file->Path());
    image2.SetSize(44 * MaxCharWidth, 22 * CharHeight);
    trackBar1.SetMax(MaxCharWidth);
    CurrentChar = 0;
    DrawCharSheet();
    DrawChar();
    changes = 0;
  }

  TImage image1, image2;
  TTrackBar trackBar1;
  int changes = 0;
  std::unique_ptr<TempFile> file;
};

// The raster region (x, y, width, height) as rows of '#' (black) and '.' (white);
// any other colour shows as '?'.
inline std::vector<std::string> Region(const TBitmap& bitmap, int x, int y, int width, int height) {
  return ImageRows(bitmap.Image().copy(x, y, width, height));
}

inline std::vector<std::string> Whole(const TBitmap& bitmap) { return ImageRows(bitmap.Image()); }

// The editor sampled at the centre of every 16 x 16 square: one character per pixel.
inline std::vector<std::string> EditorPixels(const TBitmap& bitmap) {
  std::vector<std::string> rows;
  for (int y = 8; y < bitmap.Height(); y += 16) {
    std::string line;
    for (int x = 8; x < bitmap.Width(); x += 16) line += bitmap.Pixel(x, y) == clBlack ? '#' : '.';
    rows.push_back(line);
  }
  return rows;
}
