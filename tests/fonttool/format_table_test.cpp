// The table of outside formats: each row's writer writes what a recogniser tells and
// the reader of that row takes back, and a kind of first bytes belongs to one row.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>

#include "FormatTable.h"
#include "OutsideFormats.h"
#include "Pictures.h"

namespace {

constexpr int IndexOfA = 'A' - DefaultFirstCode;

const Picture LetterA = {
    "..##....", ".#..#...", "#....#..", "#....#..", "######..", "#....#..", "#....#..", "........",
};

FontFile::Font FontOfA() {
  FontFile::Font font;
  font.maxCharWidth = 8;
  font.charHeight = 8;
  font.widths[IndexOfA] = 8;
  font.rows[IndexOfA] = RowsOf(LetterA);
  return font;
}

// The row whose first bytes are kind, or nullptr.
const OutsideFormat* RowOf(OutsideFormats::Kind kind) {
  for (const OutsideFormat& format : OutsideFormatTable())
    if (std::count(format.kinds.begin(), format.kinds.end(), kind) == 1) return &format;
  return nullptr;
}

TEST(FormatTableTest, EachWriterIsRecognisedAndReadBackByTheRowOfItsFirstBytes) {
  int written = 0;
  for (const OutsideFormat& format : OutsideFormatTable()) {
    if (!format.write) continue;
    SCOPED_TRACE(format.name);
    ++written;
    FontProperties properties;
    properties.codes = CharCodes::Run(DefaultFirstCode);
    const ExportedFont exported = format.write(FontOfA(), properties, {});
    const OutsideFormats::Kind kind = OutsideFormats::Recognise(
        std::string_view(exported.bytes).substr(0, OutsideFormats::LeadBytes));
    // Its own row's kind, or (an output that another row reads: OpenType) that row's,
    // whose command is the one the row names.
    const OutsideFormat* reader = RowOf(kind);
    ASSERT_TRUE(reader);
    if (reader != &format) {
      EXPECT_TRUE(format.kinds.empty());
    }
    EXPECT_EQ(reader->importCommand, format.importCommand);

    // A format that no row reads (BMFont, a game's; C and LVGL, a compiler's) is only
    // recognised.
    if (!reader->read) {
      EXPECT_TRUE(format.name == "BMFont" || format.name == "C" || format.name == "LVGL")
          << format.name;
      continue;
    }
    // Under the codes it was written with: a format's own codes would make the one glyph
    // character 0.
    ImportOptions options;
    options.codes = CharCodes::Run(DefaultFirstCode);
    options.pixelSize = 8;
    const ImportedFont imported = reader->read(std::string(exported.bytes), options);
    ASSERT_TRUE(imported.properties.codes);
    EXPECT_EQ(imported.properties.codes->Code(IndexOfA), 'A');
    EXPECT_EQ(imported.font.widths[IndexOfA], 8);
    EXPECT_EQ(PictureOf(imported.font.rows[IndexOfA], 8, 8), LetterA);
  }
  EXPECT_EQ(written, 8);  // BDF, PSF, hex, TrueType, OTB, BMFont, C and LVGL
}

TEST(FormatTableTest, AKindOfFirstBytesBelongsToOneRow) {
  std::set<OutsideFormats::Kind> kinds;
  std::set<std::string> names;
  for (const OutsideFormat& format : OutsideFormatTable()) {
    EXPECT_TRUE(names.insert(format.name).second) << format.name;
    EXPECT_EQ(&FormatNamed(format.name), &format);
    for (OutsideFormats::Kind kind : format.kinds) {
      EXPECT_NE(OutsideFormats::Description(kind), "") << format.name;
      EXPECT_TRUE(kinds.insert(kind).second) << format.name;
    }
  }
  EXPECT_THROW(FormatNamed("OpenType"), std::out_of_range);
}

}  // namespace
