#include <QImage>
#include <QStringDecoder>
#include <algorithm>
#include <vector>

#include "CharCodes.h"
#include "Commands.h"
#include "Exception.h"
#include "Files.h"
#include "FontFileFormat.h"
#include "Glyph.h"
#include "Graphics.h"
#include "PngWriter.h"

using namespace FontFormat;

namespace {

// The code points of text, one list a line: '\n' ends a line and is not drawn.
// Throws UsageError when text is not UTF-8.
std::vector<std::vector<char32_t>> Lines(const std::string& text) {
  // A leading byte-order mark is a character of the text like any other; a sequence cut
  // short at the end is an error, not a start kept for more bytes.
  QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                     QStringConverter::Flag::Stateless);
  const QString decoded = decoder.decode(QByteArrayView(text.data(), qsizetype(text.size())));
  if (decoder.hasError()) throw UsageError("TEXT is not UTF-8: '" + Excerpt(text) + "'");
  std::vector<std::vector<char32_t>> lines(1);
  for (const char32_t code : decoded.toStdU32String()) {
    if (code == U'\n') {
      lines.emplace_back();
    } else {
      lines.back().push_back(code);
    }
  }
  return lines;
}

// How a font sets text: each character at its width, a box for a code it lacks.
struct Setter {
  const FontFile::Font& font;
  const CharCodes& codes;

  // A box is MaxCharWidth wide (1 to 16), so that it never passes for a narrow letter.
  int BoxWidth() const { return std::clamp(font.maxCharWidth, 1, ColumnCount); }
  int Advance(char32_t code) const {
    const int index = codes.Index(static_cast<int>(code));
    return index < 0 ? BoxWidth() : font.widths[index];
  }
  // Lights the pixels of code set at column x of the line whose top row is top.
  template <typename Light>
  void Draw(char32_t code, long long x, long long top, Light light) const {
    const int index = codes.Index(static_cast<int>(code));
    if (index < 0) {
      const int rows = Glyph(0, font.charHeight, {}).Rows();
      // The outline of columns 0 .. BoxWidth - 2 (the last column is the gap before the
      // next character) over every row; one column when the box is narrower than 3.
      const int right = std::max(BoxWidth() - 2, 0);
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c <= right; ++c)
          if (r == 0 || r == rows - 1 || c == 0 || c == right) light(x + c, top + r);
      return;
    }
    const Glyph glyph = ShownGlyph(font, index);
    for (int r = 0; r < glyph.Rows(); ++r)
      for (int c = 0; c < glyph.Columns(); ++c)
        if (glyph.Lit(c, r)) light(x + c, top + r);
  }
};

// "U+00E9, U+4E2D": the first few codes, each once, in the order of the text.
std::string CodeList(const std::vector<char32_t>& codes) {
  constexpr std::size_t Named = 10;
  std::string text;
  for (std::size_t k = 0; k < codes.size() && k < Named; ++k) {
    text += (k == 0 ? "U+" : ", U+") + Hex(static_cast<unsigned>(codes[k]), 4);
  }
  if (codes.size() > Named) text += " and " + Count(long(codes.size() - Named), "other");
  return text;
}

void WarnMissing(const std::vector<std::vector<char32_t>>& lines, const CharCodes& codes) {
  long long missing = 0;
  std::vector<char32_t> distinct;
  for (const auto& line : lines) {
    for (const char32_t code : line) {
      if (codes.Index(static_cast<int>(code)) >= 0) continue;
      ++missing;
      if (std::find(distinct.begin(), distinct.end(), code) == distinct.end())
        distinct.push_back(code);
    }
  }
  if (missing == 0) return;
  Warn(Count(missing, "character") + " of the text " +
       (missing == 1 ? "is not in the font and is drawn as a box: "
                     : "are not in the font and are drawn as boxes: ") +
       CodeList(distinct));
}

