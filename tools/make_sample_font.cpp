// make_sample_font OUT.font
//
// Renders the sample font in samples/ from DejaVu Sans Mono (fonts-dejavu-core,
// /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf). Its licence is the Bitstream Vera
// Fonts licence; the DejaVu changes are in the public domain. The licence lets us
// redistribute renderings of the glyphs.
//
// Character i of the file is the character with code point i + 32: printable ASCII, then
// DEL and the C1 controls (blank, since they have no glyph), Latin-1 160..255 and Latin
// Extended-A up to U+0110. Glyphs are drawn without antialiasing, so FreeType's hinter
// places every stem on whole pixels (thresholding antialiased glyphs instead gives stems one
// or two pixels wide at random); the coverage is still thresholded, so the result is
// strictly two-coloured whatever the platform does with antialiasing.

#include <QByteArray>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRawFont>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "FontFile.h"
#include "FontFormat.h"

namespace {

constexpr int kCharCount = FontFormat::CharCount;
constexpr char32_t kFirstCodePoint = 32;
constexpr int kRowCount = FontFormat::RowCount;
constexpr int kColumnCount = FontFormat::ColumnCount;

constexpr char kFontPath[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr char kFontName[] = "DejaVu Sans Mono";
// At 13 px the hinted advance is 8 and accented capitals and descenders fit 16 rows.
constexpr int kPixelSize = 13;
constexpr int kMaxCharWidth = 8;
// Coverage (0..255) from which a pixel counts as lit.
constexpr int kThreshold = 128;

// Glyphs are drawn with their pen origin this far inside a square canvas, so that ink
// outside the 16x16 cell is seen and reported rather than silently lost.
constexpr int kMargin = 16;
constexpr int kCanvasSize = 2 * kMargin + kColumnCount;

// The lit pixels of one glyph, as (column, row) relative to the pen origin on the
// baseline: row -1 is the pixel row just above the baseline.
struct Glyph {
  std::vector<QPoint> ink;
  int width = 0;
  bool blank = false;  // no glyph for this code point
};

bool IsControl(char32_t codePoint) { return codePoint >= 127 && codePoint < 160; }

// Returns the thresholded glyph of codePoint, or nothing if the font has no glyph for it.
// font draws and rawFont is the same face, which answers for glyphs and advances without
// falling back to other fonts.
std::optional<Glyph> RenderGlyph(const QFont& font, const QRawFont& rawFont, char32_t codePoint) {
  const QString text = QString::fromUcs4(&codePoint, 1);
  const QList<quint32> indexes = rawFont.glyphIndexesForString(text);
  if (indexes.size() != 1 || indexes[0] == 0) return std::nullopt;

  QImage canvas(kCanvasSize, kCanvasSize, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(Qt::transparent);
  QPainter painter(&canvas);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QPointF(kMargin, kMargin + kRowCount), text);
  painter.end();

  Glyph glyph;
  for (int y = 0; y < kCanvasSize; ++y) {
    for (int x = 0; x < kCanvasSize; ++x) {
      if (qAlpha(canvas.pixel(x, y)) >= kThreshold) {
        glyph.ink.push_back(QPoint(x - kMargin, y - kMargin - kRowCount));
      }
    }
  }
  const qreal advance = rawFont.advancesForGlyphIndexes(indexes).at(0).x();
  glyph.width = std::clamp(qRound(advance), 1, kMaxCharWidth);
  return glyph;
}

// The sideways move that brings a glyph's ink inside columns 0 .. width - 1 as far as its
// blank columns allow; a few accents (the caron of U+010F) stick out past the advance.
int HorizontalShift(const Glyph& glyph) {
  if (glyph.ink.empty()) return 0;
  const auto [left, right] = std::minmax_element(glyph.ink.begin(), glyph.ink.end(),
                                                 [](QPoint a, QPoint b) { return a.x() < b.x(); });
  if (left->x() < 0) return -left->x();
  if (right->x() >= glyph.width) return -std::min(right->x() - glyph.width + 1, left->x());
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_font OUT.font\n");
    return 2;
  }
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);

