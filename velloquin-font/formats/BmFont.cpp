/*
 * Builds a BMFont: packs the inked boxes of the characters onto one page, encodes it as a PNG, and
 * describes it as text, XML or binary blocks. WriteBmFont first checks the page name and the
 * sizes, then PlaceGlyphs lays out the characters in code order and fills one BmChar for each.
 * Shared codes are added as copies that point at the same box. The list, sorted by code and free
 * of duplicates, goes with a Header to one of three writers, which differ in syntax and not in the
 * glyphs they list.
 */
#include "BmFont.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "Exception.h"
#include "FontFormat.h"
#include "Glyph.h"
#include "InkBox.h"
#include "Messages.h"
#include "PngEncoder.h"

namespace {

using FontFormat::CharCount;

// A box is at most 16 columns, so 15 always fit on a shelf; 241 characters need 17 shelves at
// most, or 288 rows, which two bytes hold.
constexpr int PageWidthLimit = 256;
constexpr int Gap = 1;  // between glyphs on a page, so that no filter blends two

// One char of the description: a code and where its glyph lies.
struct BmChar {
  int code = 0;
  int x = 0, y = 0, width = 0, height = 0;
  int xoffset = 0, yoffset = 0, xadvance = 0;
};

// name as every form can quote it: ", = and control characters made _, and every byte
// above 0x7F too when name is not UTF-8.
std::string Quotable(const std::string& name) {
  // Tested before the loop, on the untouched name. Only ASCII bytes change in a UTF-8 name, so it
  // stays valid UTF-8.
  const bool utf8 = IsUtf8(name);
  std::string quotable = name;
  for (char& c : quotable) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == '"' || c == '=' || (byte >= 0x80 && !utf8)) c = '_';
  }
  return quotable;
}

// Throws instead of replacing characters as Quotable does, since the stem also goes into the
// page's file name and must stay as given.
void CheckPageStem(const std::string& stem) {
  for (char c : stem) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == '"' || c == '=' || c == '/')
      throw Exception(
          "A BMFont names its pages in quotes, which cannot hold '\"', '=' or "
          "control characters: the output's name cannot be used for them");
  }
  if (!IsUtf8(stem))
    throw Exception("A BMFont names its pages in UTF-8: the output's name is not UTF-8");
}

// Quotes need no escape here: Quotable has replaced them in the face and CheckPageStem has refused
// them in the page name. A new caller with other text would have to handle them.
std::string XmlEscaped(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (c == '&')
      escaped += "&amp;";
    else if (c == '<')
      escaped += "&lt;";
    else if (c == '>')
      escaped += "&gt;";
    else
      escaped += c;
  }
  return escaped;
}

// The page: the glyphs' boxes on shelves, left to right, top to bottom, Gap apart.
struct Page {
  // A font with nothing lit still gets a page of one transparent pixel, as a PNG cannot be 0 wide
  // or high.
  int width = 1, height = 1;
  std::vector<std::vector<bool>> lit;  // [y][x]
};

