// from-psf and to-psf run as a user runs them, on small console fonts made byte by byte
// here: which glyph each character takes, what is written, and the exact refusal of
// every kind of broken or hostile input. kbd's psfgettable reads our Unicode tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "FileText.h"
#include "FontBuilder.h"
#include "PsfRead.h"
#include "TempFile.h"
#include "ToolRun.h"

namespace {

namespace fs = std::filesystem;
using Picture = std::vector<std::string>;

// Gives the value's low byte first, so 32 becomes 20 00 00 00. Appending byte by byte keeps the
// zero bytes, which a plain string literal would stop at when turned into a std::string.
std::string Le32(unsigned value) {
  std::string bytes;
  for (int k = 0; k < 4; ++k) bytes += static_cast<char>((value >> (8 * k)) & 0xFF);
  return bytes;
}

// A PSF 2 header: 32 bytes, version 0.
std::string Psf2Header(unsigned flags, unsigned count, unsigned glyphBytes, unsigned height,
                       unsigned width) {
  // Eight fields of four bytes, in this order: magic number, version, header size, flags, glyph
  // count, bytes a glyph, height, width. The broken headers further down are spliced with
  // substr(8) and substr(12), which rely on the header size starting at byte 8 and the flags at
  // byte 12.
  return "\x72\xB5\x4A\x86" + Le32(0) + Le32(32) + Le32(flags) + Le32(count) + Le32(glyphBytes) +
         Le32(height) + Le32(width);
}

// The bitmap of pictures ('#' lit) as a console font stores them, rows of whole bytes.
std::string Bitmaps(int width, const std::vector<Picture>& pictures) {
  std::string bytes;
  for (const Picture& picture : pictures) {
    for (const std::string& line : picture) {
      // The width is rounded up to whole bytes: 6 columns take one byte, 18 take three. A line
      // shorter than the width leaves the rest of its row dark; a line must not be longer than the
      // row's bytes hold, for the write below does not check.
      std::string row((width + 7) / 8, '\0');
      // The leftmost pixel is the highest bit of the first byte: column 17 is byte 2, bit 0x80 >>
      // 1 = 0x40. The shift binds tighter than the |, so the new bit is added to those already set
      // in the byte.
      for (int c = 0; c < static_cast<int>(line.size()); ++c)
        if (line[c] == '#') row[c / 8] = static_cast<char>(row[c / 8] | 0x80 >> (c % 8));
      bytes += row;
    }
  }
  return bytes;
}

// A PSF 2 font of pictures (each height lines) and its table (none when empty).
std::string Psf2(int width, int height, const std::vector<Picture>& pictures,
                 const std::string& table) {
  const int rowBytes = (width + 7) / 8;
  // Flag 1 tells the reader that a Unicode table follows the bitmaps. The glyph size comes from
  // width and height, 18 x 17 giving 3 * 17 = 51 bytes, so a picture with another number of lines
  // would shift the glyphs and the table after it.
  return Psf2Header(table.empty() ? 0 : 1, static_cast<unsigned>(pictures.size()),
                    static_cast<unsigned>(rowBytes * height), static_cast<unsigned>(height),
                    static_cast<unsigned>(width)) +
         Bitmaps(width, pictures) + table;
}

// Character i of a font file as the editor shows it: its width and its rows.
struct Char {
  int width;
  // Empty for a character of width 0, whatever pixels its data holds.
  Picture rows;
  bool operator==(const Char&) const = default;
};

// Reads a 16-bit number, low byte first: C8 03 is 0xC8 + 0x300 = 968. Without the casts a byte
// from 0x80 up could be sign-extended and spoil the high bits. at() throws when a file is too
// short, so a cut font fails the test instead of being read past its end.
int Word(const std::string& bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes.at(at)) | static_cast<unsigned char>(bytes.at(at + 1))
                                                        << 8;
}

Char CharOf(const std::string& font, int i) {
  // The header is MaxCharWidth at byte 0 and CharHeight at byte 2; from byte 4 each character has
  // four bytes, the offset of its rows and then its width. Character 3 has its offset at byte 16
  // and its width at byte 18.
  const int height = Word(font, 2), offset = Word(font, 4 + 4 * i), width = Word(font, 6 + 4 * i);
  Char c{width, {}};
  // Each row is one 16-bit word, so row r lies 2 * r bytes after the offset. At width 0 the loop
  // does not run, and the result equals Char{0, {}}.
  for (int r = 0; r < height && width > 0; ++r) {
    std::string row;
    // The top bit of the word is column 0, hence the shift by 15 - x. A row has 16 bits, so a
    // wider character still shows 16 columns while its width keeps the full number.
    for (int x = 0; x < std::min(width, 16); ++x)
      row += (Word(font, offset + 2 * r) >> (15 - x)) & 1 ? '#' : '.';
    c.rows.push_back(row);
  }
  return c;
}

