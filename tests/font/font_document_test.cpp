/*
 * Drives the editor's font document through its global state and checks the bytes of the file
 * behind it. A test typically builds a font in memory, puts it in a temporary file and loads it,
 * then sets the current character or a width and flips a pixel. The file is then read back and
 * compared with what the flip should have left. Loading must come before the globals are set,
 * since it fills them from the file. The later cases cover flips that lengthen the file, flips
 * refused by a size limit, and closing.
 */
#include <gtest/gtest.h>

#include <csignal>

#include "Exception.h"
#include "FileSizeLimit.h"
#include "FontBuilder.h"
#include "FontDocument.h"
#include "TempFile.h"

namespace {

// The loaded font, CurrentChar and CharWidths are globals that outlive a test, so the reset after
// it keeps one test's font out of the next. A derived fixture with its own TearDown must call this
// one.
class FontDocumentTest : public ::testing::Test {
 protected:
  void TearDown() override { ResetFontDocument(); }
};

// A file whose byte k is k's low byte + 1 (never 0), so every field read has a
// predictable value; cut to `size` bytes.
Bytes Counting(std::size_t size) {
  Bytes bytes(size);
  // Bytes 0 to 254 become 1 to 255 and byte 255 starts again at 1. With no zero in the file, a
  // zero byte in a loaded field can only come from beyond its end.
  for (std::size_t k = 0; k < size; ++k) bytes[k] = static_cast<unsigned char>(k % 255 + 1);
  return bytes;
}

// The little-endian word at position, each byte past the end counting as 0. In a 3-byte Counting
// file, position 2 gives 3 | 0 << 8 = 3.
int ExpectedField(const Bytes& file, std::size_t position) {
  int low = position < file.size() ? file[position] : 0;
  int high = position + 1 < file.size() ? file[position + 1] : 0;
  return low | high << 8;
}

class ShortFileTest : public FontDocumentTest, public ::testing::WithParamInterface<int> {};

TEST_P(ShortFileTest, WhatTheFileLacksReadsAsZero) {
  const Bytes bytes = Counting(GetParam());
  TempFile file(bytes);
  LoadFont(file.Path());

  EXPECT_EQ(MaxCharWidth, ExpectedField(bytes, 0));
  EXPECT_EQ(CharHeight, ExpectedField(bytes, 2));
  // Entries take four bytes, offset then width, so the last one ends at 4 + 4 * 241 = 968. In the
  // 100-byte file character 24, at byte 100, is the first to read as all zeros.
  for (int i = 0; i < 241; ++i) {
    ASSERT_EQ(CharOffsets[i], ExpectedField(bytes, 4 + 4 * i)) << "character " << i;
    ASSERT_EQ(CharWidths[i], ExpectedField(bytes, 6 + 4 * i)) << "character " << i;
  }
  EXPECT_EQ(CharOffsets[241], CharOffsets[240]);
  EXPECT_EQ(CharWidths[241], CharWidths[240]);
  EXPECT_EQ(file.Read(), bytes) << "loading writes nothing";
}

// 3 and 967 bytes cut a field in two: its one byte becomes the low byte.
INSTANTIATE_TEST_SUITE_P(Sizes, ShortFileTest, ::testing::Values(0, 1, 3, 100, 967, 968, 2000));

// Both header values exceed 32767: read as signed 16-bit words, 65535 would come out as -1 and
// 40000 as -25536.
TEST_F(FontDocumentTest, FieldsAreUnsignedAndEntry240IsCopied) {
  TempFile file(FontBuilder(65535, 40000).Char(0, 65535, 65535).Char(240, 900, 7).Build());
  LoadFont(file.Path());
  EXPECT_EQ(MaxCharWidth, 65535);
  EXPECT_EQ(CharHeight, 40000);
  EXPECT_EQ(CharOffsets[0], 65535);
  EXPECT_EQ(CharWidths[0], 65535);
  EXPECT_EQ(CharOffsets[241], 900);
  EXPECT_EQ(CharWidths[241], 7);
  EXPECT_EQ(CurrentChar, 0);
  EXPECT_TRUE(FontLoaded());
}

TEST_F(FontDocumentTest, FailedOpenLeavesDocumentEmpty) {
  TempFile file;
  EXPECT_THROW(LoadFont(file.Path() + ".missing"), EFOpenError);
  EXPECT_FALSE(FontLoaded());
  EXPECT_EQ(MaxCharWidth, 0);
  EXPECT_EQ(CharOffsets[0], 0);
}

TEST_F(FontDocumentTest, RowsComeFromTheFileAtEveryRead) {
  FontBuilder font(8, 10);
  font.Char(5, 1000, 8).Rows(1000, {0x8001, 0x1234});
  TempFile file(font.Build());
  LoadFont(file.Path());

  auto rows = ReadCharRows(5);
  EXPECT_EQ(rows[0], 0x8001);
  EXPECT_EQ(rows[1], 0x1234);
  EXPECT_EQ(rows[2], 0) << "past the end of the file";

  // The file is rewritten while the document still has it loaded, and there is no second LoadFont:
  // the new row can only come from a fresh read.
  file.Write(FontBuilder(font).Rows(1000, {0x0F0F}).Build());
  EXPECT_EQ(ReadCharRows(5)[0], 0x0F0F) << "no copy is kept between reads";
}

TEST_F(FontDocumentTest, BitmapCutByTheEndOfTheFileKeepsItsLowByte) {
  Bytes bytes = FontBuilder(8, 10).Char(0, 968, 8).Build();
  bytes.insert(bytes.end(), {0x01, 0x80, 0x7F});  // row 0 = 0x8001, row 1 has its low byte
  TempFile file(bytes);
  LoadFont(file.Path());
  auto rows = ReadCharRows(0);
  EXPECT_EQ(rows[0], 0x8001);
  EXPECT_EQ(rows[1], 0x007F);
  EXPECT_EQ(rows[15], 0);
}

TEST_F(FontDocumentTest, NothingIsReadOrWrittenWithoutAFont) {
  CurrentChar = 3;
  EXPECT_NO_THROW(ToggleCharPixel(0, 0));
  EXPECT_EQ(ReadCharRows(3), FontFormat::CharRows{});
  EXPECT_NO_THROW(CloseFont());
}

// One flip: where it writes and what the file holds afterwards.
struct FlipCase {
  const char* name;
  int character;
  // Put in CharWidths before the flip; the file itself starts with width 6.
  int widthInMemory;
  int row;
  int column;
  std::size_t rowPosition;  // where the row word lives
  // Checked against the file before the flip, so a case with a wrong position fails there and not
  // in the final comparison.
  std::uint16_t rowBefore;
  std::uint16_t rowAfter;
  int offset = -1;  // the character's bitmap offset, when not 968 + 32 per character
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const FlipCase& c, std::ostream* out) { *out << c.name; }

class FlipTest : public FontDocumentTest, public ::testing::WithParamInterface<FlipCase> {};

TEST_P(FlipTest, WritesTheWidthAndTheFlippedRow) {
  const FlipCase& c = GetParam();
  FontBuilder font(8, 10);
  font.AllChars(6).Rows(968 + 32 * c.character, {0x8000, 0x0001});
  // Must follow AllChars, whose offset for this character it replaces.
  if (c.offset >= 0) font.Char(c.character, c.offset, 6);
  TempFile file(font.Build());
  LoadFont(file.Path());
  CurrentChar = c.character;
  CharWidths[c.character] = c.widthInMemory;

  Bytes expected = file.Read();
  ASSERT_EQ(WordAt(expected, c.rowPosition), c.rowBefore);
  // The width goes into the expected bytes before the row. Where both are the same word, the row
  // must win, as in the file.
  expected[6 + 4 * c.character] = static_cast<unsigned char>(c.widthInMemory & 0xFF);
  expected[7 + 4 * c.character] = static_cast<unsigned char>(c.widthInMemory >> 8);
  expected[c.rowPosition] = c.rowAfter & 0xFF;
  expected[c.rowPosition + 1] = c.rowAfter >> 8;

  ToggleCharPixel(c.row, c.column);
  EXPECT_EQ(file.Read(), expected);
}

// Column c flips 0x8000 >> c, so column 16 has no bit, yet its width of 20 must still land. With
// offset 0, row 1 is the word at byte 2, CharHeight, and 10 becomes 11. Character 9's width field
// is at 6 + 4 * 9 = 42: 7 is written there, then bit 0 flips it to 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlipTest,
    ::testing::Values(
        FlipCase{"Column0IsBit15", 3, 5, 1, 0, 968 + 96 + 2, 0x0001, 0x8001},
        FlipCase{"Column2IsBit13", 3, 6, 0, 2, 968 + 96, 0x8000, 0xA000},
        FlipCase{"Column15IsBit0", 3, 6, 1, 15, 968 + 96 + 2, 0x0001, 0x0000},
        FlipCase{"Column16FlipsNothingButWrites", 3, 20, 0, 16, 968 + 96, 0x8000, 0x8000},
        FlipCase{"OffsetZeroRewritesTheHeader", 9, 6, 1, 15, 2, 10, 11, 0},
        // The row is the width field itself: the flip applies to the width just written.
        FlipCase{"RowOnItsOwnWidthFlipsTheNewWidth", 9, 7, 0, 15, 42, 6, 6, 42},
        FlipCase{"WidthOf65535IsWrittenWhole", 240, 65535, 15, 7, 968 + 32 * 240 + 30, 0, 0x0100}),
    [](const auto& info) { return std::string(info.param.name); });

