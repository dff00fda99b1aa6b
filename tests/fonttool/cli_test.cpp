// The velloquin-font program run as a user runs it, against the editor's own code.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <map>

#include "FileText.h"
#include "FontBuilder.h"
#include "FontDocument.h"
#include "ImageRows.h"
#include "TempFile.h"
#include "ToolRun.h"
#include "Unit1.h"

namespace {

namespace fs = std::filesystem;
using Picture = std::vector<std::string>;

// Goes through Slurp and turns its characters into Bytes, so that WordAt can read numbers at byte
// offsets.
Bytes ReadBytes(const std::string& path) {
  const std::string text = Slurp(path);
  return Bytes(text.begin(), text.end());
}

// Repeats each character scale times across and each finished line scale times down: "#." at scale
// 2 becomes "##.." twice. This is the picture that png --scale must give.
Picture Enlarged(const Picture& picture, int scale) {
  Picture result;
  for (const std::string& row : picture) {
    std::string line;
    for (char c : row) line += std::string(scale, c);
    for (int k = 0; k < scale; ++k) result.push_back(line);
  }
  return result;
}

// A directory of its own for each test; the font document is closed after each.
class ToolTest : public ::testing::Test, protected ToolDirectory {
 protected:
  // The font document is shared by the whole process, through free functions such as LoadFont and
  // CloseFont. Resetting it here also covers a test that an ASSERT ended before its own clean-up.
  void TearDown() override { ResetFontDocument(); }
};

// Checks a new font in three ways: by its bytes, by what show prints and by opening it in the
// editor's form.
TEST_F(ToolTest, NewWritesABlankFontThatShowPrintsAndTheEditorOpens) {
  const std::string path = In("new.font");
  const ToolResult made =
      RunTool({"new", path, "--max-width", "3", "--height", "2", "--width", "2"});
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.out + made.err, "");
  const Bytes bytes = ReadBytes(path);
  // 4 bytes of maximum width and height, 241 entries of 4 bytes (offset and width), which end at
  // 968, and 241 bitmaps of 32 bytes: 968 + 7712 = 8680.
  ASSERT_EQ(bytes.size(), 8680u);
  EXPECT_EQ(WordAt(bytes, 0), 3);
  EXPECT_EQ(WordAt(bytes, 2), 2);
  for (int i = 0; i < 241; ++i) {
    // The bitmaps lie one after another in the order of the characters, so the last one, 240,
    // starts at 968 + 7680 = 8648, as show prints below.
    EXPECT_EQ(WordAt(bytes, 4 + 4 * i), 968 + 32 * i) << "offset of " << i;
    EXPECT_EQ(WordAt(bytes, 6 + 4 * i), 2) << "width of " << i;
  }
  EXPECT_EQ(std::count(bytes.begin() + 968, bytes.end(), 0), 241 * 32) << "the bitmaps are blank";

  // A single index and a range can be mixed, and the range takes in both of its ends.
  const ToolResult shown = RunTool({"show", path, "0", "239-240"});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.out,
            "MaxCharWidth 3 CharHeight 2\n\n"
            "char 0 U+0020 offset 968 width 2\n..\n..\n\n"
            "char 239 U+010F offset 8616 width 2\n..\n..\n\n"
            "char 240 U+0110 offset 8648 width 2\n..\n..\n\n");

  TForm1 editor;
  // The timer is stopped before StartUp, so no tick can change the form while it is being checked.
  editor.Timer1->SetEnabled(false);
  editor.StartUp(path);
  EXPECT_TRUE(FontLoaded());
  // The sheet has 22 cells across and 11 down, each drawn at twice the font's size: 22 * 6 by 11 *
  // 4 pixels here. That is 242 cells for 241 characters.
  EXPECT_EQ(editor.Image2->size(), QSize(44 * 3, 22 * 2));
  EXPECT_EQ(editor.TrackBar1->Max(), 3);
  EXPECT_EQ(editor.TrackBar1->Position(), 2);
  editor.FormClose();

  // Without --width every character is as wide as the maximum.
  ASSERT_EQ(RunTool({"new", In("wide.font"), "--max-width", "16", "--height", "16"}).status, 0);
  // The word at 6 + 4 * 100 is the width of character 100, standing for a character away from the
  // ends of the table.
  EXPECT_EQ(WordAt(ReadBytes(In("wide.font")), 6 + 4 * 100), 16);
  // Also tries the --name=value way of giving options. 300 is past the usual limit of 16, so
  // --force is needed, and the file must hold the number unchanged.
  ASSERT_EQ(RunTool({"new", In("huge.font"), "--max-width=300", "--height=20", "--force"}).status,
            0);
  EXPECT_EQ(WordAt(ReadBytes(In("huge.font")), 0), 300);
}