const Picture A = {"..#...", ".#.#..", "#####.", "#...#."};
const Picture B = {"####..", "#...#.", "####..", "#####."};
// Unlike A and B in its pixels, so a comparison tells which of the three glyphs a character took.
// It goes unused in the first test below; later tests do give it a code.
const Picture Unused = {"######", "......", "......", "......"};

TEST(FromPsf, CharactersTakeTheGlyphsOfTheirCodes) {
  ToolDirectory dir;
  // Glyph 0 is 'A' and 'a', and 'x' only in a sequence; glyph 1 'B'; glyph 2 'B' again,
  // which the first glyph of 'B' wins.
  const std::string table = std::string("Aa\xFEx\xFF") + "B\xFF" + "B\xFF";
  // In a PSF 2 table 0xFF ends a glyph's entry and 0xFE starts a sequence of codes. The literal
  // above is split before each B because B is a hex digit: written together, \xFFB would be read
  // as one escape too large for a char.
  dir.Put("f.psf", Psf2(6, 4, {A, B, Unused}, table));
  ASSERT_EQ(RunShell("gzip -c f.psf > gzipped.psf", dir.dir.Dir().string()).status, 0);
  // The order of the list is the order of the characters: 0x41 is character 0, 0x61 character 1,
  // 0x42 character 2, 0x78 character 3 and 0x43 character 4.
  const std::string codes = " --codes 0x41,0x61,0x42,0x78,0x43";
  // U+0078 counts as missing because a sequence gives no glyph to its single codes, and U+0043 is
  // nowhere in the table. The skipped glyph is glyph 2, whose one code went to glyph 1.
  const std::string warnings =
      "velloquin-font: warning: 2 codes of 0x41,0x61,0x42,0x78,0x43 have no glyph and stay "
      "blank, of width 0: U+0078, U+0043\n"
      "velloquin-font: warning: skipped 1 glyph without a code in 0x41,0x61,0x42,0x78,0x43\n";
  // Plain, gzip-compressed under a plain name (read by its bytes), and on standard input.
  for (const std::string& command : {"velloquin-font from-psf f.psf x.font" + codes,
                                     "velloquin-font from-psf gzipped.psf x.font" + codes,
                                     "velloquin-font from-psf - x.font < gzipped.psf" + codes}) {
    // In the last command the codes come after the redirection; the shell takes the redirection
    // out wherever it stands and still passes them as arguments.
    SCOPED_TRACE(command);
    // Clears the outputs of the previous command, so that the files read below can come only from
    // this one.
    fs::remove(dir.In("x.font")), fs::remove(dir.In("x.font.props"));
    const ToolResult run = RunShell(command, dir.dir.Dir().string());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, warnings);
    const std::string font = Slurp(dir.In("x.font"));
    EXPECT_EQ(Word(font, 0), 6) << "MaxCharWidth";
    EXPECT_EQ(Word(font, 2), 4) << "CharHeight";
    EXPECT_EQ(CharOf(font, 0), (Char{6, A}));
    EXPECT_EQ(CharOf(font, 1), (Char{6, A}));
    EXPECT_EQ(CharOf(font, 2), (Char{6, B}));
    EXPECT_EQ(CharOf(font, 3), (Char{0, {}}));
    EXPECT_EQ(CharOf(font, 4), (Char{0, {}}));
    // The newlines on both sides make this match a whole line of the properties file, not part of
    // a longer list.
    EXPECT_NE(Slurp(dir.In("x.font.props")).find("\ncodes 0x41,0x61,0x42,0x78,0x43\n"),
              std::string::npos);
  }
}

TEST(FromPsf, Psf1WithoutATableHasGlyphGForCodeG) {
  ToolDirectory dir;
  std::vector<Picture> glyphs(256, Picture(3, "........"));
  glyphs[0x41] = {"..##....", ".#..#...", "########"};
  // A PSF 1 header is four bytes: two of magic number, the mode and the rows a glyph. Mode 0 means
  // 256 glyphs and no table. The length 4 is given because the literal holds a zero byte, where it
  // would otherwise end.
  dir.Put("plain.psf", std::string("\x36\x04\x00\x03", 4) + Bitmaps(8, glyphs));
  const ToolResult run =
      RunShell("velloquin-font from-psf plain.psf x.font --quiet", dir.dir.Dir().string());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const std::string font = Slurp(dir.In("x.font"));
  // Without --codes the characters of this font start at code 32, so code 0x41 is character 65 -
  // 32 = 33.
  EXPECT_EQ(CharOf(font, 0x41 - 32), (Char{8, glyphs[0x41]}));
  // Glyph 255 is blank but 8 wide, and that width is what tells it from the missing code 256 on
  // the next line, which has width 0.
  EXPECT_EQ(CharOf(font, 255 - 32), (Char{8, glyphs[0]})) << "code 255 is glyph 255";
  EXPECT_EQ(CharOf(font, 256 - 32), (Char{0, {}})) << "the font has no code 256";
}

