#include "PixelOutlines.h"

#include <algorithm>
#include <map>

#include "Exception.h"

namespace {

struct Step {
  int dx = 0, dy = 0;
  bool operator==(const Step&) const = default;
};

// The pixel grid's edges between lit and dark, each directed with the lit pixel on its
// right (y up), found by their start corner. Corners are numbered x * (rows + 1) + k,
// k counting rows up from the bottom of the glyph.
class Edges {
 public:
  explicit Edges(const Glyph& glyph) : columns_(glyph.Columns()), rows_(glyph.Rows()) {
    out_.resize(static_cast<std::size_t>(columns_ + 1) * static_cast<std::size_t>(rows_ + 1));
    const auto lit = [&](int x, int r) {
      return x >= 0 && x < columns_ && r >= 0 && r < rows_ && glyph.Lit(x, r);
    };
    for (int r = 0; r < rows_; ++r) {
      for (int x = 0; x < columns_; ++x) {
        if (!lit(x, r)) continue;
        const int k = rows_ - 1 - r;  // the pixel's bottom edge
        if (!lit(x, r - 1)) Add(x, k + 1, {1, 0});
        if (!lit(x + 1, r)) Add(x + 1, k + 1, {0, -1});
        if (!lit(x, r + 1)) Add(x + 1, k, {-1, 0});
        if (!lit(x - 1, r)) Add(x, k, {0, 1});
      }
    }
  }

  int Rows() const { return rows_; }

  // The closed walks of the edges, each a list of corners (x, k): every edge in one.
  // Where two edges leave a corner (pixels touching at it), a walk turns right, so
  // that it stays around the lit pixel it came along.
  std::vector<std::vector<OutlinePoint>> Walks() {
    std::vector<std::vector<OutlinePoint>> walks;
    for (int corner = 0; corner < static_cast<int>(out_.size()); ++corner) {
      while (!out_[static_cast<std::size_t>(corner)].empty()) {
        std::vector<OutlinePoint> walk;
        int at = corner;
        Step step = out_[static_cast<std::size_t>(corner)].back();
        for (;;) {
          Take(at, step);
          walk.push_back({at / (rows_ + 1), at % (rows_ + 1)});
          at += step.dx * (rows_ + 1) + step.dy;
          std::vector<Step>& next = out_[static_cast<std::size_t>(at)];
          if (next.empty()) break;  // back where the walk began
          const Step right{step.dy, -step.dx};
          step = next.size() == 1 || std::find(next.begin(), next.end(), right) == next.end()
                     ? next.front()
                     : right;
        }
        walks.push_back(std::move(walk));
      }
    }
    return walks;
  }

 private:
  void Add(int x, int k, Step step) {
    const int corner = x * (rows_ + 1) + k;
    out_[static_cast<std::size_t>(corner)].push_back(step);
  }
  void Take(int corner, Step step) {
    std::vector<Step>& steps = out_[static_cast<std::size_t>(corner)];
    steps.erase(std::find(steps.begin(), steps.end(), step));
  }

  int columns_, rows_;
  std::vector<std::vector<Step>> out_;  // the edges not yet walked, by start corner
};

// The loops of walk split where it passes a corner again, so no loop has a corner twice.
std::vector<Contour> Split(const std::vector<OutlinePoint>& walk) {
  std::vector<Contour> loops;
  Contour stack;
  std::map<std::pair<int, int>, std::size_t> where;
  for (const OutlinePoint& point : walk) {
    const auto found = where.find({point.x, point.y});
    if (found != where.end()) {
      const std::size_t start = found->second;
      loops.emplace_back(stack.begin() + static_cast<long>(start), stack.end());
      for (std::size_t k = start; k < stack.size(); ++k) where.erase({stack[k].x, stack[k].y});
      stack.resize(start);
    }
    where[{point.x, point.y}] = stack.size();
    stack.push_back(point);
  }
  loops.push_back(std::move(stack));
  return loops;
}

// loop without the corners where it goes straight on.
Contour Corners(const Contour& loop) {
  Contour corners;
  const std::size_t n = loop.size();
  for (std::size_t k = 0; k < n; ++k) {
    const OutlinePoint& before = loop[(k + n - 1) % n];
    const OutlinePoint& point = loop[k];
    const OutlinePoint& after = loop[(k + 1) % n];
    const bool straight =
        (before.x == point.x && point.x == after.x) || (before.y == point.y && point.y == after.y);
    if (!straight) corners.push_back(point);
  }
  return corners;
}

// One glyph's glyf entry: its contours at units font units a pixel. box gets its box.
std::string GlyfEntry(const std::vector<Contour>& contours, int units, SfntBox& box) {
  SfntData data;
  if (contours.empty()) return "";
  box = {};
  box.empty = false;
  box.xMin = box.yMin = 1 << 30;
  box.xMax = box.yMax = -(1 << 30);
  for (const Contour& contour : contours) {
    for (const OutlinePoint& point : contour) {
      box.xMin = std::min(box.xMin, point.x * units);
      box.yMin = std::min(box.yMin, point.y * units);
      box.xMax = std::max(box.xMax, point.x * units);
      box.yMax = std::max(box.yMax, point.y * units);
    }
  }
  data.I16(static_cast<int>(contours.size()));
  data.I16(box.xMin);
  data.I16(box.yMin);
  data.I16(box.xMax);
  data.I16(box.yMax);
  int end = -1;
  for (const Contour& contour : contours) {
    end += static_cast<int>(contour.size());
    data.U16(end);
  }
  data.U16(0);  // no instructions
  // Flags: on the curve; a delta of 0 is "the same" and takes no byte, one up to 255
  // is a byte and its sign, a larger one 16 bits.
  SfntData flags, xs, ys;
  int x = 0, y = 0;
  for (const Contour& contour : contours) {
    for (const OutlinePoint& point : contour) {
      // One coordinate's delta into its data, and the flag bits that say how.
      const auto put = [](int delta, int byteBit, int sameBit, SfntData& data) {
        if (delta == 0) return sameBit;
        if (delta >= -255 && delta <= 255) {
          data.U8(std::abs(delta));
          return byteBit | (delta > 0 ? sameBit : 0);
        }
        data.I16(delta);
        return 0;
      };
      const int dx = point.x * units - x, dy = point.y * units - y;
      flags.U8(0x01 | put(dx, 0x02, 0x10, xs) | put(dy, 0x04, 0x20, ys));
      x = point.x * units;
      y = point.y * units;
    }
  }
  data.Append(flags.Bytes());
  data.Append(xs.Bytes());
  data.Append(ys.Bytes());
  data.Pad(4);
  return data.Take();
}

}  // namespace

