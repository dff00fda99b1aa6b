/*
 * Draws a line of text in a font, either as a PNG or as rows of '#' and '.' on the standard
 * output. Run first settles codes, lines and font, then measures the result with SetSize and
 * checks it against the limits, and only then has SetText build the picture. That picture, one
 * string a row and one character a pixel, is the common source for both outputs. Scaling is left
 * to the very end, to the PNG writer or to the text loop.
 */
#include <QImage>
#include <vector>

#include "CharCodes.h"
#include "CommandOptions.h"
#include "Commands.h"
#include "Exception.h"
#include "Files.h"
#include "FontFiles.h"
#include "FontProperties.h"
#include "Graphics.h"
#include "PngWriter.h"
#include "PropertiesFiles.h"
#include "TextSetting.h"

namespace {

int Run(const Arguments& arguments) {
  arguments.ExpectPositional(2, 3, "FONT TEXT [OUT.png]");
  const PngOptions png{.scale = arguments.Number("--scale", 1, MaxPngScale, 1)};
  const int scale = png.scale;
  const std::vector<std::string>& positional = arguments.Positional();
  // The codes from the properties file are only the fallback handed to CodesOption, so
  // --first-code or --codes can override them.
  const CharCodes codes = CodesOption(arguments, ReadProperties(positional[0]).codes);
  const TextLines lines = LinesOf(positional[1]);
  const FontFile::Font font = ReadFont(positional[0], {.force = arguments.Flag("--force")});
  // Measuring needs no picture, so an empty or oversized one is refused before memory is taken for
  // it.
  const auto [width, height] = SetSize(font, codes, lines);
  if (width == 0 || height == 0) {
    throw Exception("Nothing to draw: the text set in " + Shown(positional[0]) + " is " +
                    std::to_string(width) + " x " + std::to_string(height) + " pixels");
  }
  // The sides are tested after scaling, the area before it. A text of 600 x 16 at scale 4 is held
  // to the side limit as 2400 and 64, but to the pixel limit as 600 x 16 = 9600.
  if (width * scale > MaxRasterSide || height * scale > MaxRasterSide ||
      width * height > MaxRasterPixels) {
    throw Exception("A picture of " + std::to_string(width * scale) + " x " +
                    std::to_string(height * scale) + " pixels is too large: the limit is " +
                    std::to_string(MaxRasterSide) + " pixels a side and " +
                    std::to_string(MaxRasterPixels) + " before --scale");
  }

  std::vector<std::string> picture = SetText(font, codes, lines);

  if (positional.size() == 3) {
    Output output(positional[2], Existing::Replaced);
    // Built at the unscaled size; the scale goes to the PNG writer in its options. Format_RGB32
    // stores each pixel as one 32-bit QRgb, which the cast of the scan line below relies on, so
    // the format and the cast must change together.
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
    // Qt reports a failed allocation as a null image, not as an exception, so it has to be asked
    // for before the first scan line is touched.
    if (image.isNull()) throw Exception("Cannot draw the picture: out of memory");
    for (int y = 0; y < image.height(); ++y) {
      auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x)
        pixels[x] = picture[y][x] == '#' ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    }
    // The rows are no longer needed, so their memory is given back before encoding takes its own.
    picture.clear();
    WriteBlackAndWhitePng(image, png, output);
    output.Commit();
  } else {
    Output output("-", Existing::Replaced);
    for (const std::string& row : picture) {
      std::string scaled;
      // One more than the scaled row, for the newline.
      scaled.reserve(row.size() * scale + 1);
      // At scale 3 the row "#." becomes "###...", and the loop below writes that line three times,
      // so each pixel ends up a 3 x 3 square.
      for (const char pixel : row) scaled.append(scale, pixel);
      scaled += '\n';
      for (int k = 0; k < scale; ++k) output.Write(scaled);
    }
    output.Commit();
  }
  // Comes after the commit in both branches: characters the font lacks do not spoil the picture or
  // change the result, which stays 0.
  const std::string missing = MissingWarning(lines, codes);
  if (!missing.empty()) Warn(missing);
  return 0;
}

}  // namespace

Command RenderCommand() {
  return {
      "render",
      "render FONT TEXT [OUT.png] [--scale N] [--first-code C | --codes LIST] [--force]",
      "draw a text set in the font",
      R"(Sets TEXT (UTF-8) in FONT the way a device draws it: each character at column x of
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

  --scale N       each pixel made an N x N square, 1 to @MAX_SCALE@ (default 1), in the PNG
                  and in the text alike
)" + std::string(CodesHelp) +
          R"(  --force         read FONT even when it does not look like a font (shorter than @TABLE_END@
                  bytes, or MaxCharWidth or CharHeight outside 1 to @USUAL_LIMIT@)

A TEXT that starts with - follows --. The picture may be at most @MAX_SIDE@ pixels a side
(after --scale) and @MAX_PIXELS@ pixels in all (before it); an empty picture is refused.
FONT is only read (one the editor has open as it stands, with a warning); OUT.png
follows the rules of every output (velloquin-font --help). FONT.props beside FONT,
when there is one, gives the default codes (see "props"); --first-code or --codes
win.
)",
      {"--scale", "--first-code", "--codes"},
      {"--force"},
      Run};
}