TEST(FromPsf, GlyphsThatDoNotFitAreRefusedOrCropped) {
  ToolDirectory dir;
  // 18 x 17 pixels, lit in the corners.
  Picture big(17, std::string(18, '.'));
  // Two opposite corners are enough to make the lit area span columns 0..17 and rows 0..16, so the
  // glyph exceeds 16 x 16 in both directions.
  big[0][0] = big[16][17] = '#';
  dir.Put("big.psf", Psf2(18, 17, {big}, "A\xFF"));
  struct Case {
    std::string options;
    int status;
    std::string err;
  };
  // The case that succeeds has to stay last. Nothing removes x.font between cases, so the refusals
  // before it would find a file they expect to be absent, and the checks after the loop read the
  // font it writes.
  const std::vector<Case> cases = {
      {"", 1,
       "velloquin-font: MaxCharWidth 18 (the font's width) is outside 1..16: pass --max-width "
       "with a value in that range, or --force to allow values up to 65535\n"},
      {" --max-width 16 --height 16", 1,
       "velloquin-font: 1 glyph does not fit (--crop cuts them to fit):\n"
       "  glyph 0 (U+0041): width 18 is above MaxCharWidth 16; its pixels in columns 0..17, "
       "rows 0..16 do not fit columns 0..15, rows 0..15\n"},
      {" --force", 1,
       "velloquin-font: 1 glyph does not fit (--crop cuts them to fit):\n"
       "  glyph 0 (U+0041): its pixels in columns 0..17, rows 0..16 do not fit columns 0..15, "
       "rows 0..15\n"},
      {" --max-width 16 --height 16 --crop", 0,
       "velloquin-font: warning: cropped glyph 0 (U+0041): width 18 is above MaxCharWidth 16; "
       "its pixels in columns 0..17, rows 0..16 do not fit columns 0..15, rows 0..15\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const ToolResult run = RunShell(
        "velloquin-font from-psf big.psf x.font --codes 0x41" + c.options, dir.dir.Dir().string());
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(fs::exists(dir.In("x.font")), c.status == 0);
  }
  const Char cropped = CharOf(Slurp(dir.In("x.font")), 0);
  EXPECT_EQ(cropped.width, 16);
  // The pixel at the top left survives the crop; the one at column 17 of row 16 lies outside the
  // 16 x 16 that is kept, so the last row is dark.
  EXPECT_EQ(cropped.rows[0], "#...............");
  EXPECT_EQ(cropped.rows[15], "................");
}