std::vector<Contour> TracePixels(const Glyph& glyph, int ascent) {
  Edges edges(glyph);
  std::vector<Contour> contours;
  for (const std::vector<OutlinePoint>& walk : edges.Walks()) {
    for (Contour& loop : Split(walk)) {
      Contour corners = Corners(loop);
      for (OutlinePoint& point : corners) point.y += ascent - edges.Rows();
      contours.push_back(std::move(corners));
    }
  }
  return contours;
}

OpenTypeExport WritePixelOutlines(const FontFile::Font& font, const SfntOptions& options) {
  const int height = font.charHeight;
  const int ascent = SfntAscent(font, options, MaxOutlineHeight, "a TrueType em");
  const SfntGlyphs glyphs = GlyphsOf(font, options);
  int widest = 1;
  bool monospaced = true;
  for (const int i : glyphs.characters) {
    widest = std::max(widest, font.widths[i]);
    monospaced = monospaced && font.widths[i] == font.widths[glyphs.characters[0]];
  }
  // As many units a pixel as the em (at most 16384) and the advances (16 bits) allow.
  const int units = std::min({64, MaxOutlineHeight / height, 65535 / widest});
  if (units < 1) {
    throw Exception("a character is " + std::to_string(widest) +
                    " pixels wide, more than a TrueType advance can hold at an em of " +
                    std::to_string(height) + " pixels");
  }

  SfntMetrics metrics;
  metrics.unitsPerEm = height * units;
  metrics.ascent = ascent * units;
  metrics.descent = (height - ascent) * units;
  metrics.monospaced = monospaced;
  metrics.indexToLocFormat = 1;
  metrics.lowestPpem = std::min(height, 255);
  // .notdef: empty, as wide as the others when they are all alike.
  metrics.advances.push_back((monospaced ? font.widths[glyphs.characters[0]] : widest) * units);
  metrics.boxes.emplace_back();

  SfntData glyf, loca;
  loca.U32(0);
  loca.U32(0);
  int maxPoints = 0, maxContours = 0;
  for (const int i : glyphs.characters) {
    const std::vector<Contour> contours = TracePixels(VisibleGlyph(font, i), ascent);
    int points = 0;
    for (const Contour& contour : contours) points += static_cast<int>(contour.size());
    maxPoints = std::max(maxPoints, points);
    maxContours = std::max(maxContours, static_cast<int>(contours.size()));
    SfntBox box;
    glyf.Append(GlyfEntry(contours, units, box));
    loca.U32(static_cast<std::uint32_t>(glyf.Size()));
    metrics.advances.push_back(font.widths[i] * units);
    metrics.boxes.push_back(box);
  }

  SfntData maxp;
  maxp.U32(0x00010000);
  maxp.U16(static_cast<int>(metrics.advances.size()));
  maxp.U16(maxPoints);
  maxp.U16(maxContours);
  maxp.U16(0);
  maxp.U16(0);
  maxp.U16(2);  // zones
  for (int k = 0; k < 8; ++k) maxp.U16(0);

  std::vector<SfntTable> tables = SharedTables(glyphs, metrics, options);
  tables.push_back({"maxp", maxp.Take()});
  tables.push_back({"glyf", glyf.Take()});
  tables.push_back({"loca", loca.Take()});
  return {SfntFile(std::move(tables)), glyphs.warnings};
}