// Each character breaks a different assumption about a font: more rows than the height, more
// columns than a row of bits has, an offset outside the file, no width, and pixels beyond the
// width.
TEST_F(ToolTest, ShowPrintsTheVisiblePartOfEachCharacter) {
  FontBuilder font(4, 3);
  font.AllChars(4).Picture(0, {"#..#", ".##.", "####", "#..#"});  // row 3 is past CharHeight
  // The highest bit is the leftmost column, so 0x8001 lights the first and the last of 16. The
  // heading still says width 20 while the rows stop at 16 characters.
  font.Char(1, 968 + 32, 20).Rows(968 + 32, {0x8001, 0xFFFF});    // 16 of 20 columns exist
  font.Char(2, 65000, 2);                                         // past the end: dark
  // With no columns there are no picture rows to print, so the heading is followed by the empty
  // line alone.
  font.Char(3, 968, 0);                                           // no columns at all
  font.Picture(4, {"#.##"}).Char(4, 968 + 4 * 32, 2);             // columns past the width hide
  const std::string path = Put("font", font.Build());

  const ToolResult shown = RunTool({"show", path, "0-4"});
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.out,
            "MaxCharWidth 4 CharHeight 3\n\n"
            "char 0 U+0020 offset 968 width 4\n#..#\n.##.\n####\n\n"
            "char 1 U+0021 offset 1000 width 20\n#..............#\n################\n"
            "................\n\n"
            "char 2 U+0022 offset 65000 width 2\n..\n..\n..\n\n"
            "char 3 U+0023 offset 968 width 0\n\n"
            "char 4 U+0024 offset 1096 width 2\n#.\n..\n..\n\n");
  // Without an index the whole font is shown. Its beginning must equal the output for 0-4, as the
  // heading is the same and the characters come in order.
  const ToolResult whole = RunTool({"show", path});
  EXPECT_EQ(whole.out.compare(0, shown.out.size(), shown.out), 0) << "the whole font, in order";
  EXPECT_NE(whole.out.find("char 240 U+0110 offset 8648 width 4\n....\n....\n....\n\n"),
            std::string::npos);
}

// Equal bytes are possible here only because the trip loses nothing from this font; the next test
// has one with hidden bits, which do not come back. The empty standard error shows that nothing
// was skipped or cropped.
TEST_F(ToolTest, SampleFontRoundTripsThroughBdfByteForByte) {
  ASSERT_EQ(RunTool({"to-bdf", SAMPLE_FONT_PATH, In("sample.bdf")}).status, 0);
  const ToolResult back = RunTool({"from-bdf", In("sample.bdf"), In("back.font")});
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(back.err, "");
  EXPECT_EQ(Slurp(In("back.font")), Slurp(SAMPLE_FONT_PATH));
  // The default code of character i is i + 32, so 33 becomes 65, or 0x41.
  EXPECT_NE(Slurp(In("sample.bdf")).find("STARTCHAR uni0041\nENCODING 65\n"), std::string::npos)
      << "character 33 is the letter A";
}