TEST(FromPsf, RefusesBrokenAndHostileInputsWithAMessage) {
  ToolDirectory dir;
  // Two rows of one byte, 0x80 and 0x40. With the 32 bytes of header the bitmaps end at byte 34,
  // which is where a table starts in the cases below.
  const std::string glyph4x2 = Bitmaps(4, {{"#...", ".#.."}});
  struct Case {
    std::string name;
    std::string bytes;
    std::string problem;  // after "<file> is not a console font that can be read: "
  };
  // The byte numbers follow from the sizes. The short PSF 1 file has 4 + 100 = 104 bytes and needs
  // 4 + 512 * 16 = 8196; the PSF 1 surrogate follows a header of 4, a bitmap of 256 and a code of
  // 2, so it stands at 262. The huge header agrees with itself on the glyph size, 1 byte times
  // 0x20000000 rows, so it gets as far as the length check, whose end position needs 64-bit
  // arithmetic. The cases of one glyph, byte or column pin the singular wording.
  const std::vector<Case> cases = {
      {"empty", "",
       "it is not a console font: it starts with neither PSF 1's nor PSF 2's magic number"},
      {"bdf", "STARTFONT 2.1\n",
       "it is not a console font: it starts with neither PSF 1's nor PSF 2's magic number"},
      {"psf1 header", std::string("\x36\x04\x00", 3), "its PSF 1 header is cut short"},
      {"psf1 no rows", std::string("\x36\x04\x00\x00", 4), "its glyphs have 0 rows"},
      {"psf1 short", std::string("\x36\x04\x01\x10", 4) + std::string(100, '\0'),
       "it ends after 104 bytes, before its 512 glyphs of 16 bytes end (at byte 8196)"},
      {"psf1 table",
       std::string("\x36\x04\x02\x01", 4) + std::string(256, '\0') +
           std::string("\x41\x00\xFF\xFF\x42", 5),
       "its Unicode table ends inside the entry of glyph 1"},
      {"psf1 surrogate",
       std::string("\x36\x04\x02\x01", 4) + std::string(256, '\0') +
           std::string("\x41\x00\xFF\xDF\xFF\xFF", 6),
       "the Unicode entry of glyph 0 holds U+DFFF, a surrogate, which is no character (at byte "
       "262)"},
      {"psf2 header", Psf2Header(0, 1, 2, 2, 4).substr(0, 31), "its PSF 2 header is cut short"},
      {"version", "\x72\xB5\x4A\x86" + Le32(1) + Psf2Header(0, 1, 2, 2, 4).substr(8) + glyph4x2,
       "it is PSF 2 of version 1, not 0"},
      {"header size",
       "\x72\xB5\x4A\x86" + Le32(0) + Le32(16) + Psf2Header(0, 1, 2, 2, 4).substr(12) + glyph4x2,
       "its header size 16 is outside 32..34 (the file's size)"},
      {"no glyphs", Psf2Header(0, 0, 2, 2, 4), "it has no glyphs"},
      {"no columns", Psf2Header(0, 1, 0, 2, 0), "its glyphs have 0 columns and 2 rows"},
      {"glyph size", Psf2Header(0, 1, 0xFFFFFFFF, 2, 4) + glyph4x2,
       "its glyphs of 4 x 2 pixels take 2 bytes each, not 4294967295 as its header says"},
      {"huge", Psf2Header(0, 0xFFFFFFFF, 0x20000000, 0x20000000, 8) + glyph4x2,
       "it ends after 34 bytes, before its 4294967295 glyphs of 536870912 bytes end (at byte "
       "2305843008676823072)"},
      {"table never ends", Psf2Header(1, 1, 2, 2, 4) + glyph4x2 + "ABC",
       "its Unicode table ends inside the entry of glyph 0"},
      {"table cut in a code", Psf2Header(1, 1, 2, 2, 4) + glyph4x2 + "\xE2\x82",
       "its Unicode table ends inside the entry of glyph 0"},
      {"overlong", Psf2Header(1, 1, 2, 2, 4) + glyph4x2 + "\xC0\x80\xFF",
       "the Unicode entry of glyph 0 is not UTF-8 (at byte 34)"},
      {"past unicode", Psf2Header(1, 1, 2, 2, 4) + glyph4x2 + "A\xF4\x90\x80\x80\xFF",
       "the Unicode entry of glyph 0 is not UTF-8 (at byte 35)"},
      {"surrogate", Psf2Header(1, 1, 2, 2, 4) + glyph4x2 + "A\xED\xA0\x80\xFF",
       "the Unicode entry of glyph 0 is not UTF-8 (at byte 35)"},
      {"one glyph of one byte", Psf2Header(0, 1, 1, 1, 1),
       "it ends after 32 bytes, before its 1 glyph of 1 byte end (at byte 33)"},
      {"one column", Psf2Header(0, 1, 1, 0, 1) + "\x80", "its glyphs have 1 column and 0 rows"},
      {"gzip header", "\x1F\x8B", "its gzip data is cut short"},
      {"gzip broken", std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03\xFF\xFF\xFF\xFF", 14),
       "its gzip data is broken (invalid block type)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Put("in.psf", c.bytes);
    const ToolResult run =
        RunShell("velloquin-font from-psf in.psf x.font", dir.dir.Dir().string());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "velloquin-font: in.psf is not a console font that can be read: " + c.problem + "\n");
    // A refused input must leave neither the font nor its properties file behind. As no case in
    // this loop or the next writes them, one stray file would also fail the cases after it.
    EXPECT_FALSE(fs::exists(dir.In("x.font")));
    EXPECT_FALSE(fs::exists(dir.In("x.font.props")));
  }
  // Gzip data is bounded by what it inflates to, and so is what follows it.
  const std::string psf = Psf2(4, 2, {{"#...", ".#.."}}, "");
  struct Made {
    std::string name;
    std::string command;  // makes in.psf
    std::string problem;
  };
  // The zeros of the first case, 5000000 bytes, pass the limit of 4 MiB = 4194304 although their
  // compressed file is small, so the check has to be on the inflated size.
  const std::vector<Made> made = {
      {"bomb", "head -c 5000000 /dev/zero | gzip > in.psf",
       "its gzip data inflates to more than 4 MiB, which no console font has"},
      {"cut", "gzip -c p.psf | head -c 30 > in.psf", "its gzip data is cut short"},
      {"trailing", "(gzip -c p.psf; printf xyz) > in.psf",
       "it has 3 bytes that are not gzip data after its gzip data"},
      {"trailing byte", "(gzip -c p.psf; printf x) > in.psf",
       "it has 1 byte that is not gzip data after its gzip data"},
  };
  // The commands above read p.psf, so it must be written before the loop runs them; the font made
  // of two gzip members at the end of this test uses it too.
  dir.Put("p.psf", psf);
  for (const Made& m : made) {
    SCOPED_TRACE(m.name);
    ASSERT_EQ(RunShell(m.command, dir.dir.Dir().string()).status, 0);
    const ToolResult run =
        RunShell("velloquin-font from-psf in.psf x.font", dir.dir.Dir().string());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "velloquin-font: in.psf is not a console font that can be read: " + m.problem + "\n");
    EXPECT_FALSE(fs::exists(dir.In("x.font")));
  }
  // The largest file taken, a table of four million codes: one glyph, read in bounded
  // memory (each code kept once), little more than a font of a few bytes takes.
  dir.Put("small.psf", Psf2Header(1, 1, 1, 1, 1) +
                           "\x80"
                           "A\xFF");
  // The file has 32 + 1 + 4194269 + 1 = 4194303 bytes, just within 4 MiB. The codes are all the
  // same letter, so keeping each code once leaves a single one.
  dir.Put("large.psf",
          Psf2Header(1, 1, 1, 1, 1) + "\x80" + std::string((4 << 20) - 35, 'A') + "\xFF");
  long peak[2] = {};
  for (const std::string name : {"small", "large"}) {
    const ToolResult run = RunShell("velloquin-font from-psf " + name + ".psf x.font --codes 0x41",
                                    dir.dir.Dir().string());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(CharOf(Slurp(dir.In("x.font")), 0), (Char{1, {"#"}}));
    // The comparison serves as the index: false puts the small font's peak in peak[0], true the
    // large one's in peak[1].
    peak[name == "large"] = run.peakKiB;
    fs::remove(dir.In("x.font")), fs::remove(dir.In("x.font.props"));
  }
  // The margin of 16384 KiB leaves room for the file itself, held even more than once, but not for
  // the file and a list of its codes: 4194269 codes of four bytes alone come to almost 16384 KiB.
  EXPECT_LT(peak[1], peak[0] + 16 * 1024) << "KiB; the file has 4096";

  // Two gzip members, as cat makes them, are one font.
  ASSERT_EQ(RunShell("head -c 20 p.psf | gzip > a; tail -c +21 p.psf | gzip > b; cat a b > in.psf",
                     dir.dir.Dir().string())
                .status,
            0);
  // The split at byte 20 falls inside the 32-byte header, so neither member is a font alone. The
  // font has no table, which makes its one glyph code 0; --first-code 0 is needed for character 0
  // to take it, as the usual start at 32 would miss it.
  const ToolResult two = RunShell("velloquin-font from-psf in.psf x.font --first-code 0 --quiet",
                                  dir.dir.Dir().string());
  EXPECT_EQ(two.status, 0) << two.err;
  EXPECT_EQ(CharOf(Slurp(dir.In("x.font")), 0), (Char{4, {"#...", ".#.."}}));
}

