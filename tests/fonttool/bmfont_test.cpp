// The BMFont module and to-bmfont in the process: each form as the readers take it
// (field for field, byte for byte), the page in white with alpha, what a form cannot
// hold refused, and the description and its page landing together or not at all.
#include "BmFont.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cerrno>
#include <filesystem>
#include <fstream>

#include "Exception.h"
#include "FileText.h"
#include "Files.h"
#include "FontFile.h"
#include "Pictures.h"
#include "Program.h"
#include "TempFile.h"

namespace {

namespace fs = std::filesystem;

// Six columns by eight rows, with the top and bottom rows blank and the last column dark. The lit
// box is therefore columns 0..4 and rows 1..6, which gives the 5 x 6 size and the yoffset of 1
// expected in the descriptions below.
const Picture LetterA = {
    "......", "..#...", ".#.#..", "#...#.", "#####.", "#...#.", "#...#.", "......",
};

// A blank space (U+0020, 3 wide), A (U+0041, also U+0391) and one pixel at the bottom
// (U+1F600, 2 wide); characters past them have no code.
struct Tiny {
  // The font and its options travel together, so a test can change either before it calls
  // WriteBmFont.
  FontFile::Font font;
  BmFontOptions options;
};
// Builds the font that the WriteBmFont tests share; only the form differs between callers. The
// height of 8 comes back as size and lineHeight, the ascent of 6 as base, and the stem "tiny" as
// the page name tiny_0.png. A change here alters the expected text, bytes and page below.
Tiny TinyFont(BmFontForm form) {
  Tiny tiny;
  tiny.font.maxCharWidth = 6;
  tiny.font.charHeight = 8;
  tiny.font.widths[0] = 3;
  tiny.font.widths[1] = 6;
  tiny.font.rows[1] = RowsOf(LetterA);
  tiny.font.widths[2] = 2;
  tiny.font.rows[2] = RowsOf({"..", "..", "..", "..", "..", "..", "..", ".#"});
  tiny.options.form = form;
  // The place in the list is the character's index: 0x20 goes to character 0, 0x41 to 1 and
  // 0x1F600 to 2. The last code is above 0xFFFF, so an id cut to 16 bits would show.
  tiny.options.codes = CharCodes::List("0x20,0x41,0x1F600");
  // The second code for A adds a record of its own but no second drawing. That is why the text
  // form counts 4 chars for 3 characters, and ids 65 and 913 have the same box on the page.
  tiny.options.sharedCodes.byCode[0x41] = {0x391};
  tiny.options.ascent = 6;
  tiny.options.face = "Tiny";
  tiny.options.pageStem = "tiny";
  return tiny;
}

// Compares the whole description, so field order and spacing count too. yoffset is measured from
// the top of the line and not from the base: A starts in row 1 and has 1, the single pixel sits in
// row 7 and has 7. The space has no lit pixel, so its box is 0 x 0 and only its xadvance of 3
// remains.
TEST(BmFont, TheTextFormHasOneCharACodeWithThePenAtTheTopOfTheLine) {
  const Tiny tiny = TinyFont(BmFontForm::Text);
  const BmFontExport written = WriteBmFont(tiny.font, tiny.options);
  EXPECT_EQ(written.description,
            "info face=\"Tiny\" size=8 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 "
            "smooth=0 aa=1 padding=0,0,0,0 spacing=1,1 outline=0\n"
            "common lineHeight=8 base=6 scaleW=7 scaleH=6 pages=1 packed=0 alphaChnl=0 "
            "redChnl=4 greenChnl=4 blueChnl=4\n"
            "page id=0 file=\"tiny_0.png\"\n"
            "chars count=4\n"
            "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=3 page=0 chnl=15\n"
            "char id=65 x=0 y=0 width=5 height=6 xoffset=0 yoffset=1 xadvance=6 page=0 chnl=15\n"
            "char id=913 x=0 y=0 width=5 height=6 xoffset=0 yoffset=1 xadvance=6 page=0 chnl=15\n"
            "char id=128512 x=6 y=0 width=1 height=1 xoffset=1 yoffset=7 xadvance=2 page=0 "
            "chnl=15\n");

  // The page: each glyph's box once, 1 pixel apart; white where lit, else transparent.
  ASSERT_EQ(written.pages.size(), 1u);
  // The file name must be the one in the description's page line, since that is how a reader finds
  // the picture.
  EXPECT_EQ(written.pages[0].name, "tiny_0.png");
  // Decodes the page from memory with the format named. A failed decode gives a null image, so the
  // check below must stop the test before the pixels are read.
  const QImage page =
      QImage::fromData(reinterpret_cast<const uchar*>(written.pages[0].bytes.data()),
                       static_cast<int>(written.pages[0].bytes.size()), "PNG");
  ASSERT_FALSE(page.isNull());
  EXPECT_TRUE(page.hasAlphaChannel());
  // A's 5 columns, 1 empty column and the single pixel make scaleW 7; the taller box makes scaleH
  // 6.
  const Picture expected = {
      "..#...#", ".#.#...", "#...#..", "#####..", "#...#..", "#...#..",
  };
  // Turns the page back into text so that a mismatch can be read. Opaque white is '#', full
  // transparency is '.' whatever the colour beneath, and anything else, such as a grey or
  // half-transparent pixel, becomes '?' and cannot match. A wrong page size fails too, as the rows
  // differ in number or length.
  Picture drawn;
  for (int y = 0; y < page.height(); ++y) {
    std::string row;
    for (int x = 0; x < page.width(); ++x) {
      const QRgb pixel = page.pixel(x, y);
      if (qAlpha(pixel) == 255 && (pixel & 0xFFFFFF) == 0xFFFFFF)
        row += '#';
      else
        row += qAlpha(pixel) == 0 ? '.' : '?';
    }
    drawn.push_back(row);
  }
  EXPECT_EQ(drawn, expected);
}

// Reads size bytes, up to 4, with the lowest byte first. It starts at the highest byte and shifts:
// 00 F6 01 00 gives 0, 1, 0x1F6 and then 0x1F600. The cast to unsigned char keeps a byte such as
// F6 from being sign-extended over the higher bits. The caller must keep at + size within bytes.
std::uint32_t Little(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int k = size - 1; k >= 0; --k)
    value = value << 8 | static_cast<unsigned char>(bytes[at + k]);
  return value;
}