TEST_F(ToolTest, RoundTripKeepsWidthsAndWhatTheEditorShows) {
  // Proportional, blank characters of width 0, and bits the editor never shows: columns
  // at or past the width and rows at or past CharHeight.
  FontBuilder font(6, 3);
  // Starts all characters at width 0, so those not set below check that an empty glyph returns
  // with width 0 and not with some default.
  font.AllChars(0);
  // Width 6 shows only the bits of 0xFC00, so the row 0xFFFF must come back as 0xFC00, and the
  // fourth row, past CharHeight 3, as 0.
  font.Char(0, 968, 6).Rows(968, {0xFFFF, 0x8400, 0xFC00, 0xFFFF});
  font.Char(1, 968 + 32, 1).Rows(968 + 32, {0x8000, 0xC000, 0x8000});
  font.Char(2, 968 + 64, 5).Rows(968 + 64, {0x0800, 0x5000, 0xA800});
  font.Char(240, 968 + 32 * 240, 3).Rows(968 + 32 * 240, {0xE000, 0, 0xA000});
  const Bytes original = font.Build();
  const std::string path = Put("prop.font", original);

  // Both directions need the same first code. With 0, character i has encoding i, which puts the
  // control codes to use as well.
  ASSERT_EQ(RunTool({"to-bdf", path, In("prop.bdf"), "--first-code", "0"}).status, 0);
  const ToolResult back =
      RunTool({"from-bdf", In("prop.bdf"), In("back.font"), "--first-code", "0"});
  ASSERT_EQ(back.status, 0) << back.err;
  const Bytes copy = ReadBytes(In("back.font"));
  ASSERT_EQ(copy.size(), 8680u);
  EXPECT_EQ(WordAt(copy, 0), 6);
  EXPECT_EQ(WordAt(copy, 2), 3);
  for (int i = 0; i < 241; ++i) {
    const int width = WordAt(original, 6 + 4 * i);
    ASSERT_EQ(WordAt(copy, 6 + 4 * i), width) << "width of " << i;
    // Sets the top width bits: for width 6, 0xFFFF << 10 cut to 16 bits is 0xFC00. The widths in
    // this font go up to 6, so the shift count stays positive; width 0 shows nothing and is
    // answered apart.
    const std::uint16_t shown = width == 0 ? 0 : std::uint16_t(0xFFFF << (16 - width));
    // Goes through all 16 stored rows and not just the visible 3, so that a bit left behind in the
    // hidden rows is found.
    for (int r = 0; r < 16; ++r) {
      const std::uint16_t expected = r < 3 ? WordAt(original, 968 + 32 * i + 2 * r) & shown : 0;
      EXPECT_EQ(WordAt(copy, 968 + 32 * i + 2 * r), expected) << "row " << r << " of " << i;
    }
  }
}