// A font of MaxCharWidth 5 and CharHeight 3: character 0 lit past its width 3 (which the
// editor does not show), character 1 of width 0, character 2 wider than MaxCharWidth but
// lit only within it.
Bytes SmallFont() {
  // Rows start at byte 968, after 4 bytes of header and 241 entries of 4. Characters 1 and 2 get
  // their own places 32 bytes apart, room for 16 rows of two bytes. The rest stay blank with width
  // 3, which is why 238 of the characters 3..240 are reported as having a width.
  return FontBuilder(5, 3)
      .AllChars(3)
      .Picture(0, {"#.#.#", ".#..#", "###.#"})
      .Char(1, 968 + 32, 0)
      .Picture(1, {"#####", "#####", "#####"})
      .Char(2, 968 + 64, 7)
      .Picture(2, {"....#", "...#.", "..#.."})
      .Build();
}

// psfgettable's listing of a console font: "0x000\tU+0041" a line, from which
// glyph -> codes.
std::map<int, std::vector<int>> GetTable(const ToolDirectory& dir, const std::string& file) {
  // Needs psfgettable on the machine. The check below is an EXPECT because an ASSERT returns
  // without a value, which a function with a result cannot do.
  const ToolResult run = RunShell("psfgettable " + file, dir.dir.Dir().string());
  EXPECT_EQ(run.status, 0) << run.err;
  return ParsePsfTableListing(run.out);
}

