/*
 * Drives the main window from start-up to close on temporary fonts and checks its sizes, its
 * texts, the selected character and the bytes left in the file. The fixture stops the start-up
 * timer, so its tests call StartUp themselves; the last test leaves the timer running to see a
 * start without an argument. Clicks mostly go in as mouse events. The loaded font and CurrentChar
 * are globals that outlive a window, so a font must be released before the next test begins. The
 * parameterised cases start on files the window must refuse and compare the error's message and
 * reason.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "Exception.h"
#include "FontBuilder.h"
#include "FontDocument.h"
#include "StartUpRefusal.h"
#include "TempFile.h"
#include "Unit1.h"

namespace {

class MainWindowTest : public ::testing::Test {
 protected:
  // Left running, the timer would find no argument once events are processed and would close the
  // window in the middle of a test.
  void SetUp() override {
    form = std::make_unique<TForm1>();
    form->Timer1->SetEnabled(false);  // the tests start the window themselves
    form->show();
  }
  // The form goes first, while the document it works on still stands; the reset then releases the
  // font for the next test. The temporary file outlasts both, as it is destroyed with the fixture.
  void TearDown() override {
    form.reset();
    ResetFontDocument();
  }

  // Calls StartUp directly, so an exception from it reaches the test. The file is kept in the
  // fixture because tests read it back or open it again later.
  void StartOn(const Bytes& font) {
    file = std::make_unique<TempFile>(font);
    form->StartUp(file->Path());
  }

  // Sends real events, so the click passes through TImage::mousePressEvent and RunHandler. The
  // press alone picks or flips; the release only completes the click. The point is in the widget's
  // own coordinates.
  void Press(QWidget* widget, int x, int y, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(widget, button, {}, QPoint(x, y));
    QTest::mouseRelease(widget, button, {}, QPoint(x, y));
  }

  std::unique_ptr<TForm1> form;
  std::unique_ptr<TempFile> file;
};

// No font has set the slider's range yet, so its maximum is TTrackBar's initial 10.
TEST_F(MainWindowTest, BeforeTheLoadTheWindowFitsTheDesignSizes) {
  EXPECT_EQ(form->Caption(), "Velloquin 1.0");
  EXPECT_EQ(form->Label1->Caption(), "Zeichen No.: 0dez");
  EXPECT_EQ(form->size(), QSize(1000, 1336));
  EXPECT_EQ(form->TrackBar1->Max(), 10);
}

// The sheet has 22 x 11 cells, each twice the font's size: 22 * 2 * 12 = 528 wide and 11 * 2 * 14
// = 308 high. The editor draws each font pixel as a 16 x 16 block, so character 0, 6 wide, takes
// 96 x 224. The window ends where the sheet does, at 336 + 308 = 644, and the slider runs to
// MaxCharWidth.
TEST_F(MainWindowTest, AfterTheLoadTheWindowFitsTheSheet) {
  StartOn(FontBuilder(12, 14).AllChars(6).Build());
  EXPECT_EQ(form->Image2->geometry(), QRect(0, 336, 528, 308));
  EXPECT_EQ(form->Image1->geometry(), QRect(8, 72, 96, 224));
  EXPECT_EQ(form->size(), QSize(528, 644));
  EXPECT_EQ(form->TrackBar1->Max(), 12);
  EXPECT_EQ(form->TrackBar1->Position(), 6);
  EXPECT_EQ(form->Caption(), "Velloquin 1.0") << "the caption changes with the first pick";
}

// The sheet is only 44 * 4 = 176 wide, so the window cannot take its width from it.
TEST_F(MainWindowTest, NarrowFontLeavesTheSliderTheWidestControl) {
  StartOn(FontBuilder(4, 2).AllChars(4).Build());
  EXPECT_EQ(form->size(), QSize(257, 336 + 44));
}

// Cells are 16 x 20 here, so (17, 21) is column 1 of row 1: 1 * 22 + 1 = 23. That character alone
// is 3 wide, which lets the editor's 3 * 16 = 48 and the slider's 3 prove that both moved to it.
// Its rows start at 968, the end of the header, plus 32 bytes for each character before it.
TEST_F(MainWindowTest, SheetClickShowsTheNumberInCaptionAndLabel) {
  StartOn(FontBuilder(8, 10).AllChars(8).Char(23, 968 + 32 * 23, 3).Build());
  Press(form->Image2, 17, 21);
  EXPECT_EQ(CurrentChar, 23);
  EXPECT_EQ(form->Caption(), "23");
  EXPECT_EQ(form->Label1->Caption(), "Zeichen No.: 23dez");
  EXPECT_EQ(form->Image1->width(), 48) << "the editor shows the new character";
  EXPECT_EQ(form->TrackBar1->Position(), 3);

  // The last cell is refused, but the caption, label and editor are still renewed.
  form->SetCaption("x");
  // Placeholder texts, so that the checks below pass only if the refused click writes both again.
  form->Label1->SetCaption("y");
  // Column 21 of row 10 is cell 10 * 22 + 21 = 241, one past the last character, 240.
  Press(form->Image2, 351, 219, Qt::RightButton);
  EXPECT_EQ(CurrentChar, 23);
  EXPECT_EQ(form->Caption(), "23");
  EXPECT_EQ(form->Label1->Caption(), "Zeichen No.: 23dez");
  form->PopupMenu1->hide();
}

TEST_F(MainWindowTest, PickTheEditorRefusesStillNamesTheSelection) {
  // The slider stands at its maximum, so character 1 keeps its width of 65535, and its
  // editor (1048560 pixels wide) cannot be made.
  StartOn(FontBuilder(8, 10).AllChars(8).Char(1, 968 + 32, 65535).Build());
  // The handler is called directly so that the exception arrives here; a mouse event would take it
  // through RunHandler.
  EXPECT_THROW(form->Image2MouseDown(17, 5), EOutOfResources);
  EXPECT_EQ(CurrentChar, 1);
  EXPECT_EQ(form->Caption(), "1");
  EXPECT_EQ(form->Label1->Caption(), "Zeichen No.: 1dez");
  EXPECT_EQ(form->Image1->width(), 0);
}

// Point (35, 5) is column 2 of row 0, and column 0 is the top bit, so the flip sets 0x8000 >> 2 =
// 0x2000 in character 0's first word, at 968.
TEST_F(MainWindowTest, RightClickOnTheEditorFlipsThenOpensTheMenu) {
  StartOn(FontBuilder(8, 10).AllChars(8).Build());
  Press(form->Image1, 35, 5, Qt::RightButton);
  EXPECT_EQ(WordAt(file->Read(), 968), 0x2000);
  EXPECT_TRUE(form->PopupMenu1->isVisible());
  // Must stop the test on failure, since the next line indexes the second action.
  ASSERT_EQ(form->PopupMenu1->actions().size(), 2);
  EXPECT_EQ(form->PopupMenu1->actions()[1]->text(), "Version 1.0, October 23rd 2011");
  form->PopupMenu1->hide();
}

// The clicks afterwards must do nothing: a pick would have put a number in the caption.
TEST_F(MainWindowTest, FailedOpenLeavesTheWindowWithoutAFont) {
  TempFile dir;
  EXPECT_THROW(form->StartUp(dir.Path() + ".missing"), EFOpenError);
  EXPECT_FALSE(FontLoaded());
  Press(form->Image2, 17, 21);
  Press(form->Image1, 35, 5);
  EXPECT_EQ(form->Caption(), "Velloquin 1.0");
  EXPECT_TRUE(form->isVisible());
}

// The file opens before its sheet, 44 * 65535 = 2883540 pixels wide, is refused. The second open
// succeeds only if the failed start-up gave up its exclusive lock.
TEST_F(MainWindowTest, SheetTooLargeIsRefusedAndTheFontReleased) {
  TempFile font(FontBuilder(65535, 10).AllChars(1).Build());
  EXPECT_THROW(form->StartUp(font.Path()), EOutOfResources);
  EXPECT_FALSE(FontLoaded());
  EXPECT_NO_THROW(TFileStream again(font.Path()));
}

// A file the start-up cannot show: what the error says of it. In the texts, @ stands for
// the file's path.
struct RefusalCase {
  // Also becomes the test's name, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  const char* fileName;
  Bytes content;
  const char* message;
  // Empty means that the error must have no reason at all, not that any will do.
  const char* reason;  // how the reason starts
};

// GoogleTest calls this to print a parameter; without it, it would dump the struct's bytes.
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

// A literal passed here ends at its first zero byte, so binary content goes through WithBytes
// instead.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Pads with zeros up to size.
Bytes WithBytes(Bytes head, std::size_t size) {
  head.resize(size, 0);
  return head;
}

// WithParamInterface adds only the parameter; TestWithParam would bring in a second Test base
// beside the fixture's.
class StartUpRefusalTest : public MainWindowTest,
                           public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(StartUpRefusalTest, SaysWhatTheFileIsOrAsksFor) {
  const RefusalCase& c = GetParam();
  TempFile font(c.content, c.fileName);
  const auto withPath = [&](std::string text) {
    // Each search starts again from the front, so the path itself must hold no @.
    for (std::size_t at; (at = text.find('@')) != std::string::npos;)
      text.replace(at, 1, font.Path());
    return text;
  };
  try {
    form->StartUp(font.Path());
    ADD_FAILURE() << "the start-up went through";
  } catch (const Exception& error) {
    EXPECT_EQ(error.what(), withPath(c.message));
    if (*c.reason == '\0') {
      EXPECT_EQ(error.Reason(), "");
    } else {
      // rfind from position 0 can match only at the start, making this a prefix test; the limits
      // that follow are left open.
      EXPECT_EQ(error.Reason().rfind(c.reason, 0), 0u) << error.Reason();
    }
  }
  EXPECT_FALSE(FontLoaded());
  // A refusal must leave the file's bytes untouched.
  EXPECT_EQ(font.Read(), c.content);
}

// The last three cases fail on size. The zero.font sheet is 0 wide and passes, so its editor is
// what fails, at 16 * 65535 = 1048560. In notes.txt the letters COMM read as two little-endian
// words, 0x4F43 = 20291 and 0x4D4D = 19789, giving a sheet of 44 * 20291 by 22 * 19789.
INSTANTIATE_TEST_SUITE_P(
    Kinds, StartUpRefusalTest,
    ::testing::Values(
        RefusalCase{"Bdf", "s.bdf", Text("STARTFONT 2.1\nFONT -x-y\nSIZE 8 75 75\n"),
                    "@ is a BDF font, not a font of this editor: "
                    "`velloquin-font from-bdf @ FONT` converts it",
                    ""},
        RefusalCase{"BdfWithMarkAndComments", "s.txt",
                    Text("\xEF\xBB\xBF"
                         "COMMENT made by hand\r\nCOMMENT\r\n\r\nSTARTFONT 2.1\r\n"),
                    "@ is a BDF font, not a font of this editor: "
                    "`velloquin-font from-bdf @ FONT` converts it",
                    ""},
        RefusalCase{"Psf1", "s.psf", WithBytes({0x36, 0x04, 0x02, 0x10}, 4 + 256 * 16),
                    "@ is a PSF 1 console font, not a font of this editor: "
                    "`velloquin-font from-psf @ FONT` converts it",
                    ""},
        RefusalCase{"Psf2", "s.psf",
                    WithBytes({0x72, 0xB5, 0x4A, 0x86, 0, 0, 0, 0, 32}, 32 + 256 * 16),
                    "@ is a PSF 2 console font, not a font of this editor: "
                    "`velloquin-font from-psf @ FONT` converts it",
                    ""},
        RefusalCase{
            "Gzip", "s.psf.gz", WithBytes({0x1F, 0x8B, 0x08, 0x00}, 2000),
            "@ is a gzip-compressed file, not a font of this editor: "
            "if it holds a console font (PSF), `velloquin-font from-psf @ FONT` converts it",
            ""},
        RefusalCase{"Png", "s.png",
                    WithBytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13}, 1500),
                    "@ is a PNG picture, not a font of this editor", ""},
        // An sfnt font's header: its version, 12 tables, and the first table's tag. As
        // this format's header, TrueType's reads MaxCharWidth 256, CharHeight 0: a window
        // of nothing, 11,264 pixels wide.
        RefusalCase{"TrueType", "s.ttf",
                    WithBytes({0, 1, 0, 0, 0, 12, 0, 128, 0, 3, 0, 64, 'G', 'D', 'E', 'F'}, 2000),
                    "@ is a TrueType font, not a font of this editor: "
                    "`velloquin-font from-ttf @ FONT --size PX` converts it",
                    ""},
        RefusalCase{
            "OpenType", "s.otf",
            WithBytes({'O', 'T', 'T', 'O', 0, 10, 0, 128, 0, 3, 0, 32, 'C', 'F', 'F', ' '}, 2000),
            "@ is an OpenType font, not a font of this editor: "
            "`velloquin-font from-ttf @ FONT --size PX` converts it",
            ""},
        RefusalCase{"Collection", "s.ttc",
                    WithBytes({'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 20}, 2000),
                    "@ is a TrueType or OpenType collection, not a font of this editor: "
                    "`velloquin-font from-ttf @ FONT --size PX` converts it",
                    ""},
        RefusalCase{"Woff", "s.woff",
                    WithBytes({'w', 'O', 'F', 'F', 0, 1, 0, 0, 0, 0, 7, 208}, 2000),
                    "@ is a WOFF web font, not a font of this editor: "
                    "`velloquin-font from-ttf @ FONT --size PX` converts it",
                    ""},
        RefusalCase{"Woff2", "s.woff2",
                    WithBytes({'w', 'O', 'F', '2', 'O', 'T', 'T', 'O', 0, 0, 7, 208}, 2000),
                    "@ is a WOFF2 web font, not a font of this editor: "
                    "`velloquin-font from-ttf @ FONT --size PX` converts it",
                    ""},
        RefusalCase{"Hex", "s.hex",
                    Text("# made by hand\n\n0041:0000000018242442427E424242420000\n"
                         "0042:0000007C4242427C424242427C000000\n"),
                    "@ is a hex font (GNU Unifont's format), not a font of this editor: "
                    "`velloquin-font from-hex @ FONT` converts it",
                    ""},
        RefusalCase{
            "ShownText", "s.txt",
            Text("MaxCharWidth 8 CharHeight 10\nFAMILY x\n\nchar 0 U+0020 offset 968 width 8\n"),
            "@ is a font as text, as velloquin-font show prints it, not a font of this editor: "
            "`velloquin-font from-text @ FONT` converts it",
            ""},
        RefusalCase{"CHeader", "s.h",
                    Text("/* Font s.font, written by velloquin-font to-c in the rows16 layout.\n"
                         "   Character i (0 to 240) is code font_FIRST_CODE + i. */\n"),
                    "@ is a C header, as velloquin-font to-c writes it, not a font of this editor",
                    ""},
        RefusalCase{"BmFont", "game.fnt",
                    Text("info face=\"game\" size=16 bold=0 italic=0 charset=\"\" unicode=1\n"
                         "common lineHeight=16 base=13 scaleW=254 scaleH=81 pages=1\n"),
                    "@ is a BMFont description (a game font's .fnt), not a font of this editor",
                    ""},
        // Neither a known format nor a font that can be shown.
        RefusalCase{"SheetTooLarge", "wide.font", FontBuilder(65535, 10).AllChars(1).Build(),
                    "@ cannot be shown: it asks for a character sheet of 2883540 x 220 pixels "
                    "(MaxCharWidth 65535, CharHeight 10)",
                    "Cannot make a bitmap of 2883540 x 220 pixels: the limit is"},
        RefusalCase{
            "EditorTooLarge", "zero.font", FontBuilder(0, 10).Char(0, 968, 65535).Build(),
            "@ cannot be shown: it asks for an editor of 1048560 x 160 pixels for character 0 "
            "(width 65535, CharHeight 10)",
            "Cannot make a bitmap of 1048560 x 160 pixels: the limit is"},
        // A comment alone is no BDF font.
        RefusalCase{"TextThatIsNoBdf", "notes.txt", Text("COMMENT but nothing else\nfor a while\n"),
                    "@ cannot be shown: it asks for a character sheet of 892804 x 435358 pixels "
                    "(MaxCharWidth 20291, CharHeight 19789)",
                    "Cannot make a bitmap of"}),
    [](const auto& info) { return std::string(info.param.name); });