TEST_F(ToolTest, CodesChooseTheCharactersBothWays) {
  // Characters 0..2 are the codes of the list; character 3 has none, and its width is
  // lost on the way out, which a warning says unless --quiet.
  FontBuilder font(4, 2);
  // The other characters have width 0, so character 3 is the only one among 3..240 that the
  // warning can count as losing a width.
  font.AllChars(0);
  font.Char(0, 968, 3).Picture(0, {"#.#", ".#."});
  font.Char(1, 968 + 32, 4).Picture(1, {"####", "#..#"});
  font.Char(2, 968 + 64, 1).Picture(2, {"#", "."});
  font.Char(3, 968 + 96, 2).Picture(3, {"##", "##"});
  const std::string path = Put("f.font", font.Build());
  // Mixes the ways to write a code. 8227 is 0x2023, so the list holds three codes, for characters
  // 0, 1 and 2.
  const std::string list = "U+41,0x2022-8227";

  const ToolResult out = RunTool({"to-bdf", path, In("f.bdf"), "--codes", list});
  ASSERT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(
      out.err,
      "velloquin-font: warning: left out characters 3..240, which the code list gives no code (1 "
      "of them has a width above 0)\n");
  const std::string bdf = Slurp(In("f.bdf"));
  // The list is written back in one notation, with the range's decimal end turned into
  // hexadecimal.
  EXPECT_NE(bdf.find("COMMENT Character i has the i-th encoding of 0x41,0x2022-0x2023;"),
            std::string::npos);
  EXPECT_NE(bdf.find("STARTCHAR uni2022\nENCODING 8226\n"), std::string::npos);
  EXPECT_NE(bdf.find("CHARS 3\n"), std::string::npos);
  // The same run again, replacing f.bdf; --quiet drops the warning and nothing else is printed.
  EXPECT_EQ(RunTool({"to-bdf", path, In("f.bdf"), "--codes", list, "--quiet"}).err, "");

  const ToolResult back = RunTool({"from-bdf", In("f.bdf"), In("back.font"), "--codes", list});
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(back.err, "");
  // from-bdf keeps the codes, the ascent and the BDF's names beside the font.
  EXPECT_EQ(RunTool({"show", In("back.font"), "0-3"}).out,
            "MaxCharWidth 4 CharHeight 2\ncodes 0x41,0x2022-0x2023\nascent 2\nfamily f\n"
            "weight Medium\nslant R\n\n"
            "char 0 U+0041 offset 968 width 3\n#.#\n.#.\n\n"
            "char 1 U+2022 offset 1000 width 4\n####\n#..#\n\n"
            "char 2 U+2023 offset 1032 width 1\n#\n.\n\n"
            "char 3 offset 1064 width 0\n\n");

  // Without --codes, the BDF's own encodings are the codes: the same font comes back.
  const ToolResult own = RunTool({"from-bdf", In("f.bdf"), In("own.font")});
  // Its empty standard error matters too: with the codes taken from the file itself, no glyph
  // falls outside them.
  ASSERT_EQ(own.status, 0) << own.err;
  EXPECT_EQ(own.err, "");
  EXPECT_EQ(RunTool({"show", In("own.font"), "0-3"}).out,
            RunTool({"show", In("back.font"), "0-3"}).out);

  // --first-code still chooses: 32..272 skips two glyphs, which the warning names.
  const ToolResult skipped =
      RunTool({"from-bdf", In("f.bdf"), In("none.font"), "--first-code", "32"});
  EXPECT_EQ(skipped.status, 0) << skipped.err;
  EXPECT_EQ(skipped.err,
            "velloquin-font: warning: skipped 2 glyphs without an encoding in 32..272: "
            "\"uni2022\" (8226), \"uni2023\" (8227)\n");
}