  const int fontId = QFontDatabase::addApplicationFont(QString::fromUtf8(kFontPath));
  const QStringList families = QFontDatabase::applicationFontFamilies(fontId);
  if (families.isEmpty()) {
    std::fprintf(stderr, "make_sample_font: cannot load %s\n", kFontPath);
    return 1;
  }
  QFont font(families.first());
  font.setPixelSize(kPixelSize);
  font.setHintingPreference(QFont::PreferFullHinting);
  font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoFontMerging));
  const QRawFont rawFont = QRawFont::fromFont(font);
  if (QFontInfo(font).family() != QString::fromUtf8(kFontName) || !rawFont.isValid()) {
    std::fprintf(stderr, "make_sample_font: %s is not %s\n", kFontPath, kFontName);
    return 1;
  }

  std::vector<Glyph> glyphs(kCharCount);
  const std::optional<Glyph> space = RenderGlyph(font, rawFont, U' ');
  int missing = 0;
  for (int i = 0; i < kCharCount; ++i) {
    const char32_t codePoint = kFirstCodePoint + i;
    std::optional<Glyph> glyph;
    if (!IsControl(codePoint)) {
      glyph = RenderGlyph(font, rawFont, codePoint);
      if (!glyph) {
        std::fprintf(stderr, "make_sample_font: no glyph for U+%04X\n", unsigned(codePoint));
        ++missing;
      }
    }
    if (!glyph) {
      // Keep the sheet regular: a character without a glyph takes the room of a space.
      glyph = Glyph{{}, space ? space->width : kMaxCharWidth, true};
    }
    glyphs[i] = *glyph;
  }

  // One baseline for all characters: the highest ink of any glyph lands on row 0.
  int top = 0;
  int bottom = -1;
  for (const Glyph& glyph : glyphs) {
    for (const QPoint& p : glyph.ink) {
      top = std::min(top, p.y());
      bottom = std::max(bottom, p.y());
    }
  }
  const int baselineRow = -top;
  const int charHeight = bottom - top + 1;
  if (charHeight > kRowCount) {
    std::fprintf(stderr, "make_sample_font: glyphs need %d rows, more than %d\n", charHeight,
                 kRowCount);
    return 1;
  }

  FontFile::Font sample;
  sample.maxCharWidth = kMaxCharWidth;
  sample.charHeight = charHeight;
  int clipped = 0;
  for (int i = 0; i < kCharCount; ++i) {
    sample.widths[i] = glyphs[i].width;
    const int shift = HorizontalShift(glyphs[i]);
    for (const QPoint& p : glyphs[i].ink) {
      const int column = p.x() + shift;
      if (column < 0 || column >= glyphs[i].width) {
        ++clipped;
        continue;
      }
      sample.rows[i][baselineRow + p.y()] |= FontFormat::ColumnMask(column);
    }
  }
  const std::string file = FontFile::Bytes(sample);
  const QByteArray bytes(file.data(), static_cast<qsizetype>(file.size()));

  QFile out(QString::fromLocal8Bit(argv[1]));
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size()) {
    std::fprintf(stderr, "make_sample_font: cannot write %s\n", argv[1]);
    return 1;
  }
  out.close();

  const auto blank =
      std::count_if(glyphs.begin(), glyphs.end(), [](const Glyph& g) { return g.blank; });
  std::printf(
      "%s: %d characters (U+%04X..U+%04X), %lld bytes, from %s at %d px\n"
      "MaxCharWidth %d, CharHeight %d, baseline below row %d\n"
      "%lld blank (no glyph), %d missing from the font, %d pixels clipped at the width\n",
      argv[1], kCharCount, unsigned(kFirstCodePoint), unsigned(kFirstCodePoint + kCharCount - 1),
      static_cast<long long>(bytes.size()), kFontName, kPixelSize, kMaxCharWidth, charHeight,
      baselineRow - 1, static_cast<long long>(blank), missing, clipped);
  return 0;
}
