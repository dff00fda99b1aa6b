/*
 * Builds the parts of an OpenType file that do not depend on how its glyphs are drawn, and joins
 * tables into a finished file. GlyphsOf chooses the characters, numbers their glyphs and maps
 * codes to them; SharedTables turns that mapping, the caller's metrics and the naming options into
 * tables. The caller adds the tables that hold the glyph shapes and passes the whole set to
 * SfntFile, which sorts, aligns and checksums it. Glyph 0 is .notdef throughout, so the advances
 * and boxes in the metrics must follow the numbering of GlyphsOf.
 */
#include "Sfnt.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "Exception.h"
#include "Messages.h"

namespace {

bool IsSurrogate(int code) { return code >= 0xD800 && code <= 0xDFFF; }

// Names at most five codes and counts the rest, so a warning stays readable.
std::string Listed(const std::vector<int>& codes) {
  std::string text;
  for (std::size_t k = 0; k < codes.size() && k < 5; ++k)
    text += (k ? ", " : "") + ("U+" + Hex(static_cast<unsigned>(codes[k]), 4));
  if (codes.size() > 5) text += " and " + std::to_string(codes.size() - 5) + " more";
  return text;
}

// usWeightClass of a weight as BDF and the XLFD name it; 400 for a name not known.
int WeightClass(const std::string& weight) {
  // Case, spaces and hyphens are dropped before the lookup, so "Demi Bold", "demi-bold" and
  // "DemiBold" all give 600.
  std::string name;
  for (const char c : weight)
    if (c != ' ' && c != '-')
      name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static const std::map<std::string, int> classes = {
      {"thin", 100},      {"hairline", 100},  {"extralight", 200}, {"ultralight", 200},
      {"light", 300},     {"book", 400},      {"regular", 400},    {"normal", 400},
      {"medium", 400},    {"demibold", 600},  {"semibold", 600},   {"bold", 700},
      {"extrabold", 800}, {"ultrabold", 800}, {"black", 900},      {"heavy", 900},
  };
  const auto found = classes.find(name);
  return found == classes.end() ? 400 : found->second;
}

bool IsItalic(const std::string& slant) { return slant == "I" || slant == "RI"; }
bool IsOblique(const std::string& slant) { return slant == "O" || slant == "RO"; }

struct Names {
  std::string family, subfamily, full, postScript;
};

// An empty family becomes "Untitled". Family "My Font" with weight "Demi Bold" and slant "I" gives
// the subfamily "Demi Bold Italic", the full name "My Font Demi Bold Italic" and the PostScript
// name "MyFont-DemiBoldItalic".
Names NamesOf(const SfntOptions& options) {
  Names names;
  names.family = options.family.empty() ? "Untitled" : options.family;
  const int weight = WeightClass(options.weight);
  // A weight of class 400, which includes "medium" and names not known, adds nothing to the style;
  // class 700 is spelled "Bold", and others keep the user's wording.
  std::string style = weight == 400 ? "" : weight == 700 ? "Bold" : options.weight;
  const std::string slope = IsItalic(options.slant)    ? "Italic"
                            : IsOblique(options.slant) ? "Oblique"
                                                       : "";
  if (!slope.empty()) style += (style.empty() ? "" : " ") + slope;
  // "Regular" stands in the subfamily, which must not be empty, but is left out of the full name.
  names.subfamily = style.empty() ? "Regular" : style;
  names.full = names.family + (style.empty() ? "" : " " + style);
  // PostScript names are printable ASCII without spaces and PostScript's delimiters.
  const auto postScript = [](const std::string& text) {
    std::string kept;
    for (const char c : text)
      if (c > ' ' && c < 127 && std::string_view("[](){}<>/%").find(c) == std::string_view::npos)
        kept += c;
    return kept;
  };
  std::string family = postScript(names.family);
  // A family written wholly in non-ASCII letters loses all of them above, and the PostScript name
  // would begin with the hyphen.
  if (family.empty()) family = "Untitled";
  // Cut to 63 characters, the customary limit for a PostScript name; the text is ASCII by now, so
  // no character is split.
  names.postScript = (family + "-" + postScript(names.subfamily)).substr(0, 63);
  return names;
}

// UTF-16BE of UTF-8 text (which the properties reader has checked).
std::string Utf16(const std::string& text) {
  SfntData data;
  for (std::size_t k = 0; k < text.size();) {
    const auto lead = static_cast<unsigned char>(text[k]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask keeps the lead byte's payload: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    unsigned code = length == 1 ? lead : lead & (0x7F >> length);
    for (int j = 1; j < length && k + j < text.size(); ++j)
      code = (code << 6) | (static_cast<unsigned char>(text[k + j]) & 0x3F);
    k += length;
    if (code >= 0x10000) {
      // Codes above U+FFFF become a surrogate pair: U+1F600 leaves 0xF600, whose upper bits give
      // D83D and lower ten bits DE00.
      code -= 0x10000;
      data.U16(static_cast<int>(0xD800 + (code >> 10)));
      data.U16(static_cast<int>(0xDC00 + (code & 0x3FF)));
    } else {
      data.U16(static_cast<int>(code));
    }
  }
  return data.Take();
}

SfntTable Name(const SfntOptions& options) {
  const Names names = NamesOf(options);
  const std::vector<std::pair<int, std::string>> strings = {
      {1, names.family}, {2, names.subfamily}, {3, names.postScript},
      {4, names.full},   {5, "Version 1.000"}, {6, names.postScript},
  };
  // The records and the strings they point to grow side by side, and the strings are appended
  // after the last record.
  SfntData data, text;
  data.U16(0);
  data.U16(static_cast<int>(strings.size()));
  // Where the strings begin: a 6-byte header and 12 bytes per record, 78 for the six names.
  data.U16(6 + 12 * static_cast<int>(strings.size()));
  for (const auto& [id, value] : strings) {
    const std::string encoded = Utf16(value);
    data.U16(3);      // Windows
    data.U16(1);      // Unicode BMP
    data.U16(0x409);  // English (United States)
    data.U16(id);
    data.U16(static_cast<int>(encoded.size()));
    // The offset counts from the start of the strings, so it has to be taken before this string is
    // appended. Lengths and offsets are in bytes, not characters.
    data.U16(static_cast<int>(text.Size()));
    text.Append(encoded);
  }
  data.Append(text.Bytes());
  return {"name", data.Take()};
}

// The segments of a format 4 subtable: runs of codes whose glyphs run alike.
SfntTable Cmap(const SfntGlyphs& glyphs) {
  struct Run {
    int first, last, glyph;
  };
  std::vector<Run> bmp, all;
  for (const auto& [code, glyph] : glyphs.cmap) {
    for (std::vector<Run>* runs : {&bmp, &all}) {
      // U+FFFF is kept out of format 4 because the end segment below takes that code; format 12
      // still gets it.
      if (runs == &bmp && code > 0xFFFE) continue;
      // A run grows only while code and glyph both rise by one. Codes 65 to 67 with glyphs 1 to 3
      // make one run; code 68 with glyph 9 starts another.
      if (!runs->empty() && runs->back().last + 1 == code &&
          runs->back().glyph + (code - runs->back().first) == glyph)
        runs->back().last = code;
      else
        runs->push_back({code, code, glyph});
    }
  }
  bmp.push_back({0xFFFF, 0xFFFF, 0});  // the end segment, mapping to .notdef

  SfntData format4;
  const int segments = static_cast<int>(bmp.size());
  // The largest power of two not above the segment count, for the header's binary search fields: 5
  // segments give power 4 and log 2, written as 8, 2 and 2.
  int power = 1, log = 0;
  while (power * 2 <= segments) {
    power *= 2;
    ++log;
  }
  format4.U16(4);
  // The length in bytes: 16 fixed ones, including the padding word between the two code arrays,
  // and four 2-byte values per segment.
  format4.U16(16 + 8 * segments);
  format4.U16(0);
  format4.U16(2 * segments);
  format4.U16(2 * power);
  format4.U16(log);
  format4.U16(2 * segments - 2 * power);
  for (const Run& run : bmp) format4.U16(run.last);
  format4.U16(0);
  for (const Run& run : bmp) format4.U16(run.first);
  // idDelta takes a code to its glyph modulo 65536; the end segment maps 0xFFFF to 0.
  for (const Run& run : bmp)
    format4.U16(run.first == 0xFFFF ? 1 : (run.glyph - run.first) & 0xFFFF);
  // A range offset of 0 makes the reader use idDelta alone, so no glyph array follows.
  for (std::size_t k = 0; k < bmp.size(); ++k) format4.U16(0);

  SfntData format12;
  format12.U16(12);
  format12.U16(0);
  // A 16-byte header and three 4-byte values per run; unlike format 4, this format needs no end
  // segment.
  format12.U32(static_cast<std::uint32_t>(16 + 12 * all.size()));
  format12.U32(0);
  format12.U32(static_cast<std::uint32_t>(all.size()));
  for (const Run& run : all) {
    format12.U32(static_cast<std::uint32_t>(run.first));
    format12.U32(static_cast<std::uint32_t>(run.last));
    format12.U32(static_cast<std::uint32_t>(run.glyph));
  }

  SfntData data;
  data.U16(0);
  data.U16(2);
  data.U16(3);  // Windows, Unicode BMP
  data.U16(1);
  // Subtable offsets count from the start of this table: 4 header bytes and two 8-byte records put
  // format 4 at 20, and format 12 directly behind it.
  data.U32(4 + 2 * 8);
  data.U16(3);  // Windows, Unicode full repertoire
  data.U16(10);
  data.U32(static_cast<std::uint32_t>(4 + 2 * 8 + format4.Size()));
  data.Append(format4.Bytes());
  data.Append(format12.Bytes());
  return {"cmap", data.Take()};
}

// The union of the boxes of the glyphs that draw something.
SfntBox Union(const std::vector<SfntBox>& boxes) {
  SfntBox all;
  for (const SfntBox& box : boxes) {
    if (box.empty) continue;
    // The first drawn box is copied whole; a minimum against an unset box could pull in a zero
    // that no glyph reaches.
    if (all.empty) {
      all = box;
      continue;
    }
    all.xMin = std::min(all.xMin, box.xMin);
    all.yMin = std::min(all.yMin, box.yMin);
    all.xMax = std::max(all.xMax, box.xMax);
    all.yMax = std::max(all.yMax, box.yMax);
  }
  return all;
}

// Bit 0 is bold and bit 1 italic. Os2 derives its style bits from the same tests, and the two
// tables have to agree, as systems differ in which one they read.
int MacStyle(const SfntOptions& options) {
  return (WeightClass(options.weight) >= 700 ? 1 : 0) |
         (IsItalic(options.slant) || IsOblique(options.slant) ? 2 : 0);
}

SfntTable Head(const SfntMetrics& metrics, const SfntOptions& options) {
  const SfntBox box = Union(metrics.boxes);
  SfntData data;
  data.U32(0x00010000);
  data.U32(0x00010000);  // fontRevision 1.0
  data.U32(0);           // checkSumAdjustment, set by SfntFile
  data.U32(0x5F0F3CF5);
  // Baseline at y = 0, ppem rounded to whole pixels.
  data.U16(0x0001 | 0x0008);
  data.U16(metrics.unitsPerEm);
  // Created and modified: 0 (1904), so the same font always makes the same bytes.
  for (int k = 0; k < 4; ++k) data.U32(0);
  data.I16(box.xMin);
  data.I16(box.yMin);
  data.I16(box.xMax);
  data.I16(box.yMax);
  data.U16(MacStyle(options));
  data.U16(metrics.lowestPpem);
  data.I16(2);
  // Tells readers how glyph offsets are stored, so it has to match the glyph tables the caller
  // adds.
  data.I16(metrics.indexToLocFormat);
  data.I16(0);
  return {"head", data.Take()};
}

SfntTable Hhea(const SfntMetrics& metrics) {
  int widest = 0, minLeft = 0, minRight = 0, extent = 0;
  // Without this flag the zeros above would take part in the minimum: glyphs that all start at x =
  // 2 would report a least left bearing of 0.
  bool first = true;
  for (std::size_t g = 0; g < metrics.advances.size(); ++g) {
    widest = std::max(widest, metrics.advances[g]);
    const SfntBox& box = metrics.boxes[g];
    // A glyph that draws nothing, such as a space, counts for the widest advance but has no
    // bearings.
    if (box.empty) continue;
    const int right = metrics.advances[g] - box.xMax;
    minLeft = first ? box.xMin : std::min(minLeft, box.xMin);
    minRight = first ? right : std::min(minRight, right);
    extent = first ? box.xMax : std::max(extent, box.xMax);
    first = false;
  }
  SfntData data;
  data.U32(0x00010000);
  data.I16(metrics.ascent);
  // The metrics give the descent as a positive distance below the baseline, while this field is a
  // coordinate, hence the sign.
  data.I16(-metrics.descent);
  data.I16(0);
  data.U16(widest);
  data.I16(minLeft);
  data.I16(minRight);
  data.I16(extent);
  data.I16(1);  // upright caret
  data.I16(0);
  data.I16(0);
  for (int k = 0; k < 4; ++k) data.I16(0);
  data.I16(0);
  // Hmtx writes a full record for each glyph, so this count is that of all glyphs; the two must
  // change together.
  data.U16(static_cast<int>(metrics.advances.size()));
  return {"hhea", data.Take()};
}

SfntTable Hmtx(const SfntMetrics& metrics) {
  SfntData data;
  for (std::size_t g = 0; g < metrics.advances.size(); ++g) {
    data.U16(metrics.advances[g]);
    // The left bearing is the box's left edge, as glyphs are drawn at their own x coordinates.
    data.I16(metrics.boxes[g].empty ? 0 : metrics.boxes[g].xMin);
  }
  return {"hmtx", data.Take()};
}

SfntTable Os2(const SfntGlyphs& glyphs, const SfntMetrics& metrics, const SfntOptions& options) {
  long long sum = 0;
  int counted = 0;
  // Starts at 1 to keep .notdef out of the average.
  for (std::size_t g = 1; g < metrics.advances.size(); ++g) {
    sum += metrics.advances[g];
    ++counted;
  }
  // Rounded to the nearest unit: advances 8, 8 and 7 give (23 + 1) / 3 = 8. With no glyph but
  // .notdef it is 0 instead of a division by zero.
  const int average = counted ? static_cast<int>((sum + counted / 2) / counted) : 0;
  const int em = metrics.unitsPerEm;
  const int weight = WeightClass(options.weight);
  const int bold = weight >= 700 ? 0x20 : 0;
  const int italic = IsItalic(options.slant) || IsOblique(options.slant) ? 0x01 : 0;
  const int oblique = IsOblique(options.slant) ? 0x200 : 0;
  // Regular excludes bold and italic, so it is set only when both are clear; an upright weight of
  // 600 still counts as regular.
  const int regular = !bold && !italic ? 0x40 : 0;
  // The mapping is sorted, so its ends are the lowest and highest codes. The fields have 16 bits,
  // and a code such as U+1F600 is recorded as 0xFFFF.
  const int firstCode = glyphs.cmap.empty() ? 0 : std::min(glyphs.cmap.front().first, 0xFFFF);
  const int lastCode = glyphs.cmap.empty() ? 0 : std::min(glyphs.cmap.back().first, 0xFFFF);

  SfntData data;
  data.U16(4);
  data.I16(average);
  data.U16(weight);
  data.U16(5);  // medium width
  data.U16(0);  // installable
  // Sub- and superscripts two thirds of the em, strikeout one pixel's worth of the em.
  for (const int value : {em * 2 / 3, em * 2 / 3, 0, em / 8, em * 2 / 3, em * 2 / 3, 0, em / 3})
    data.I16(value);
  data.I16(std::max(1, em / 16));
  data.I16(metrics.ascent / 3);
  data.I16(0);
  // PANOSE: Latin text, proportion 9 (monospaced) or 0 (any).
  const int panose[10] = {2, 0, 0, metrics.monospaced ? 9 : 0, 0, 0, 0, 0, 0, 0};
  for (const int value : panose) data.U8(value);
  for (int k = 0; k < 4; ++k) data.U32(0);
  for (const char c : std::string("NONE")) data.U8(c);
  // An oblique font carries the italic bit as well: bold oblique gives 0x20 | 0x01 | 0x200 | 0x80
  // = 0x2A1.
  data.U16(bold | italic | oblique | regular | 0x80);  // USE_TYPO_METRICS
  data.U16(firstCode);
  data.U16(lastCode);
  data.I16(metrics.ascent);
  data.I16(-metrics.descent);
  data.I16(0);
  // The Windows pair takes the descent as a positive distance, unlike the typographic descent
  // above.
  data.U16(metrics.ascent);
  data.U16(metrics.descent);
  data.U32(1);  // code page 1252, Latin 1
  data.U32(0);
  data.I16(metrics.ascent / 2);
  data.I16(metrics.ascent);
  data.U16(0);
  data.U16(0x20);
  data.U16(0);
  return {"OS/2", data.Take()};
}

SfntTable Post(const SfntMetrics& metrics) {
  SfntData data;
  data.U32(0x00030000);  // no glyph names
  data.U32(0);           // upright
  data.I16(-metrics.descent / 2);
  data.I16(std::max(1, metrics.unitsPerEm / 16));
  // Comes from the same flag as the PANOSE proportion in Os2, so that both tables call the font
  // monospaced or neither does.
  data.U32(metrics.monospaced ? 1 : 0);
  for (int k = 0; k < 4; ++k) data.U32(0);
  return {"post", data.Take()};
}

}  // namespace

// Overwrites four bytes already written, highest first, and does not grow the data: offset + 3
// must lie inside it.
void SfntData::SetU32(std::size_t offset, std::uint32_t value) {
  for (int k = 0; k < 4; ++k)
    bytes_[offset + k] = static_cast<char>((value >> (24 - 8 * k)) & 0xFF);
}

// Takes the characters with a code and a width above 0, in character order. Throws on a surrogate
// or if no character is left; shared codes that cannot be used are left out with a warning.
SfntGlyphs GlyphsOf(const FontFile::Font& font, const SfntOptions& options) {
  SfntGlyphs glyphs;
  std::vector<int> glyphOf(FontFormat::CharCount, 0);
  for (int i = 0; i < FontFormat::CharCount; ++i) {
    const int code = options.codes.Code(i);
    if (code < 0 || font.widths[i] <= 0) continue;
    if (IsSurrogate(code)) {
      throw Exception(
          "character " + std::to_string(i) + " has the code U+" +
          Hex(static_cast<unsigned>(code), 4) +
          ", a surrogate, which is no character: an OpenType font maps characters only");
    }
    glyphs.characters.push_back(i);
    // Taken after the push, so numbering starts at 1 and glyph g is characters[g - 1]. A 0 in
    // glyphOf means the character has no glyph.
    glyphOf[i] = static_cast<int>(glyphs.characters.size());
    glyphs.cmap.emplace_back(code, glyphOf[i]);
  }
  if (glyphs.characters.empty())
    throw Exception("no character has both a width and a code, so there is no glyph to write");
  std::vector<int> orphans, clashing;
  for (const auto& [code, shared] : options.sharedCodes.byCode) {
    const int i = options.codes.Index(code);
    if (i < 0) {
      orphans.push_back(code);
      continue;
    }
    for (const int other : shared) {
      if (IsSurrogate(other)) {
        throw Exception("character " + std::to_string(i) +
                        " has a surrogate among its shared codes (U+" +
                        Hex(static_cast<unsigned>(other), 4) +
                        "), which is no character: an OpenType font maps characters only");
      }
      // An own code wins over a shared one, even if its character has no width and so no glyph.
      if (options.codes.Index(other) >= 0)
        clashing.push_back(other);
      else if (glyphOf[i])
        glyphs.cmap.emplace_back(other, glyphOf[i]);
    }
  }
  // Shared codes were appended after the own ones; Cmap needs ascending codes for its runs, and
  // Os2 reads the first and last code from the ends.
  std::sort(glyphs.cmap.begin(), glyphs.cmap.end());
  if (!orphans.empty()) {
    glyphs.warnings.push_back(
        "left out the shared codes of " + Count(static_cast<long long>(orphans.size()), "code") +
        " that no character has in " + options.codes.Brief() + ": " + Listed(orphans));
  }
  if (!clashing.empty()) {
    glyphs.warnings.push_back("left out " +
                              Count(static_cast<long long>(clashing.size()), "shared code") +
                              " that other characters have as their own: " + Listed(clashing));
  }
  return glyphs;
}

// Leaves out maxp and the glyph shapes, which depend on the outline format; the caller must add
// them before SfntFile.
std::vector<SfntTable> SharedTables(const SfntGlyphs& glyphs, const SfntMetrics& metrics,
                                    const SfntOptions& options) {
  return {Head(metrics, options), Hhea(metrics), Hmtx(metrics), Os2(glyphs, metrics, options),
          Name(options),          Cmap(glyphs),  Post(metrics)};
}

// The short form holds just the glyph count, as fonts with CFF outlines use it. The count includes
// .notdef.
SfntTable ShortMaxp(int numGlyphs) {
  SfntData data;
  data.U32(0x00005000);
  data.U16(numGlyphs);
  return {"maxp", data.Take()};
}

// Sums big-endian 32-bit words, wrapping on overflow. Missing bytes at the end count as zero, so a
// table has the same sum with or without its padding.
std::uint32_t SfntChecksum(const std::string& bytes) {
  std::uint32_t sum = 0;
  for (std::size_t k = 0; k < bytes.size(); k += 4) {
    std::uint32_t word = 0;
    for (std::size_t j = 0; j < 4; ++j)
      word = (word << 8) | (k + j < bytes.size() ? static_cast<unsigned char>(bytes[k + j]) : 0u);
    sum += word;
  }
  return sum;
}

std::string SfntFile(std::vector<SfntTable> tables, std::uint32_t version) {
  // The directory has to be in tag order for binary search. Bytes are compared, so the capitals of
  // "OS/2" come before "cmap".
  std::sort(tables.begin(), tables.end(),
            [](const SfntTable& a, const SfntTable& b) { return a.tag < b.tag; });
  const int count = static_cast<int>(tables.size());
  int power = 1, log = 0;
  while (power * 2 <= count) {
    power *= 2;
    ++log;
  }
  SfntData file;
  file.U32(version);
  file.U16(count);
  // Search fields as in Cmap, here in 16-byte records: 10 tables give power 8, hence 128, 3 and
  // 32.
  file.U16(power * 16);
  file.U16(log);
  file.U16(count * 16 - power * 16);
  // The first table follows the 12-byte header and a 16-byte directory record per table.
  std::size_t offset = 12 + 16 * tables.size();
  std::size_t headOffset = 0;
  for (const SfntTable& table : tables) {
    for (const char c : table.tag) file.U8(c);
    file.U32(SfntChecksum(table.bytes));
    file.U32(static_cast<std::uint32_t>(offset));
    file.U32(static_cast<std::uint32_t>(table.bytes.size()));
    if (table.tag == "head") headOffset = offset;
    // Steps by the padded size while the record holds the true one: a table of 54 bytes moves the
    // next by 56. This must match the padding written in the loop below.
    offset += (table.bytes.size() + 3) / 4 * 4;
  }
  for (const SfntTable& table : tables) {
    file.Append(table.bytes);
    file.Pad(4);
  }
  // The adjustment lies 8 bytes into head. It has to be summed while still 0 and after all tables
  // are in place, for it makes the whole file add up to the constant. An offset of 0 means there
  // is no head, as the file header sits there.
  if (headOffset) file.SetU32(headOffset + 8, 0xB1B0AFBA - SfntChecksum(file.Bytes()));
  return file.Take();
}

// Checks the height against the limit of the caller's format, which what names in the message, and
// returns the pixel rows above the baseline.
int SfntAscent(const FontFile::Font& font, const SfntOptions& options, int maxHeight,
               const std::string& what) {
  const int height = font.charHeight;
  if (height > maxHeight) {
    throw Exception("CharHeight is " + std::to_string(height) + ", above the " +
                    std::to_string(maxHeight) + " pixels " + what + " can hold");
  }
  // Without a given ascent the baseline lies at the bottom of the cell, so nothing descends below
  // it.
  const int ascent = options.ascent.value_or(height);
  if (ascent > height) {
    throw Exception("the ascent is " + std::to_string(ascent) + ", above CharHeight " +
                    std::to_string(height));
  }
  return ascent;
}