// Lays out the glyph of each of characters (in the order of their codes) on the page,
// filling in placed[k] where character characters[k]'s box lies and how it is drawn
// from the pen, and draws the page.
Page PlaceGlyphs(const FontFile::Font& font, const std::vector<int>& characters,
                 std::vector<BmChar>& placed) {
  Page page;
  // shelf is the height of the tallest box on the current shelf, and (x, y) the place of the next
  // box.
  int x = 0, y = 0, shelf = 0;
  struct Drawn {
    int character;
    InkBox ink;
    int x, y;
  };
  // The page's size is known only once every box is placed, so boxes are remembered and drawn
  // afterwards.
  std::vector<Drawn> drawn;
  for (std::size_t k = 0; k < characters.size(); ++k) {
    const Glyph glyph = VisibleGlyph(font, characters[k]);
    const InkBox ink = InkOf(glyph);
    BmChar& c = placed[k];
    c.xadvance = font.widths[characters[k]];
    // The advance is set before this, so a blank character still moves the pen though it takes no
    // room on the page.
    if (ink.columns == 0) continue;  // blank: 0 x 0 at (0, 0)
    // With x at 250, a box of 8 columns would end at 258, so it opens a new shelf; if the tallest
    // box so far is 7 rows, y moves down by 8. An empty shelf takes its box whatever the width.
    if (x > 0 && x + ink.columns > PageWidthLimit) {
      x = 0;
      y += shelf + Gap;
      shelf = 0;
    }
    c.x = x, c.y = y, c.width = ink.columns, c.height = ink.rows;
    c.xoffset = ink.left, c.yoffset = ink.top;
    drawn.push_back({characters[k], ink, x, y});
    // Measured to the box's edge, so the gap after the last box adds nothing to the page.
    page.width = std::max(page.width, x + ink.columns);
    page.height = std::max(page.height, y + ink.rows);
    shelf = std::max(shelf, ink.rows);
    x += ink.columns + Gap;
  }
  page.lit.assign(page.height, std::vector<bool>(page.width, false));
  for (const Drawn& d : drawn) {
    const Glyph glyph = VisibleGlyph(font, d.character);
    // Adding the ink's left and top leads back to the glyph's own pixels: the box's corner on the
    // page shows glyph pixel (left, top).
    for (int row = 0; row < d.ink.rows; ++row)
      for (int column = 0; column < d.ink.columns; ++column)
        page.lit[d.y + row][d.x + column] = glyph.Lit(d.ink.left + column, d.ink.top + row);
  }
  return page;
}

std::string PagePng(const Page& page) {
  return EncodePngBytes(static_cast<std::uint32_t>(page.width),
                        static_cast<std::uint32_t>(page.height), PngPixels::Rgba,
                        [&page](std::uint32_t y, std::vector<unsigned char>& row) {
                          for (int x = 0; x < page.width; ++x) {
                            const unsigned char alpha = page.lit[y][x] ? 255 : 0;
                            // Only alpha tells lit from dark. Dark pixels stay white so that
                            // smooth scaling does not pull a dark edge into the glyph.
                            row[4 * x] = row[4 * x + 1] = row[4 * x + 2] = 255;
                            row[4 * x + 3] = alpha;
                          }
                        });
}

// What the description says of the font as a whole.
struct Header {
  std::string face;
  int size = 0, lineHeight = 0, base = 0, scaleW = 0, scaleH = 0;
  std::string page;
};

std::string Number(int n) { return std::to_string(n); }

// Both names go between quotes as they are, so they must have passed Quotable and CheckPageStem.
std::string TextDescription(const Header& h, const std::vector<BmChar>& chars) {
  std::string text = "info face=\"" + h.face + "\" size=" + Number(h.size) +
                     " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=0 aa=1"
                     " padding=0,0,0,0 spacing=" +
                     Number(Gap) + "," + Number(Gap) + " outline=0\n";
  // Channel value 0 means the channel holds the glyph and 4 that it is always one, matching
  // PagePng's white pixels with the shape in alpha.
  text += "common lineHeight=" + Number(h.lineHeight) + " base=" + Number(h.base) +
          " scaleW=" + Number(h.scaleW) + " scaleH=" + Number(h.scaleH) +
          " pages=1 packed=0 alphaChnl=0 redChnl=4 greenChnl=4 blueChnl=4\n";
  text += "page id=0 file=\"" + h.page + "\"\n";
  text += "chars count=" + Number(static_cast<int>(chars.size())) + "\n";
  for (const BmChar& c : chars) {
    text += "char id=" + Number(c.code) + " x=" + Number(c.x) + " y=" + Number(c.y) +
            " width=" + Number(c.width) + " height=" + Number(c.height) +
            " xoffset=" + Number(c.xoffset) + " yoffset=" + Number(c.yoffset) +
            " xadvance=" + Number(c.xadvance) + " page=0 chnl=15\n";
  }
  return text;
}