// Column 4 is 0x0800: 0x1234 becomes 0x1A34 and then 0x1234 again. Character 3's width is the word
// at 6 + 4 * 3 = 18.
TEST_F(FontDocumentTest, FlippingTwiceRestoresTheRowButKeepsTheNewWidth) {
  TempFile file(FontBuilder(8, 10).AllChars(6).Rows(968 + 96, {0x1234}).Build());
  LoadFont(file.Path());
  CurrentChar = 3;
  CharWidths[3] = 5;
  ToggleCharPixel(0, 4);
  ToggleCharPixel(0, 4);
  const Bytes after = file.Read();
  EXPECT_EQ(WordAt(after, 968 + 96), 0x1234);
  EXPECT_EQ(WordAt(after, 18), 5);
}

TEST_F(FontDocumentTest, WidthChangeReachesTheFileOnlyWithAFlip) {
  TempFile file(FontBuilder(8, 10).AllChars(6).Build());
  const Bytes before = file.Read();
  LoadFont(file.Path());
  CurrentChar = 3;
  CharWidths[3] = 5;
  CloseFont();
  EXPECT_EQ(file.Read(), before);
}

TEST_F(FontDocumentTest, WidthTheFileHoldsIsNotWrittenAgain) {
  TempFile file(FontBuilder(8, 10).AllChars(6).Build());
  LoadFont(file.Path());
  CurrentChar = 3;
  int writes = 0;
  // Counts the write, then returns 0 to let it go ahead with its size untouched.
  TFileStream::BeforeWrite = [&](std::size_t&) { return ++writes, 0; };
  ToggleCharPixel(0, 4);
  EXPECT_EQ(writes, 1) << "the row only";
  CharWidths[3] = 5;
  ToggleCharPixel(0, 4);
  // The hook is static and refers to the local counter, so it must be cleared before the test
  // returns.
  TFileStream::BeforeWrite = nullptr;
  EXPECT_EQ(writes, 3) << "the width and the row";
  EXPECT_EQ(WordAt(file.Read(), 18), 5);
}