int Run(const Arguments& arguments) {
  arguments.ExpectPositional(2, 3, "FONT TEXT [OUT.png]");
  const PngOptions png{.scale = arguments.Number("--scale", 1, 64, 1)};
  const int scale = png.scale;
  const CharCodes codes = CodesOption(arguments);
  const std::vector<std::string>& positional = arguments.Positional();
  const auto lines = Lines(positional[1]);
  const FontFile::Font font = ReadFont(positional[0], {.force = arguments.Flag("--force")});
  const Setter setter{font, codes};

  long long width = 0;
  for (const auto& line : lines) {
    long long x = 0;
    for (const char32_t code : line) x += setter.Advance(code);
    width = std::max(width, x);
  }
  const long long height = static_cast<long long>(lines.size()) * font.charHeight;
  if (width == 0 || height == 0) {
    throw Exception("Nothing to draw: the text set in " + Shown(positional[0]) + " is " +
                    std::to_string(width) + " x " + std::to_string(height) + " pixels");
  }
  if (width * scale > MaxRasterSide || height * scale > MaxRasterSide ||
      width * height > MaxRasterPixels) {
    throw Exception("A picture of " + std::to_string(width * scale) + " x " +
                    std::to_string(height * scale) + " pixels is too large: the limit is " +
                    std::to_string(MaxRasterSide) + " pixels a side and " +
                    std::to_string(MaxRasterPixels) + " before --scale");
  }

  std::vector<std::string> picture(height, std::string(width, '.'));
  for (std::size_t k = 0; k < lines.size(); ++k) {
    long long x = 0;
    for (const char32_t code : lines[k]) {
      setter.Draw(code, x, static_cast<long long>(k) * font.charHeight,
                  [&](long long px, long long py) { picture[py][px] = '#'; });
      x += setter.Advance(code);
    }
  }

  if (positional.size() == 3) {
    Output output(positional[2], Existing::Replaced);
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    if (image.isNull()) throw Exception("Cannot draw the picture: out of memory");
    for (int y = 0; y < image.height(); ++y) {
      auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x)
        pixels[x] = picture[y][x] == '#' ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    }
    picture.clear();
    WriteBlackAndWhitePng(image, png, output);
    output.Commit();
  } else {
    Output output("-", Existing::Replaced);
    for (const std::string& row : picture) {
      std::string scaled;
      scaled.reserve(row.size() * scale + 1);
      for (const char pixel : row) scaled.append(scale, pixel);
      scaled += '\n';
      for (int k = 0; k < scale; ++k) output.Write(scaled);
    }
    output.Commit();
  }
  WarnMissing(lines, codes);
  return 0;
}

}  // namespace

Command RenderCommand() {
  return {"render",
          "render FONT TEXT [OUT.png] [--scale N] [--first-code C | --codes LIST] [--force]",
          "draw a text set in the font",
          R"(Usage: velloquin-font render FONT TEXT [OUT.png] [--scale N]
                             [--first-code C | --codes LIST] [--force]

Sets TEXT (UTF-8) in FONT the way a device draws it: each character at column x of
its line, x growing by the character's width, so spacing shows as it will. A line is
CharHeight rows tall; a newline in TEXT starts the next line below. Of each character
the part the editor shows is drawn (columns 0 to min(width, 16) - 1, rows 0 to
min(CharHeight, 16) - 1); the rest of its width is blank. The picture is as wide as
the longest line. Without OUT.png it is printed as rows of '#' (lit) and '.' (dark);
with OUT.png it is written there (replacing it; - for the standard output) as a
black-and-white PNG, lit pixels black.

A character of TEXT that the font has no character for (by the codes below) is drawn
as a box: MaxCharWidth columns wide (at most 16), its outline over all the rows and
the columns but the last, which stays blank as the gap before the next character (a
box 1 or 2 columns wide is a single lit column). A warning counts them and names
their code points.

  --scale N       each pixel made an N x N square, 1 to 64 (default 1), in the PNG
                  and in the text alike
)" + std::string(CodesHelp) +
              R"(  --force         read FONT even when it does not look like a font (shorter than 968
                  bytes, or MaxCharWidth or CharHeight outside 1 to 16)

A TEXT that starts with - follows --. The picture may be at most 32767 pixels a side
(after --scale) and 16777216 pixels in all (before it); an empty picture is refused.
FONT is only read and is refused while the editor has it open; OUT.png follows the
rules of every output (velloquin-font --help).
)",
          {"--scale", "--first-code", "--codes"},
          {"--force"},
          Run};
}