// Splits the file into its blocks first and then checks the fields by their offset within each
// block.
TEST(BmFont, TheBinaryFormIsVersion3WithRecordsOf20Bytes) {
  const Tiny tiny = TinyFont(BmFontForm::Binary);
  const std::string bytes = WriteBmFont(tiny.font, tiny.options).description;
  ASSERT_EQ(bytes.substr(0, 4), std::string("BMF\3"));
  // Blocks: type, size, body.
  std::vector<std::pair<int, std::string>> blocks;
  // Starts after the 4 bytes of the signature. The size counts the body alone, so a step is 5 +
  // size, the 5 being one byte of type and four of size. Both bounds are checked before the reads
  // they cover, and the loop ends only when the last block stops exactly at the end of the bytes.
  for (std::size_t at = 4; at < bytes.size();) {
    ASSERT_LE(at + 5, bytes.size());
    const std::uint32_t size = Little(bytes, at + 1, 4);
    ASSERT_LE(at + 5 + size, bytes.size());
    blocks.emplace_back(static_cast<unsigned char>(bytes[at]), bytes.substr(at + 5, size));
    at += 5 + size;
  }
  ASSERT_EQ(blocks.size(), 4u);
  EXPECT_EQ(blocks[0].first, 1);
  EXPECT_EQ(Little(blocks[0].second, 0, 2), 8u);  // fontSize
  // The whole byte is compared, so the other flags kept in it must be clear.
  EXPECT_EQ(blocks[0].second[2], '\x40');         // unicode
  // The length is given because a plain literal would stop at the zero byte, and that terminator
  // is part of what is checked. The page name below needs the same, 10 characters and the zero.
  EXPECT_EQ(blocks[0].second.substr(14), std::string("Tiny\0", 5));
  EXPECT_EQ(blocks[1].first, 2);
  ASSERT_EQ(blocks[1].second.size(), 15u);
  EXPECT_EQ(Little(blocks[1].second, 0, 2), 8u);  // lineHeight
  EXPECT_EQ(Little(blocks[1].second, 2, 2), 6u);  // base
  EXPECT_EQ(Little(blocks[1].second, 4, 2), 7u);  // scaleW
  EXPECT_EQ(Little(blocks[1].second, 6, 2), 6u);  // scaleH
  EXPECT_EQ(Little(blocks[1].second, 8, 2), 1u);  // pages
  EXPECT_EQ(blocks[2], std::make_pair(3, std::string("tiny_0.png\0", 11)));
  EXPECT_EQ(blocks[3].first, 4);
  ASSERT_EQ(blocks[3].second.size(), 4 * 20u);
  // The records follow the order of the codes, so the fourth one, from byte 60, is 0x1F600. It is
  // the most telling one: its place on the page and both its offsets are not all zero.
  const std::string last = blocks[3].second.substr(3 * 20);
  EXPECT_EQ(Little(last, 0, 4), 0x1F600u);
  const std::vector<std::uint32_t> fields = {6, 0, 1, 1,
                                             1, 7, 2};  // x y w h xoffset yoffset xadvance
  // Seven fields of 2 bytes follow the 4-byte id, at offsets 4, 6 and on to 16. They end at byte
  // 18, where the page number 0 and the channel value 15 take one byte each.
  for (std::size_t k = 0; k < fields.size(); ++k)
    EXPECT_EQ(Little(last, 4 + 2 * k, 2), fields[k]) << k;
  EXPECT_EQ(last.substr(18), std::string("\0\x0F", 2));
}