// Compares the picture from png with the one the editor's form draws from the same file, and then
// checks a few pixels by hand, so that a mistake common to both would also show.
TEST_F(ToolTest, PngIsTheEditorsSheet) {
  // A 3 x 2 font: cells of 6 x 4. Character 1 is wider than the maximum and runs into
  // cell 2; character 23 has a pixel in row 2, which lands in the cell below; character
  // 240 shows in the last two cells.
  FontBuilder font(3, 2);
  font.AllChars(3).Picture(0, {"#.#", ".#."});
  // Five columns at twice the size cover x 6 to 15. Cell 1 ends at 11, so the last 4 pixels land
  // in cell 2.
  font.Char(1, 968 + 32, 5).Picture(1, {"#####"});
  // With 22 cells in a row, character 23 is the second cell of the second row, at x 6 and y 4. Its
  // row 2 is drawn at y 8, in the row of cells below.
  font.Picture(23, {"#..", "...", "..#"});
  font.Picture(240, {"###"});
  const std::string path = Put("sheet.font", font.Build());

  Picture editorSheet;
  {
    // The editor lives in a block of its own and closes before the tool runs: a font still held
    // brings a warning about the lock, and the run below must print nothing.
    TForm1 editor;
    editor.Timer1->SetEnabled(false);
    editor.StartUp(path);
    editorSheet = ImageRows(editor.Image2->Picture().Bitmap().Image());
    editor.FormClose();
  }
  // 11 rows of cells 4 pixels high, and 22 cells 6 pixels wide. Checked before the sheet is used
  // as the measure for the tool's picture.
  ASSERT_EQ(editorSheet.size(), 44u);
  ASSERT_EQ(editorSheet[0].size(), 132u);

  const ToolResult drawn = RunTool({"png", path, In("sheet.png")});
  ASSERT_EQ(drawn.status, 0) << drawn.err;
  EXPECT_EQ(drawn.out + drawn.err, "");
  const Picture png = PngRows(In("sheet.png"));
  EXPECT_EQ(png, editorSheet);
  // The first 18 pixels, cells 0 to 2: "#.#" doubled, ten lit pixels of character 1 and the two of
  // cell 2 that it does not reach. Each font row fills two picture rows, hence row0 and row1 twice
  // each.
  const std::string row0 = "##..##" + std::string(10, '#') + "..";
  const std::string row1 = "..##.." + std::string(12, '.');
  const Picture firstCells = {row0, row0, row1, row1};
  for (int y = 0; y < 4; ++y) EXPECT_EQ(png[y].substr(0, 18), firstCells[y]) << "row " << y;
  // Only the third column of that row is lit, which at twice the size is x 10 and 11, the last two
  // of the six pixels taken.
  EXPECT_EQ(png[8].substr(6, 6), "....##") << "row 2 of character 23, one cell down";

  ASSERT_EQ(RunTool({"png", path, In("sheet3.png"), "--scale", "3"}).status, 0);
  EXPECT_EQ(PngRows(In("sheet3.png")), Enlarged(editorSheet, 3));
}

// The editor's hold on a font lets the tool read it, with a warning, but not write to it. The
// order matters: the reading commands come first and also make the out.bdf that from-bdf takes as
// its input later.
TEST_F(ToolTest, FontHeldByTheEditorIsReadAsItStandsButNeverReplaced) {
  const Bytes held = FontBuilder(4, 4).AllChars(4).Build();
  const std::string path = Put("held.font", held);
  const std::string other = Put("other.font", FontBuilder(2, 2).AllChars(2).Build());
  LoadFont(path);
  // The editor's flip is what a preview shows next.
  ToggleCharPixel(0, 0);
  // Each reading command must print this one line and no more, whichever way it uses the font.
  const std::string asItStands = "velloquin-font: warning: " + path +
                                 " is locked by another process; it is read as it stands\n";
  // The first list is spelled out as a vector so that the type of the whole list can be deduced;
  // the others then convert to it.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"show", path, "0"},
                                               {"render", path, "A"},
                                               {"to-bdf", path, In("out.bdf")},
                                               {"png", path, In("out.png")},
                                               {"diff", path, other}}) {
    const ToolResult result = RunTool(args);
    // diff answers 1 because the two fonts differ in size and widths, not because of the lock.
    EXPECT_EQ(result.status, args[0] == "diff" ? 1 : 0) << args[0] << ": " << result.err;
    EXPECT_EQ(result.err, asItStands) << args[0];
  }
  // The flipped pixel is seen although the editor still has the font open, so the change is
  // already in the file.
  EXPECT_NE(RunTool({"show", path, "0"}).out.find("#..."), std::string::npos);
  EXPECT_TRUE(fs::exists(In("out.bdf")));
  EXPECT_TRUE(fs::exists(In("out.png")));

  // Taken after the flip and compared after each refused command, so that even a partial write to
  // the held font would be noticed.
  const Bytes flipped = ReadBytes(path);
  const std::string unwritten = "Cannot write file " + path + " (locked by another process)";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"to-bdf", other, path},
        {"png", other, path},
        {"from-bdf", In("out.bdf"), path},
        {"new", path, "--max-width", "2", "--height", "2"}}) {
    const ToolResult result = RunTool(args);
    EXPECT_NE(result.status, 0) << args[0];
    EXPECT_EQ(result.out, "") << args[0];
    EXPECT_NE(result.err.find("velloquin-font: "), std::string::npos) << args[0];
    EXPECT_EQ(ReadBytes(path), flipped) << args[0];
  }
  // 968 is the first row of character 0, and 0x8000 its leftmost pixel, the one that was flipped.
  EXPECT_EQ(WordAt(flipped, 968), 0x8000);
  // Once the editor lets go of the font, the same command runs without the warning, which ties the
  // warning to the lock and not to the file.
  CloseFont();
  const ToolResult free = RunTool({"show", path, "0"});
  EXPECT_EQ(free.status, 0);
  EXPECT_EQ(free.err, "");
}