TEST(ToPsf, WritesEachCharacterAsTheEditorShowsItWithItsCode) {
  VQ_REQUIRE_TOOLS("psfgettable");
  ToolDirectory dir;
  dir.Put("s.font", SmallFont());
  // Code 0x42 goes to character 1, whose width is 0: it gets no entry in the table although its
  // code is listed. U+1F600 keeps its full value in the file; the warning is about the console,
  // which would keep 0x1F600 & 0xFFFF = 0xF600.
  const ToolResult two = RunShell("velloquin-font to-psf s.font two.psf --codes 0x41,0x42,0x1F600",
                                  dir.dir.Dir().string());
  ASSERT_EQ(two.status, 0) << two.err;
  EXPECT_EQ(two.err,
            "velloquin-font: warning: left out characters 3..240, which the code list gives no "
            "code (238 of them have a width above 0)\n"
            "velloquin-font: warning: 1 code above U+FFFF, which the Linux console takes "
            "as their last 16 bits (setfont loads U+1F600 as U+F600): U+1F600\n");
  // 256 glyphs, as the console takes them: a code below 256 at its own position, the
  // others in the free positions from 0; blank glyphs without a code elsewhere.
  const PsfRead psf2 = ReadPsfBytes(Slurp(dir.In("two.psf")));
  EXPECT_EQ(psf2.version, 2);
  EXPECT_EQ(psf2.width, 5);
  EXPECT_EQ(psf2.height, 3);
  // Fatal, because the loop below indexes 256 glyphs without a check of its own.
  ASSERT_EQ(psf2.glyphs.size(), 256u);
  const Picture blank5(3, ".....");
  for (int g = 0; g < 256; ++g) {
    // Character 0 loses the pixels past its width 3 and is padded with dark columns to the cell of
    // 5. Character 2, of width 7, is cut to the same cell, which loses no lit pixel.
    const Picture expected = g == 0x41 ? Picture{"#.#..", ".#...", "###.."}
                             : g == 0  ? Picture{"....#", "...#.", "..#.."}
                                       : blank5;
    EXPECT_EQ(psf2.glyphs[g], expected) << "glyph " << g;
  }
  EXPECT_EQ(GetTable(dir, "two.psf"),
            (std::map<int, std::vector<int>>{{0, {0x1F600}}, {0x41, {0x41}}}));

  // PSF 1: 256 glyphs of 8 columns, 16-bit codes. Codes 0x41..0xFF stand at their own
  // positions; 0x100..0x131 take the free ones, 0 to 50 but 32.
  const ToolResult one =
      RunShell("velloquin-font to-psf s.font one.psf --psf1 --first-code 0x41 --quiet",
               dir.dir.Dir().string());
  ASSERT_EQ(one.status, 0) << one.err;
  const PsfRead psf1 = ReadPsfBytes(Slurp(dir.In("one.psf")));
  EXPECT_EQ(psf1.version, 1);
  EXPECT_EQ(psf1.width, 8);
  ASSERT_EQ(psf1.glyphs.size(), 256u);
  EXPECT_EQ(psf1.glyphs[0x41], (Picture{"#.#.....", ".#......", "###....."}));
  EXPECT_EQ(psf1.glyphs[0x42], (Picture(3, "........"))) << "width 0";
  EXPECT_EQ(psf1.glyphs[32], (Picture(3, "........"))) << "the console's blank";
  const auto table = GetTable(dir, "one.psf");
  EXPECT_EQ(table.size(), 240u) << "every character but the one of width 0";
  EXPECT_EQ(table.at(0x41), std::vector<int>{0x41});
  EXPECT_EQ(table.count(0x42), 0u);
  EXPECT_EQ(table.at(0xFF), std::vector<int>{0xFF});
  EXPECT_EQ(table.at(0), std::vector<int>{0x100});
  // The free positions are handed out in order: 0x100 + 31 = 0x11F is the last before 32. Position
  // 32 is passed over, so from 33 on the code is 0x100 + position - 1, up to 0x131 at 50.
  EXPECT_EQ(table.at(31), std::vector<int>{0x11F});
  EXPECT_EQ(table.count(32), 0u);
  EXPECT_EQ(table.at(33), std::vector<int>{0x120});
  EXPECT_EQ(table.at(50), std::vector<int>{0x131});
  EXPECT_EQ(table.count(51), 0u);
}

// Position 32 is what the console clears the screen with: only a blank space stands
// there. A lit space goes to a free position, and 32 stays blank without a code.
TEST(ToPsf, PositionThirtyTwoHoldsOnlyABlankGlyph) {
  ToolDirectory dir;
  dir.Put("lit.font", FontBuilder(3, 2).Char(0, 968, 3).Picture(0, {"#.#", "..."}).Build());
  const ToolResult run = RunShell("velloquin-font to-psf lit.font lit.psf --codes 0x20 --quiet",
                                  dir.dir.Dir().string());
  ASSERT_EQ(run.status, 0) << run.err;
  const PsfRead psf = ReadPsfBytes(Slurp(dir.In("lit.psf")));
  ASSERT_EQ(psf.glyphs.size(), 256u);
  EXPECT_EQ(psf.glyphs[32], (Picture{"...", "..."}));
  // Code 0x20 is below 256 and would normally stand at its own position; being lit, it takes the
  // first free one instead, 0.
  EXPECT_EQ(psf.glyphs[0], (Picture{"#.#", "..."}));
  EXPECT_EQ(GetTable(dir, "lit.psf"), (std::map<int, std::vector<int>>{{0, {0x20}}}));
}