// Names as the error's command shows them, to be copied into a shell.
TEST(StartUpRefusal, NamesAreShellWords) {
  EXPECT_EQ(ShellWord("s.bdf"), "s.bdf");
  EXPECT_EQ(ShellWord("/home/a/fonts/x-1.psf.gz"), "/home/a/fonts/x-1.psf.gz");
  EXPECT_EQ(ShellWord("my font.bdf"), "'my font.bdf'");
  // A single quote cannot stand inside single quotes, so the word closes, adds an escaped quote
  // and opens again; $ and backticks stay literal.
  EXPECT_EQ(ShellWord("it's $HOME`x`.bdf"), "'it'\\''s $HOME`x`.bdf'");
  // The ./ keeps a command from reading the name as an option; quoting alone would not.
  EXPECT_EQ(ShellWord("-s.bdf"), "./-s.bdf");
  EXPECT_EQ(ShellWord("-a b"), "'./-a b'");
  EXPECT_EQ(ShellWord("\xff.bdf"), "'\xff.bdf'");
}

// This format has no magic number: a font whose first bytes happen to be another
// format's is opened unless the rest of that format's header is there too. One of 256 x
// 0 starts 00 01 00 00, as TrueType does, but holds no table directory.
TEST_F(MainWindowTest, AFontThatStartsLikeAnotherFormatIsOpened) {
  StartOn(FontBuilder(256, 0).AllChars(8).Build());
  EXPECT_TRUE(FontLoaded());
  EXPECT_EQ(form->Image2->width(), 44 * 256);
}

// The form still exists after close(), so the lock must be given up by closing, not by the
// destructor.
TEST_F(MainWindowTest, ClosingReleasesTheFile) {
  StartOn(FontBuilder(8, 10).AllChars(8).Build());
  form->close();
  EXPECT_FALSE(FontLoaded());
  EXPECT_NO_THROW(TFileStream again(file->Path()));
}

TEST(MainWindowStart, WithoutAnArgumentTheWindowClosesAtOnce) {
  // The test program has no argument of its own, so the timer finds none.
  TForm1 form;
  // Needed for the check below to mean anything: a window not yet shown is already invisible.
  form.show();
  QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 5000);
  EXPECT_FALSE(form.Timer1->Enabled());
  EXPECT_FALSE(FontLoaded());
}

}  // namespace