std::string XmlDescription(const Header& h, const std::vector<BmChar>& chars) {
  auto q = [](int n) { return "\"" + Number(n) + "\""; };
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<font>\n";
  xml += "  <info face=\"" + XmlEscaped(h.face) + "\" size=" + q(h.size) +
         " bold=\"0\" italic=\"0\" charset=\"\" unicode=\"1\" stretchH=\"100\" smooth=\"0\""
         " aa=\"1\" padding=\"0,0,0,0\" spacing=\"" +
         Number(Gap) + "," + Number(Gap) + "\" outline=\"0\"/>\n";
  xml += "  <common lineHeight=" + q(h.lineHeight) + " base=" + q(h.base) +
         " scaleW=" + q(h.scaleW) + " scaleH=" + q(h.scaleH) +
         " pages=\"1\" packed=\"0\" alphaChnl=\"0\" redChnl=\"4\" greenChnl=\"4\""
         " blueChnl=\"4\"/>\n";
  xml += "  <pages>\n    <page id=\"0\" file=\"" + XmlEscaped(h.page) + "\"/>\n  </pages>\n";
  xml += "  <chars count=" + q(static_cast<int>(chars.size())) + ">\n";
  for (const BmChar& c : chars) {
    xml += "    <char id=" + q(c.code) + " x=" + q(c.x) + " y=" + q(c.y) + " width=" + q(c.width) +
           " height=" + q(c.height) + " xoffset=" + q(c.xoffset) + " yoffset=" + q(c.yoffset) +
           " xadvance=" + q(c.xadvance) + " page=\"0\" chnl=\"15\"/>\n";
  }
  xml += "  </chars>\n</font>\n";
  return xml;
}

// Lowest byte first: 300 in two bytes is 2C 01. Higher bytes are dropped without notice, which is
// why WriteBmFont checks ranges before writing the binary form.
void Put(std::string& bytes, std::uint32_t value, int size) {
  for (int k = 0; k < size; ++k) bytes += static_cast<char>((value >> (8 * k)) & 0xFF);
}

// A block: its type, its size (4 bytes, little-endian) and body.
void PutBlock(std::string& bytes, int type, const std::string& body) {
  bytes += static_cast<char>(type);
  Put(bytes, static_cast<std::uint32_t>(body.size()), 4);
  bytes += body;
}

std::string BinaryDescription(const Header& h, const std::vector<BmChar>& chars) {
  std::string bytes = "BMF";
  bytes += '\3';
  std::string info;
  Put(info, static_cast<std::uint32_t>(h.size), 2);  // fontSize, int16
  info += '\x40';                                    // bitField: unicode
  info += '\0';                                      // charSet
  Put(info, 100, 2);                                 // stretchH
  info += '\1';                                      // aa
  info += std::string(4, '\0');                      // padding
  info += static_cast<char>(Gap);                    // spacing
  info += static_cast<char>(Gap);
  info += '\0';  // outline
  // Names end in a zero byte, which the block's size includes.
  info += h.face;
  info += '\0';
  PutBlock(bytes, 1, info);

  std::string common;
  Put(common, static_cast<std::uint32_t>(h.lineHeight), 2);
  Put(common, static_cast<std::uint32_t>(h.base), 2);
  Put(common, static_cast<std::uint32_t>(h.scaleW), 2);
  Put(common, static_cast<std::uint32_t>(h.scaleH), 2);
  Put(common, 1, 2);  // pages
  common += '\0';     // bitField: not packed
  common += '\0';     // alphaChnl: the glyph
  common += '\4';     // red, green and blue: one
  common += '\4';
  common += '\4';
  PutBlock(bytes, 2, common);

  PutBlock(bytes, 3, h.page + '\0');

  std::string records;
  // Each record is 20 bytes. No count is written: a reader divides the block's size by 20, so 3
  // chars make a body of 60.
  for (const BmChar& c : chars) {
    Put(records, static_cast<std::uint32_t>(c.code), 4);
    Put(records, static_cast<std::uint32_t>(c.x), 2);
    Put(records, static_cast<std::uint32_t>(c.y), 2);
    Put(records, static_cast<std::uint32_t>(c.width), 2);
    Put(records, static_cast<std::uint32_t>(c.height), 2);
    Put(records, static_cast<std::uint32_t>(c.xoffset), 2);
    Put(records, static_cast<std::uint32_t>(c.yoffset), 2);
    Put(records, static_cast<std::uint32_t>(c.xadvance), 2);
    records += '\0';    // page
    records += '\x0F';  // chnl: all four channels
  }
  PutBlock(bytes, 4, records);
  return bytes;
}

}  // namespace