TEST(ToPsf, RefusesFontsWithoutACellForThem) {
  ToolDirectory dir;
  dir.Put("s.font", SmallFont());
  // One column more than the 8 of a PSF 1 glyph, the smallest width that --psf1 has to refuse.
  dir.Put("nine.font", FontBuilder(9, 3).AllChars(9).Build());
  dir.Put("wide.font",
          FontBuilder(4, 3).AllChars(4).Char(7, 968 + 7 * 32, 6).Picture(7, {".....#"}).Build());
  dir.Put("blank.font", FontBuilder(4, 3).Build());
  // Stands for a file the user already has. The loop checks after each refusal that its contents
  // are unchanged.
  dir.Put("out.psf", "before");
  struct Case {
    std::string arguments;
    std::string err;
  };
  // U+FFFD is the limit for PSF 1 because its 16-bit table uses 0xFFFE to start a sequence and
  // 0xFFFF to end an entry. The range 0xD7FF-0xD800 steps over the lower edge of the surrogates,
  // so character 1 passes and character 2 is refused; 0xDFFF is their upper edge.
  const std::vector<Case> cases = {
      {"s.font out.psf --psf1 --codes 0x41,0x42,0x1F600",
       "s.font: character 2 (U+1F600) has a code above U+FFFD, which PSF 1's table cannot hold: "
       "leave out --psf1 for PSF 2, or give --codes without it"},
      {"s.font out.psf --codes 0x41,0xD7FF-0xD800",
       "s.font: character 2 (U+D800) has a surrogate code, which is no character: a console "
       "font's table holds characters only; give --codes without it"},
      {"s.font out.psf --psf1 --codes 0xDFFF",
       "s.font: character 0 (U+DFFF) has a surrogate code, which is no character: a console "
       "font's table holds characters only; give --codes without it"},
      {"nine.font out.psf --psf1",
       "nine.font: MaxCharWidth 9 is above 8, the width of every PSF 1 glyph: leave out --psf1 for "
       "PSF 2"},
      {"wide.font out.psf",
       "wide.font: 1 character has lit pixels right of the cell of 4 columns, being wider than "
       "MaxCharWidth: character 7 (U+0027)"},
      {"blank.font out.psf",
       "blank.font: no character has both a width above 0 and a code: a console font needs at "
       "least one glyph"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ToolResult run = RunShell("velloquin-font to-psf " + c.arguments, dir.dir.Dir().string());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "velloquin-font: " + c.err + "\n");
    EXPECT_EQ(Slurp(dir.In("out.psf")), "before");
  }
}