TEST_F(ToolTest, NumbersInHexadecimalAndTheVersion) {
  const std::string path = Put("a.font", FontBuilder(2, 1).AllChars(2).Picture(33, {"#."}).Build());
  // 0x21 is an index, 33, while U+42-U+43 are codes and are turned into indexes by taking off 32:
  // 66 and 67 become 34 and 35. The offset of character 33 is 968 + 33 * 32 = 2024.
  const ToolResult shown = RunTool({"show", path, "0x21", "U+42-U+43"});
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.out,
            "MaxCharWidth 2 CharHeight 1\n\n"
            "char 33 U+0041 offset 2024 width 2\n#.\n\n"
            "char 34 U+0042 offset 2056 width 2\n..\n\n"
            "char 35 U+0043 offset 2088 width 2\n..\n\n");
  // The first code may be written as U+ too: 0x3040 + 33 = 0x3061, which is 12385.
  ASSERT_EQ(RunTool({"to-bdf", path, In("a.bdf"), "--first-code", "U+3040"}).status, 0);
  EXPECT_NE(Slurp(In("a.bdf")).find("STARTCHAR uni3061\nENCODING 12385\n"), std::string::npos)
      << "character 33 is U+3040 + 33";

  const ToolResult version = RunTool({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "velloquin-font 1.0\n");
}

// Status 2 is kept for command lines that cannot be carried out as written; failures with files
// give 1, as the next test shows.
TEST_F(ToolTest, BadCommandLinesExitWithStatus2) {
  const std::string font = Put("a.font", FontBuilder(8, 8).AllChars(8).Build());
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Several limits depend on other values: --width on --max-width, the end of a range on its
  // start, and --ascent on the height of 8 in the font. 0x41 and 65 are the same code in two
  // notations. from-bdf is given a font as its BDF without harm to the check, since the options
  // are refused before its contents matter.
  const std::vector<Case> cases = {
      {{}, "no command given"},
      {{"frobnicate"}, "unknown command 'frobnicate'"},
      {{"new", In("n.font"), "--height", "8"}, "new: --max-width W is required"},
      {{"new", In("n.font"), "--max-width", "17", "--height", "8"},
       "new: --max-width must be a whole number from 1 to 16, not '17' (--force allows up to "
       "65535)"},
      {{"new", In("n.font"), "--max-width", "8", "--height", "8", "--width", "9"},
       "--width must be a whole number from 0 to 8, not '9'"},
      {{"new", In("n.font"), "--max-width", "x8", "--height", "8"}, "not 'x8'"},
      {{"show"}, "show: missing arguments: expected FILE [INDEX...]"},
      {{"show", font, "241"}, "INDEX '241' must be a whole number from 0 to 240"},
      {{"show", font, "9-3"}, "the end of INDEX '9-3' must be a whole number from 9 to 240"},
      // A code and an index do not make a range.
      {{"show", font, "U+41-65"},
       "the start and the end of INDEX 'U+41-65' must both be indexes (65-90) or both codes "
       "(U+0041-U+005A)"},
      {{"show", font, "65-U+5A"}, "must both be indexes (65-90) or both codes"},
      {{"png", font, In("o.png"), "--scale", "0"}, "--scale must be a whole number from 1 to 64"},
      {{"png", font, In("o.png"), "--scale"}, "option --scale needs a value"},
      {{"to-bdf", font, In("o.bdf"), "--bogus"}, "to-bdf: unknown option --bogus"},
      {{"to-bdf", font, In("o.bdf"), "extra"}, "too many arguments: expected FILE OUT.bdf"},
      {{"from-bdf", font}, "from-bdf: missing arguments: expected IN.bdf FILE"},
      {{"from-bdf", font, In("n.font"), "--height", "40"}, "(--force allows up to 65535)"},
      {{"from-bdf", font, In("n.font"), "--codes", "1-2", "--first-code", "3"},
       "from-bdf: --first-code and --codes cannot be given together"},
      {{"from-bdf", font, In("n.font"), "--ascent", "-1"}, "--ascent must be a whole number"},
      {{"to-bdf", font, In("o.bdf"), "--codes", "0x41,65"},
       "to-bdf: --codes '0x41,65' holds code 0x41 twice"},
      {{"to-bdf", font, In("o.bdf"), "--ascent", "9"},
       "to-bdf: --ascent must be a whole number from 0 to 8, not '9'"},
  };
  for (const Case& c : cases) {
    const ToolResult result = RunTool(c.args);
    // An empty command line has no first argument to name in a failure message.
    const std::string shown = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(result.status, 2) << shown;
    // The table may hold just a part of the message, so it is searched for and not compared whole.
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Try 'velloquin-font"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "") << shown;
  }
  // A refused command must not have created its output, not even an empty file.
  EXPECT_FALSE(fs::exists(In("n.font")));
  EXPECT_FALSE(fs::exists(In("o.bdf")));
}