TEST(BmFont, TheXmlFormIsAFontDocumentWithItsNamesEscaped) {
  Tiny tiny = TinyFont(BmFontForm::Xml);
  // Holds each character that needs care. '&', '<' and '>' become entities in XML, while '"' and
  // '=' are each replaced by '_', so "q"=1 within the name ends as _q__1.
  tiny.options.face = "A&B <x> \"q\"=1";
  const std::string xml = WriteBmFont(tiny.font, tiny.options).description;
  EXPECT_EQ(xml.substr(0, 5), "<?xml");
  EXPECT_NE(xml.find("\n<font>\n  <info face=\"A&amp;B &lt;x&gt; _q__1\" size=\"8\""),
            std::string::npos);
  EXPECT_NE(
      xml.find("\n  <common lineHeight=\"8\" base=\"6\" scaleW=\"7\" scaleH=\"6\" pages=\"1\""),
      std::string::npos);
  EXPECT_NE(xml.find("<pages>\n    <page id=\"0\" file=\"tiny_0.png\"/>\n  </pages>"),
            std::string::npos);
  EXPECT_NE(xml.find("    <char id=\"128512\" x=\"6\" y=\"0\" width=\"1\" height=\"1\" "
                     "xoffset=\"1\" yoffset=\"7\" xadvance=\"2\" page=\"0\" chnl=\"15\"/>\n"),
            std::string::npos);
  EXPECT_TRUE(xml.ends_with("  </chars>\n</font>\n"));

  // The text form quotes the same name, with nothing a reader would split it at.
  tiny.options.form = BmFontForm::Text;
  // '&', '<' and '>' stay as they are here, since entities belong to the XML form only; the
  // underscores are the same in both.
  EXPECT_TRUE(WriteBmFont(tiny.font, tiny.options)
                  .description.starts_with("info face=\"A&B <x> _q__1\" size=8 "));
}

