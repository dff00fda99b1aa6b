// The TrueType reader's bounds: what FreeType may allocate, and the font's own codes as
// every import takes them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "CharCodes.h"
#include "TrueType.h"

namespace {

// A run in which FreeType has little memory, whatever the test's outcome.
struct MemoryLimit {
  explicit MemoryLimit(std::size_t bytes) { SetFreeTypeMemoryLimitForTests(bytes); }
  ~MemoryLimit() { SetFreeTypeMemoryLimitForTests(0); }
};

// Every allocation of FreeType's may fail, from opening the library to the last
// glyph's bitmap: each limit below gives a font or a refusal that says so, never a
// crash, a leak (under the sanitizers) or another error.
TEST(TrueType, RefusesAFontThatNeedsMoreMemoryThanAllowed) {
  std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  ASSERT_FALSE(bytes.empty());
  TrueTypeImportOptions options;
  options.pixelSize = 128;
  options.crop = true;
  options.codes = CharCodes::List("0x41-0x5A");
  int refused = 0, rendered = 0;
  for (std::size_t limit = 256; limit <= (std::size_t{4} << 20); limit = limit * 3 / 2) {
    const MemoryLimit memory(limit);
    try {
      const TrueTypeImport imported = ImportTrueType(bytes, options);
      EXPECT_EQ(imported.font.widths[0], 16) << limit;  // A, cropped to 16 columns
      ++rendered;
    } catch (const TrueTypeError& error) {
      EXPECT_NE(error.problem.find("FreeType needs more than the 64 MiB of memory allowed"),
                std::string::npos)
          << limit << ": " << error.problem;
      ++refused;
    }
  }
  EXPECT_GT(refused, 5);
  EXPECT_GT(rendered, 0);
}

}  // namespace