TEST_F(ToolTest, FailuresLeaveTheDirectoryAsItWas) {
  Put("existing.font", FontBuilder(16, 16).AllChars(16).Build());
  Put("out.png", std::string("an older picture"));
  Put("bad.bdf", std::string("STARTFONT 2.1\nFONTBOUNDINGBOX 8 8 0 0\nCHARS x\nENDFONT\n"));
  fs::create_directory(In("folder"));
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // The names are relative because the tool is started in the directory itself, which keeps the
  // messages free of its path and lets them be compared whole. For the picture, a 16 x 16 font
  // gives a sheet of 704 x 352; times 47 that is 33088 x 16544, past the limit, while 46 would
  // give 32384 and fit.
  const std::vector<Case> cases = {
      {{"from-bdf", "bad.bdf", "new.font"},
       "velloquin-font: bad.bdf:3: 'x' in CHARS is not a whole number\n"},
      {{"from-bdf", "none.bdf", "new.font"},
       "velloquin-font: Cannot open file none.bdf (No such file or directory)\n"},
      {{"from-bdf", "folder", "new.font"},
       "velloquin-font: Cannot open file folder (not a regular file)\n"},
      {{"new", "existing.font", "--max-width", "2", "--height", "2"},
       "velloquin-font: Cannot create file existing.font (File exists)\n"},
      {{"png", "existing.font", "out.png", "--scale", "47"},
       "velloquin-font: A picture of 33088 x 16544 pixels is too large: the limit is 32767 "
       "pixels a side\n"},
      {{"to-bdf", "existing.font", "folder"},
       "velloquin-font: Cannot write file folder (Is a directory)\n"},
      {{"show", "missing.font"},
       "velloquin-font: Cannot open file missing.font (No such file or directory)\n"},
  };
  // Taken once, after all the files are in place. Each case must leave the directory equal to it,
  // so the cases do not depend on their order.
  const auto before = FilesIn(dir.Dir());
  for (const Case& c : cases) {
    const ToolResult result = RunTool(c.args, dir.Dir().string());
    EXPECT_EQ(result.status, 1) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(FilesIn(dir.Dir()), before) << c.args[0] << " " << c.args[1];
  }
}