// Each limit is tried in a form that has it and in one that does not, so a refusal made too widely
// fails as well.
TEST(BmFont, WhatAFormCannotHoldIsRefused) {
  struct Case {
    std::string what;
    BmFontForm form;
    int width;  // of character 1
    int charHeight;
    std::string stem;
    std::string message;  // "" when written
  };
  const std::string quoting =
      "A BMFont names its pages in quotes, which cannot hold '\"', '=' or control "
      "characters: the output's name cannot be used for them";
  // 40000 would fit 16 unsigned bits but is past 32767, the highest signed value, and 32767 itself
  // must still be written. For the names, a lone E9 byte is not complete UTF-8, while C3 A9 is,
  // and a space is allowed because the name stands in quotes.
  const std::vector<Case> cases = {
      {"binary, wide", BmFontForm::Binary, 40000, 8, "tiny",
       "The binary BMFont holds an xadvance up to 32767: character 1 is 40000 wide "
       "(--format text or xml hold it)"},
      {"binary, widest it holds", BmFontForm::Binary, 32767, 8, "tiny", ""},
      {"text, wide", BmFontForm::Text, 40000, 8, "tiny", ""},
      {"binary, tall", BmFontForm::Binary, 6, 40000, "tiny",
       "The binary BMFont holds a font size up to 32767: CharHeight is 40000 (--format text "
       "or xml hold it)"},
      {"xml, tall", BmFontForm::Xml, 6, 40000, "tiny", ""},
      {"a quote", BmFontForm::Text, 6, 8, "ti\"ny", quoting},
      {"an equals sign", BmFontForm::Xml, 6, 8, "a=b", quoting},
      {"a line end", BmFontForm::Binary, 6, 8, "a\nb", quoting},
      {"not UTF-8", BmFontForm::Text, 6, 8, "caf\xE9",
       "A BMFont names its pages in UTF-8: the output's name is not UTF-8"},
      {"UTF-8 and spaces", BmFontForm::Text, 6, 8, "caf\xC3\xA9 font", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Tiny tiny = TinyFont(c.form);
    // The pictures stay those of TinyFont, so the width and height change as numbers without any
    // new pixels to draw.
    tiny.font.widths[1] = c.width;
    tiny.font.charHeight = c.charHeight;
    tiny.options.pageStem = c.stem;
    if (c.message.empty()) {
      EXPECT_NO_THROW(WriteBmFont(tiny.font, tiny.options));
    } else {
      // The exception is caught by hand because its exact text is compared. If WriteBmFont returns
      // instead, ADD_FAILURE marks the case as failed and the loop goes on to the next one.
      try {
        WriteBmFont(tiny.font, tiny.options);
        ADD_FAILURE() << "written";
      } catch (const Exception& error) {
        EXPECT_EQ(error.what(), c.message);
      }
    }
  }
}

// to-bmfont run in the process on n.font in dir (out.fnt there, and its page), with
// more arguments; the exit status, standard error in err.
int ToBmFont(const fs::path& dir, const std::vector<std::string>& more, std::string& err,
             const std::string& out = "out.fnt") {
  // The program runs again and again within one process, so this call comes before each run in
  // place of the fresh start a new process would give.
  ForgetInputsForTests();
  // "-" is passed on unchanged, because joined to dir it would name a file and not the standard
  // output.
  std::vector<std::string> args = {"velloquin-font", "to-bmfont", (dir / "n.font").string(),
                                   out == "-" ? out : (dir / out).string()};
  args.insert(args.end(), more.begin(), more.end());
  // The pointers lead into the strings of args, so args must be complete before this point and
  // must outlive the run. The closing null pointer is not counted in the size handed to
  // RunProgram, as with the argv of main.
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // Both captures must be ended by their Get call before the next run can start new ones. Standard
  // output is therefore fetched too, though its text is dropped.
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  const int status = RunProgram(static_cast<int>(args.size()), argv.data());
  err = testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  return status;
}

// A directory holding the sample-sized font n.font, and out.fnt and out_0.png from an
// earlier run when replace.
std::unique_ptr<TempFile> OutputDirectory(bool replace) {
  // Only character 33 gets a width and a picture. The caller owns the result and keeps it for as
  // long as it uses the directory.
  FontFile::Font font;
  font.maxCharWidth = 6;
  font.charHeight = 8;
  font.widths[33] = 6;
  font.rows[33] = RowsOf(LetterA);
  const std::string bytes = FontFile::Bytes(font);
  auto dir = std::make_unique<TempFile>(Bytes(bytes.begin(), bytes.end()), "n.font");
  // The old contents are plain words, neither a description nor a PNG, so they cannot be mistaken
  // for the result of a new run. Each stream is a temporary, closed at the end of its statement,
  // so the text is in the file before the directory is returned.
  if (replace) {
    std::ofstream(dir->Dir() / "out.fnt") << "old description";
    std::ofstream(dir->Dir() / "out_0.png") << "old page";
  }
  return dir;
}

// FailStep receives only the step and the path, so the test hands it the chosen failure through
// these two variables. They must be set before the run.
OutputStep FailedStep;
std::string FailedFile;
// Returns an errno value to make the step fail, or 0 to let it go on. Only the last part of the
// path is compared, so the hook must be given the final name even for steps before the rename;
// otherwise nothing would fail and the status check would catch it.
int FailStep(OutputStep step, const std::string& path) {
  return step == FailedStep && fs::path(path).filename() == FailedFile ? EIO : 0;
}

// Fails one step of one file in each run: six steps for the page and five for the description,
// with and without earlier files, 22 runs in all. The hardest case is the rename of out.fnt, when
// the new page is already in place and must be taken back.
TEST(ToBmFont, TheDescriptionAndItsPageLandTogetherOrNeitherChanges) {
  const std::vector<OutputStep> steps = {OutputStep::Create, OutputStep::Write,
                                         OutputStep::Sync,   OutputStep::Close,
                                         OutputStep::Rename, OutputStep::SyncDirectory};
  for (const bool replace : {false, true}) {
    for (const std::string file : {"out_0.png", "out.fnt"}) {
      for (const OutputStep step : steps) {
        // One directory, synced once, for the page renamed first.
        if (step == OutputStep::SyncDirectory && file == "out.fnt") continue;
        SCOPED_TRACE(std::string(replace ? "replacing, " : "new, ") + file + " step " +
                     std::to_string(static_cast<int>(step)));
        const auto dir = OutputDirectory(replace);
        // Taken anew for each run, from a fresh directory, so one failure cannot colour the next.
        const auto before = FilesIn(dir->Dir());
        FailedStep = step;
        FailedFile = file;
        SetOutputStepHookForTests(FailStep);
        std::string err;
        const int status = ToBmFont(dir->Dir(), {}, err);
        // Removed before the checks, so that the successful run after these loops is not made to
        // fail as well.
        SetOutputStepHookForTests(nullptr);
        EXPECT_EQ(status, 1);
        EXPECT_NE(err.find("Input/output error"), std::string::npos) << err;
        EXPECT_NE(err.find((dir->Dir() / file).string()), std::string::npos) << err;
        // With replace this means the old contents are back; without it, that neither output is
        // there.
        EXPECT_EQ(FilesIn(dir->Dir()), before);
      }
    }
    // Unhindered, both land.
    const auto dir = OutputDirectory(replace);
    std::string err;
    EXPECT_EQ(ToBmFont(dir->Dir(), {"--format", "xml"}, err), 0) << err;
    EXPECT_EQ(Slurp(dir->Dir() / "out.fnt").substr(0, 5), "<?xml");
    // Skips the first byte of the PNG signature, which is not a letter, and compares the three
    // that are.
    EXPECT_EQ(Slurp(dir->Dir() / "out_0.png").substr(1, 3), "PNG");
  }
}

TEST(ToBmFont, AnOutputThatCannotHaveAPageBesideItIsRefusedWritingNothing) {
  struct Case {
    std::string what;
    std::string out;
    std::vector<std::string> more;
    // A plain function pointer, which a lambda without captures converts to; null when the
    // directory needs no change.
    void (*prepare)(const fs::path& dir);
    std::string message;  // after "velloquin-font: ", with DIR for the directory
  };
  // The cases stop the run at different points: the option's value, the output's name, the font's
  // own numbers, and the place where the page should go. None of them may leave a description
  // without its page.
  const std::vector<Case> cases = {
      {"the standard output",
       "-",
       {},
       nullptr,
       "Cannot write the standard output: BMFont puts files beside it, so it must name a file"},
      {"a page that is a directory",
       "out.fnt",
       {},
       [](const fs::path& dir) { fs::create_directory(dir / "out_0.png"); },
       "Cannot write file DIR/out_0.png (Is a directory)"},
      {"a name the description cannot quote",
       "o\"ut.fnt",
       {},
       nullptr,
       "DIR/n.font: A BMFont names its pages in quotes, which cannot hold '\"', '=' or "
       "control characters: the output's name cannot be used for them"},
      {"a binary form too wide",
       "out.fnt",
       {"--format", "binary"},
       [](const fs::path& dir) {
         // Overwrites the n.font made by OutputDirectory. The width of 40000 can be stored in the
         // font file but is above the binary form's 32767.
         FontFile::Font font;
         font.maxCharWidth = 16;
         font.charHeight = 8;
         font.widths[5] = 40000;
         const std::string bytes = FontFile::Bytes(font);
         std::ofstream(dir / "n.font", std::ios::binary) << bytes;
       },
       "DIR/n.font: The binary BMFont holds an xadvance up to 32767: character 5 is 40000 "
       "wide (--format text or xml hold it)"},
      {"an unknown form",
       "out.fnt",
       {"--format", "json"},
       nullptr,
       "to-bmfont: --format must be text, xml or binary, not 'json'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto dir = OutputDirectory(false);
    if (c.prepare) c.prepare(dir->Dir());
    // Must come after prepare, so that the directory or font it makes counts as already there.
    const auto before = FilesIn(dir->Dir());
    std::string err;
    // Only a status other than 0 is asked for, as the table mixes a bad option value with outputs
    // that cannot be written.
    EXPECT_NE(ToBmFont(dir->Dir(), c.more, err, c.out), 0);
    std::string message = c.message;
    // Searches again after each replacement until no DIR is left; the real path is known only once
    // the directory exists.
    for (std::size_t at; (at = message.find("DIR")) != std::string::npos;)
      message.replace(at, 3, dir->Dir().string());
    EXPECT_NE(err.find("velloquin-font: " + message), std::string::npos) << err;
    EXPECT_EQ(FilesIn(dir->Dir()), before);
  }
}

}  // namespace