// Codes that share a glyph come back: from-psf then to-psf with no options gives the
// console the same table, every code of a glyph in its entry.
TEST(ToPsf, AFontFromPsfKeepsEveryCodeOfItsGlyphs) {
  ToolDirectory dir;
  // Glyph 0: A, Greek Alpha, Cyrillic A; glyph 1: B and Greek Beta; glyph 2: U+2022 only.
  const std::string table =
      std::string("A\xCE\x91\xD0\x90\xFF") + "B\xCE\x92\xFF" + "\xE2\x80\xA2\xFF";
  dir.Put("f.psf", Psf2(6, 4, {A, B, Unused}, table));
  const ToolResult run =
      RunShell("velloquin-font from-psf f.psf x.font && velloquin-font to-psf x.font back.psf",
               dir.dir.Dir().string());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // One code of each glyph becomes the character's own, and the others are noted beside it as
  // shared, so three characters carry six codes.
  EXPECT_NE(Slurp(dir.In("x.font.props"))
                .find("\ncodes 0x41-0x42,0x2022\nshared-codes 0x41=0x391,0x410;0x42=0x392\n"),
            std::string::npos);
  // U+2022 is above 255 and takes the first free position, 0, though it was glyph 2 in the font it
  // came from.
  EXPECT_EQ(GetTable(dir, "back.psf"),
            (std::map<int, std::vector<int>>{
                {0, {0x2022}}, {0x41, {0x41, 0x391, 0x410}}, {0x42, {0x42, 0x392}}}));
  const PsfRead back = ReadPsfBytes(Slurp(dir.In("back.psf")));
  EXPECT_EQ(back.glyphs.at(0x41), A);
  EXPECT_EQ(back.glyphs.at(0x42), B);
  EXPECT_EQ(back.glyphs.at(0), Unused);

  // Shared codes that no longer fit the codes (changed by props) are left out, said.
  ASSERT_EQ(
      RunShell("velloquin-font props x.font --codes 0x41,0x391", dir.dir.Dir().string()).status, 0);
  // Character 1 now has U+0391 as its own code, so A can no longer share it and keeps just U+0410.
  // No character has U+0042 any more, so its shared U+0392 goes too, and character 2 is past the
  // end of the list.
  const ToolResult changed =
      RunShell("velloquin-font to-psf x.font changed.psf", dir.dir.Dir().string());
  ASSERT_EQ(changed.status, 0) << changed.err;
  EXPECT_EQ(changed.err,
            "velloquin-font: warning: left out characters 2..240, which the code list gives no "
            "code (1 of "
            "them has a width above 0)\n"
            "velloquin-font: warning: left out the shared codes of 1 code that no character has in "
            "0x41,0x391: U+0042\n"
            "velloquin-font: warning: left out 1 shared code that other characters have as their "
            "own: U+0391\n");
  EXPECT_EQ(GetTable(dir, "changed.psf"),
            (std::map<int, std::vector<int>>{{0, {0x391}}, {0x41, {0x41, 0x410}}}));

  // A surrogate written into the properties file by hand is no character: refused.
  dir.Put("x.font.props", "codes 0x41\nshared-codes 0x41=0xD800\n");
  const ToolResult surrogate =
      RunShell("velloquin-font to-psf x.font s.psf", dir.dir.Dir().string());
  EXPECT_EQ(surrogate.status, 1);
  // Looks for a part of the message, so its other words can change without breaking this test.
  EXPECT_NE(
      surrogate.err.find("character 0 (U+0041) has a surrogate among its shared codes (U+D800)"),
      std::string::npos)
      << surrogate.err;
  EXPECT_FALSE(fs::exists(dir.In("s.psf")));
}

// Without --codes, the font's own codes from U+0020 up, one a glyph, are the code map.
TEST(FromPsf, WithoutCodesTheTablesOwnCodesAreTaken) {
  ToolDirectory dir;
  // Glyph 0: U+0010 only; glyph 1: U+00E9; glyph 2: U+0085 (a C1 control) and U+2022.
  const std::string table = std::string("\x10\xFF") + "\xC3\xA9\xFF" + "\xC2\x85\xE2\x80\xA2\xFF";
  dir.Put("f.psf", Psf2(6, 4, {A, B, Unused}, table));
  // U+0010 lies below U+0020, so glyph 0 is skipped. Glyph 2 takes U+0085 as its own code and
  // shares U+2022. The codes are then in ascending order, which puts glyph 2 before glyph 1:
  // character 0 is 0x85 and character 1 is 0xE9.
  const ToolResult run = RunShell("velloquin-font from-psf f.psf x.font", dir.dir.Dir().string());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "velloquin-font: warning: skipped 1 glyph without a code in 0x85,0xE9\n");
  const std::string font = Slurp(dir.In("x.font"));
  EXPECT_EQ(CharOf(font, 0), (Char{6, Unused}));
  EXPECT_EQ(CharOf(font, 1), (Char{6, B}));
  EXPECT_EQ(CharOf(font, 2), (Char{0, {}}));
  EXPECT_NE(Slurp(dir.In("x.font.props")).find("\ncodes 0x85,0xE9\nshared-codes 0x85=0x2022\n"),
            std::string::npos);

  // A font of more glyphs than 256 without a table: glyph g is code g, said once.
  std::vector<Picture> glyphs(300, Picture(4, "......"));
  // 272 = 32 + 240 is the code of the last character, so a range one too short would lose this
  // glyph. Of the 300 glyphs 241 are taken; the 59 skipped are 0..31 and 273..299.
  glyphs[272] = A;
  dir.Put("big.psf", Psf2(6, 4, glyphs, ""));
  const ToolResult big =
      RunShell("velloquin-font from-psf big.psf big.font", dir.dir.Dir().string());
  ASSERT_EQ(big.status, 0) << big.err;
  EXPECT_EQ(big.err,
            "velloquin-font: warning: the font has 300 glyphs and no Unicode table: glyph g is "
            "taken as code g\n"
            "velloquin-font: warning: skipped 59 glyphs without a code in 32..272\n");
  EXPECT_EQ(CharOf(Slurp(dir.In("big.font")), 240), (Char{6, A}));
  EXPECT_NE(Slurp(dir.In("big.font.props")).find("\nfirst-code 32\n"), std::string::npos);
}

}  // namespace