TEST_F(ToolTest, GlyphsThatDoNotFitAreRefusedOrCropped) {
  // The bounding box makes a font 3 wide and 2 high. "wide" has four pixels (F0) one row above the
  // baseline, so row 0, columns 0..3, and the last is too many. "B" has one pixel at column 1, row
  // 1, and fits.
  const std::string bdf =
      Put("wide.bdf", std::string("STARTFONT 2.1\n"
                                  "FONTBOUNDINGBOX 3 2 0 0\n"
                                  "CHARS 3\n"
                                  "STARTCHAR wide\nENCODING 65\nDWIDTH 3 0\nBBX 4 1 0 1\n"
                                  "BITMAP\nF0\nENDCHAR\n"
                                  "STARTCHAR B\nENCODING 66\nDWIDTH 2 0\nBBX 1 1 1 0\n"
                                  "BITMAP\n80\nENDCHAR\n"
                                  "STARTCHAR control\nENCODING 7\nDWIDTH 2 0\n"
                                  "BBX 0 0 0 0\nBITMAP\nENDCHAR\n"
                                  "ENDFONT\n"));
  const std::string skipped =
      "velloquin-font: warning: skipped 1 glyph without an encoding in 0x41-0x42: \"control\" "
      "(7)\n";
  const ToolResult refused = RunTool({"from-bdf", bdf, In("a.font")});
  // The refusal stands alone in standard error: the warning about the skipped glyph appears only
  // when a font is written.
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "velloquin-font: 1 glyph does not fit (--crop cuts them to fit):\n"
            "  glyph \"wide\" (encoding 65, line 4): its pixels in columns 0..3, rows 0..0 do "
            "not fit columns 0..2, rows 0..1\n");
  EXPECT_FALSE(fs::exists(In("a.font")));

  // The same input with --crop: what was an error becomes a warning of the same wording, and the
  // status is 0.
  const ToolResult cropped = RunTool({"from-bdf", bdf, In("a.font"), "--crop"});
  ASSERT_EQ(cropped.status, 0) << cropped.err;
  EXPECT_EQ(cropped.err,
            "velloquin-font: warning: cropped glyph \"wide\" (encoding 65, line 4): its pixels "
            "in columns 0..3, rows 0..0 do not fit columns 0..2, rows 0..1\n" +
                skipped);
  // The BDF's own encodings from the space up are the codes; the control is left out.
  EXPECT_EQ(RunTool({"show", In("a.font"), "0-2"}).out,
            "MaxCharWidth 3 CharHeight 2\ncodes 0x41-0x42\nascent 2\n\n"
            "char 0 U+0041 offset 968 width 3\n###\n...\n\n"
            "char 1 U+0042 offset 1000 width 2\n..\n.#\n\n"
            "char 2 offset 1032 width 0\n\n");
}

TEST_F(ToolTest, HelpForTheProgramAndEachCommand) {
  const ToolResult help = RunTool({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  for (const char* name : {"new", "show", "png", "to-bdf", "from-bdf"}) {
    // The line break and two spaces before the name, and the space after it, match an entry in the
    // list of commands and not a mention of the name elsewhere in the text.
    EXPECT_NE(help.out.find(std::string("\n  ") + name + " "), std::string::npos) << name;
    const ToolResult own = RunTool({name, "--help"});
    EXPECT_EQ(own.status, 0) << name;
    // rfind with position 0 can match only at the very start, so this asks whether the help begins
    // with the usage line.
    EXPECT_EQ(own.out.rfind(std::string("Usage: velloquin-font ") + name + " ", 0), 0u) << name;
  }
  EXPECT_NE(help.out.find("encoding i + 32"), std::string::npos);
  // The short -h must give a command's own help as --help does.
  EXPECT_NE(RunTool({"from-bdf", "-h"}).out.find("skipped with a warning"), std::string::npos);
}

}  // namespace