TEST_F(FontDocumentTest, FlipPastTheEndLengthensTheFile) {
  Bytes bytes = FontBuilder(8, 10).Char(0, 1000, 4).Build();  // 968 bytes, bitmap beyond
  TempFile file(bytes);
  LoadFont(file.Path());
  // Loading leaves character 0 current. Row 2 is at 1000 + 2 * 2 = 1004, so the file grows to 1006
  // bytes, and column 1 sets 0x4000.
  ToggleCharPixel(2, 1);
  const Bytes after = file.Read();
  ASSERT_EQ(after.size(), 1006u);
  EXPECT_EQ(WordAt(after, 1004), 0x4000);
  EXPECT_EQ(WordAt(after, 968), 0) << "the gap reads as zeros";
}

struct RefusedFlipCase {
  const char* name;
  Bytes font;
  int character;
  int row;
};

void PrintTo(const RefusedFlipCase& c, std::ostream* out) { *out << c.name; }

// By default SIGXFSZ ends the process when a write passes the size limit. Ignored, it lets the
// write fail with an error that the flip can report.
class RefusedFlipTest : public FontDocumentTest,
                        public ::testing::WithParamInterface<RefusedFlipCase> {
 protected:
  // The editor's application object ignores the signal for the whole program.
  void SetUp() override { previous_ = std::signal(SIGXFSZ, SIG_IGN); }
  void TearDown() override {
    std::signal(SIGXFSZ, previous_);
    FontDocumentTest::TearDown();
  }

 private:
  // The handler found by SetUp, put back so that later tests run with the signal as it was.
  void (*previous_)(int) = nullptr;
};

