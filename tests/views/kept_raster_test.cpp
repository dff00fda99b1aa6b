// The views redraw only the cells and rows whose inputs changed. Whatever happens, the
// kept rasters must be exactly what a redraw of everything from the file gives.
#include <gmock/gmock.h>

#include <QImage>
#include <fstream>
#include <random>

#include "CharDrawing.h"
#include "FileReads.h"
#include "FontBuilder.h"
#include "SheetDrawing.h"
#include "ViewTest.h"

namespace {

struct KeptCase {
  const char* name;
  int maxCharWidth, charHeight;
};

void PrintTo(const KeptCase& c, std::ostream* out) { *out << c.name; }

class KeptRasterTest : public ViewTest, public ::testing::WithParamInterface<KeptCase> {
 protected:
  // A font whose cells overlap their neighbours: widths up to 16 whatever MaxCharWidth
  // is, characters sharing bitmaps, bitmaps running past the end of the file.
  Bytes RandomFont(std::mt19937& random, int maxCharWidth, int charHeight) {
    FontBuilder font(maxCharWidth, charHeight);
    font.Rows(968, std::vector<std::uint16_t>(16 * 40, 0));  // 40 bitmaps' room
    std::uniform_int_distribution<int> width(0, 16), offset(968, 968 + 32 * 40), word(0, 0xFFFF);
    for (int i = 0; i < FontFormat::CharCount; ++i)
      font.Char(i, offset(random) & ~1, width(random));
    std::vector<std::uint16_t> rows(16 * 40);
    for (auto& row : rows) row = static_cast<std::uint16_t>(word(random) & word(random));
    font.Rows(968, rows);
    return font.Build();
  }

  // Writes word at position in place, as another program would.
  void WriteBehindTheBack(std::size_t position, std::uint16_t word) {
    std::fstream out(file->Path(), std::ios::in | std::ios::out | std::ios::binary);
    out.seekp(static_cast<std::streamoff>(position));
    const char bytes[2] = {static_cast<char>(word & 0xFF), static_cast<char>(word >> 8)};
    out.write(bytes, 2);
    ASSERT_TRUE(out.good());
  }

  // Flips are refused once another program has written the file, until it is opened
  // again. Opens it again under the same views, with the widths in memory kept, so that
  // the sequence goes on flipping characters whose width differs from the file's.
  void ReopenKeepingWidths() {
    const auto widths = CharWidths;
    CloseFont();
    LoadFont(file->Path());
    CharWidths = widths;
  }

  void ExpectSameAsAFullRedraw(const std::string& step) {
    const TBitmap& sheet = image2.Picture().Bitmap();
    TBitmap full;
    full.SetSize(sheet.Width(), sheet.Height());
    DrawCharSheetOn(full.Canvas(), OpenFont());
    ASSERT_TRUE(full.Image() == sheet.Image()) << "sheet after " << step;

    const TBitmap& editor = image1.Picture().Bitmap();
    TBitmap fullChar;
    fullChar.SetSize(editor.Width(), editor.Height());
    DrawCharOn(fullChar.Canvas(), OpenFont(), CurrentChar);
    ASSERT_TRUE(fullChar.Image() == editor.Image()) << "editor after " << step;
  }
};

TEST_P(KeptRasterTest, LongRandomSequencesMatchAFullRedrawAfterEveryStep) {
  const KeptCase& c = GetParam();
  for (unsigned seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    Start(RandomFont(random, c.maxCharWidth, c.charHeight));
    const std::size_t fileSize = file->Read().size();
    std::uniform_int_distribution<int> action(0, 4), any(0, 1 << 20);
    for (int step = 0; step < 300; ++step) {
      std::string what;
      switch (action(random)) {
        case 0: {  // a pick on the sheet, as the window makes it
          const int x = any(random) % std::max(1, 44 * MaxCharWidth);
          const int y = any(random) % std::max(1, 22 * CharHeight);
          PickChar(x, y);
          DrawChar();
          what = "pick " + std::to_string(CurrentChar);
          break;
        }
        case 1: {  // a click on the editor
          const TBitmap& editor = image1.Picture().Bitmap();
          if (editor.Width() == 0 || editor.Height() == 0) continue;
          Image1MouseDown(any(random) % editor.Width(), any(random) % editor.Height());
          what = "flip";
          break;
        }
        case 2:  // a slider step
          trackBar1.SetPosition(any(random) % (MaxCharWidth + 1));
          what = "width " + std::to_string(trackBar1.Position());
          break;
        case 3:  // the slider's end-of-operation call
          TrackBar1Change();
          what = "release";
          break;
        case 4: {  // another program changes rows, then any redraw shows them
          for (int n = any(random) % 4; n >= 0; --n)
            WriteBehindTheBack(968 + any(random) % (fileSize - 968 - 1),
                               static_cast<std::uint16_t>(any(random)));
          TrackBar1Change();
          ExpectSameAsAFullRedraw("step " + std::to_string(step) + ": change behind the back");
          if (HasFatalFailure()) return;
          ReopenKeepingWidths();
          what = "reopened after a change behind the back";
          break;
        }
      }
      ExpectSameAsAFullRedraw("step " + std::to_string(step) + ": " + what);
      if (HasFatalFailure()) return;
    }
    ResetFontDocument();
  }
}

INSTANTIATE_TEST_SUITE_P(Fonts, KeptRasterTest,
                         ::testing::Values(KeptCase{"NarrowAndLow", 5, 3},
                                           KeptCase{"Sample", 8, 16}, KeptCase{"Widest", 16, 16},
                                           KeptCase{"OneByOne", 1, 1},
                                           KeptCase{"TallerThanABitmap", 7, 17}),
                         [](const auto& info) { return std::string(info.param.name); });

// A redraw reads the file once per view, and one whose inputs are all as before draws
// nothing on either raster.
TEST_F(KeptRasterTest, RedrawReadsOnceAndDrawsNothingWhenNothingChanged) {
  Start(FontBuilder(8, 16).AllChars(8).Picture(0, {"#.#"}).Build());
  const std::uint64_t sheet = image2.Picture().Bitmap().Version();
  const std::uint64_t editor = image1.Picture().Bitmap().Version();
  {
    FileReads reads;
    TrackBar1Change();
    // Of the bitmaps, the sheet reads the span of all (characters at 968 + 32 i) and the
    // editor character 0's; what else is read (the table, say) is not theirs.
    std::vector<FileRead> bitmapReads;
    for (const FileRead& read : reads.Log())
      if (read.position >= 968) bitmapReads.push_back(read);
    EXPECT_THAT(bitmapReads,
                testing::UnorderedElementsAre(FileRead{968, 32 * 241}, FileRead{968, 32}));
  }
  EXPECT_EQ(image2.Picture().Bitmap().Version(), sheet);
  EXPECT_EQ(image1.Picture().Bitmap().Version(), editor);

  Image1MouseDown(20, 0);  // lights pixel (0, 1)
  EXPECT_EQ(Region(image2.Picture().Bitmap(), 0, 0, 6, 2),
            (std::vector<std::string>{"######", "######"}));
  EXPECT_EQ(EditorPixels(image1.Picture().Bitmap())[0], "###.....");
}

}  // namespace