BmFontExport WriteBmFont(const FontFile::Font& font, const BmFontOptions& options) {
  CheckPageStem(options.pageStem);
  const CharCodes& codes = options.codes;
  // The characters that have a code, in the order of their codes.
  std::vector<int> characters;
  for (int i = 0; i < CharCount; ++i)
    if (codes.Code(i) >= 0) characters.push_back(i);
  // Code order decides the place on the page, and placed runs parallel to characters.
  std::sort(characters.begin(), characters.end(),
            [&](int a, int b) { return codes.Code(a) < codes.Code(b); });

  if (options.form == BmFontForm::Binary) {
    constexpr int Int16Max = 32767;
    if (font.charHeight > Int16Max)
      throw Exception("The binary BMFont holds a font size up to 32767: CharHeight is " +
                      Number(font.charHeight) + " (--format text or xml hold it)");
    for (int i : characters)
      if (font.widths[i] > Int16Max)
        throw Exception("The binary BMFont holds an xadvance up to 32767: character " + Number(i) +
                        " is " + Number(font.widths[i]) + " wide (--format text or xml hold it)");
  }

  std::vector<BmChar> placed(characters.size());
  const Page page = PlaceGlyphs(font, characters, placed);
  std::vector<BmChar> chars;
  for (std::size_t k = 0; k < characters.size(); ++k) {
    placed[k].code = codes.Code(characters[k]);
    chars.push_back(placed[k]);
    const auto shared = options.sharedCodes.byCode.find(placed[k].code);
    if (shared == options.sharedCodes.byCode.end()) continue;
    // A shared code that is some character's own code is that character's.
    for (int code : shared->second) {
      if (codes.Index(code) >= 0) continue;
      // Same box, advance and offsets under another code; the page is not drawn on again.
      BmChar more = placed[k];
      more.code = code;
      chars.push_back(more);
    }
  }
  std::sort(chars.begin(), chars.end(),
            [](const BmChar& a, const BmChar& b) { return a.code < b.code; });
  // unique drops only neighbours, so it relies on the sort above. Duplicates can arise when two
  // characters list the same shared code.
  chars.erase(std::unique(chars.begin(), chars.end(),
                          [](const BmChar& a, const BmChar& b) { return a.code == b.code; }),
              chars.end());

  Header header;
  header.face = Quotable(options.face);
  header.size = font.charHeight;
  header.lineHeight = font.charHeight;
  // Without an ascent the baseline lies under the last row, and base equals lineHeight.
  header.base = options.ascent.value_or(font.charHeight);
  header.scaleW = page.width;
  header.scaleH = page.height;
  header.page = options.pageStem + "_0.png";

  BmFontExport written;
  switch (options.form) {
    case BmFontForm::Text:
      written.description = TextDescription(header, chars);
      break;
    case BmFontForm::Xml:
      written.description = XmlDescription(header, chars);
      break;
    case BmFontForm::Binary:
      written.description = BinaryDescription(header, chars);
      break;
  }
  // The page's name here and in the description must be the same string, or a reader looks for a
  // file that is not there.
  written.pages.push_back({header.page, PagePng(page)});
  return written;
}