// A flip that would lengthen the file past a size limit is refused whole: neither the
// changed width nor any byte of the row word reaches the file, and its length stays.
TEST_P(RefusedFlipTest, LeavesTheFileAsItWas) {
  const RefusedFlipCase& c = GetParam();
  TempFile file(c.font);
  LoadFont(file.Path());
  CurrentChar = c.character;
  // The width must differ from the file's, or the flip would write the row alone and could not
  // show a width left behind.
  CharWidths[c.character] += 1;
  {
    // The limit is the present length, so writes inside the file still succeed and only
    // lengthening fails. The block ends it before the flip is tried again.
    FileSizeLimit limit(c.font.size());
    EXPECT_THROW(ToggleCharPixel(c.row, 0), EWriteError);
  }
  EXPECT_EQ(file.Read(), c.font);
  ToggleCharPixel(c.row, 0);  // without the limit the same flip lands
  EXPECT_NE(file.Read(), c.font);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedFlipTest,
    ::testing::Values(
        // The file ends between the two bytes of row 1 of character 2.
        RefusedFlipCase{
            "RowWordStraddlesTheEnd",
            [] {
              Bytes b = FontBuilder(8, 10).Char(2, 1000, 4).Rows(1000, {0x1234, 0xABCD}).Build();
              // Row 1 is at 1002: its low byte is the file's last and its high byte would be at
              // 1003. A plain write could land the first byte alone.
              b.resize(1003);
              return b;
            }(),
            2, 1},
        RefusedFlipCase{"RowWordPastTheEnd", FontBuilder(8, 10).Char(0, 4000, 4).Build(), 0, 3},
        // Character 100's width field lies past the end of a 300-byte file; its row
        // words (offset 0) lie inside it.
        RefusedFlipCase{"WidthFieldPastTheEnd",
                        [] {
                          Bytes b = FontBuilder(8, 10).Build();
                          // Character 100's entry starts at byte 404, so its offset and width both
                          // load as 0, and writing its width would need 408 bytes.
                          b.resize(300);
                          return b;
                        }(),
                        100, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FontDocumentTest, RowsOutsideTheBitmapAreNeitherFlippedNorWritten) {
  // Row 16 of character 0 would be character 1's row 0.
  TempFile file(FontBuilder(8, 20).AllChars(6).Rows(968 + 32, {0x8000}).Build());
  const Bytes before = file.Read();
  LoadFont(file.Path());
  // A changed width makes a stray width write visible too, not just a flipped row.
  CharWidths[0] = 3;
  for (int row : {16, 19, 1000}) ToggleCharPixel(row, 0);
  EXPECT_EQ(file.Read(), before);
}

// The lock is tested by opening the file again before the fixture's reset, so only CloseFont can
// have released it.
TEST_F(FontDocumentTest, ClosingReleasesTheFileAndIsHarmlessTwice) {
  TempFile file(FontBuilder(8, 10).Build());
  LoadFont(file.Path());
  CloseFont();
  EXPECT_FALSE(FontLoaded());
  CloseFont();
  EXPECT_NO_THROW(TFileStream again(file.Path())) << "the lock went with the file";
}

}  // namespace
