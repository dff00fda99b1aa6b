#include "OutsideFormats.h"

#include <cstdint>

#include "PsfFormat.h"

namespace OutsideFormats {

namespace {

using PsfFormat::Psf1Magic;
using PsfFormat::Psf2Magic;
constexpr std::string_view GzipMagic("\x1F\x8B", 2);
constexpr std::string_view PngMagic("\x89PNG\r\n\x1A\n", 8);
constexpr std::string_view TrueTypeVersion("\x00\x01\x00\x00", 4);
constexpr std::string_view ByteOrderMark("\xEF\xBB\xBF");

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Whether text starts with the keyword word, followed by a space or the line's end.
bool StartsWithKeyword(std::string_view text, std::string_view word) {
  // The size test must come first: when the keyword ends the text, there is no character after it
  // to read.
  return text.starts_with(word) && (text.size() == word.size() || IsSpace(text[word.size()]));
}

// How many of text's first characters are of the class is.
std::size_t RunOf(std::string_view text, bool (*is)(char)) {
  std::size_t n = 0;
  while (n < text.size() && is(text[n])) ++n;
  return n;
}

// The big-endian number of count bytes at bytes[at]; bytes holds them.
std::uint32_t BigEndian(std::string_view bytes, std::size_t at, std::size_t count) {
  std::uint32_t value = 0;
  for (std::size_t k = 0; k < count; ++k)
    value = value << 8 | static_cast<unsigned char>(bytes[at + k]);
  return value;
}

// BDF: a text whose first keyword, after COMMENT lines, is STARTFONT.
bool IsBdf(std::string_view text) {
  if (text.starts_with(ByteOrderMark)) text.remove_prefix(3);
  for (;;) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    if (StartsWithKeyword(text, "STARTFONT")) return true;
    if (!StartsWithKeyword(text, "COMMENT")) return false;
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return false;
    text.remove_prefix(end + 1);
  }
}

// The flavour of an sfnt font that starts with bytes: TrueType, OpenType or None.
Kind SfntFlavour(std::string_view bytes) {
  if (bytes.size() < 4) return Kind::None;
  const std::string_view tag = bytes.substr(0, 4);
  if (tag == TrueTypeVersion || tag == "true") return Kind::TrueType;
  if (tag == "OTTO") return Kind::OpenType;
  return Kind::None;
}

// An sfnt font's table directory: its count of tables, then records of 16 bytes, each
// starting with a tag of four printable ASCII characters.
bool HasTableDirectory(std::string_view bytes) {
  if (bytes.size() < 16 || BigEndian(bytes, 4, 2) == 0) return false;
  for (std::size_t k = 12; k < 16; ++k)
    if (bytes[k] < 0x20 || bytes[k] > 0x7E) return false;
  return true;
}

// GNU Unifont's hex: the first line that is neither blank nor a comment is a glyph.
bool IsHex(std::string_view text) {
  for (;;) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return false;  // no whole line to look at
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    while (!line.empty() && (IsBlank(line.back()) || line.back() == '\r')) line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t code = RunOf(line, IsHexDigit);
    if (code < 1 || code > 8 || line.size() <= code || line[code] != ':') return false;
    const std::size_t digits = line.size() - code - 1;
    return (digits == 32 || digits == 64) && RunOf(line.substr(code + 1), IsHexDigit) == digits;
  }
}

// Whether text starts with word, then spaces or tabs, then a number; removes them.
bool TakeField(std::string_view& text, std::string_view word) {
  if (!text.starts_with(word)) return false;
  text.remove_prefix(word.size());
  const std::size_t blanks = RunOf(text, IsBlank);
  const std::size_t digits = RunOf(text.substr(blanks), IsDigit);
  if (blanks == 0 || digits == 0) return false;
  text.remove_prefix(blanks + digits);
  return true;
}

// velloquin-font's text: "MaxCharWidth W CharHeight H" on its first line.
bool IsText(std::string_view text) {
  if (text.starts_with(ByteOrderMark)) text.remove_prefix(3);
  if (!TakeField(text, "MaxCharWidth")) return false;
  text.remove_prefix(RunOf(text, IsBlank));
  if (!TakeField(text, "CharHeight")) return false;
  text.remove_prefix(RunOf(text, IsBlank));
  return text.empty() || text.starts_with("\n") || text.starts_with("\r\n");
}

// velloquin-font's C header: "/* Font <name>, written by velloquin-font to-c ...".
bool IsCHeader(std::string_view text) {
  if (!text.starts_with("/* Font ")) return false;
  const std::string_view comment = text.substr(0, text.find("*/"));
  return comment.find(", written by velloquin-font to-c ") != std::string_view::npos;
}

// text without the spaces, tabs and line ends it starts with.
std::string_view SkipSpace(std::string_view text) {
  return text.substr(RunOf(text, [](char c) { return IsBlank(c) || c == '\r' || c == '\n'; }));
}

// A BMFont's description in any of its three forms.
bool IsBmFont(std::string_view text) {
  if (text.size() >= 4 && text.starts_with("BMF") && text[3] >= 1 && text[3] <= 3) return true;
  if (text.starts_with("info face=")) return true;
  if (text.starts_with(ByteOrderMark)) text.remove_prefix(3);
  text = SkipSpace(text);
  if (text.starts_with("<?xml")) {
    const std::size_t end = text.find("?>");
    if (end == std::string_view::npos) return false;
    text = SkipSpace(text.substr(end + 2));
  }
  if (!text.starts_with("<font>")) return false;
  return SkipSpace(text.substr(6)).starts_with("<info ");
}

}  // namespace

Kind Recognise(std::string_view lead) {
  lead = lead.substr(0, LeadBytes);
  if (lead.starts_with(Psf2Magic)) return Kind::Psf2;
  if (lead.starts_with(Psf1Magic)) return Kind::Psf1;
  if (lead.starts_with(GzipMagic)) return Kind::Gzip;
  if (lead.starts_with(PngMagic)) return Kind::Png;
  if (const Kind sfnt = SfntFlavour(lead); sfnt != Kind::None)
    return HasTableDirectory(lead) ? sfnt : Kind::None;
  if (lead.size() >= 12 && lead.starts_with("ttcf")) {
    const std::uint32_t major = BigEndian(lead, 4, 2), minor = BigEndian(lead, 6, 2);
    if ((major == 1 || major == 2) && minor == 0 && BigEndian(lead, 8, 4) >= 1)
      return Kind::Collection;
    return Kind::None;
  }
  if (lead.size() >= 8 && (lead.starts_with("wOFF") || lead.starts_with("wOF2"))) {
    const bool woff2 = lead[3] == '2';
    const std::string_view flavour = lead.substr(4, 4);
    if (SfntFlavour(flavour) != Kind::None || (woff2 && flavour == "ttcf"))
      return woff2 ? Kind::Woff2 : Kind::Woff;
    return Kind::None;
  }
  if (IsBdf(lead)) return Kind::Bdf;
  if (IsText(lead)) return Kind::Text;
  if (IsCHeader(lead)) return Kind::CHeader;
  if (IsBmFont(lead)) return Kind::BmFont;
  if (IsHex(lead)) return Kind::Hex;
  return Kind::None;
}

std::string Description(Kind kind) {
  switch (kind) {
    case Kind::Bdf:
      return "a BDF font";
    case Kind::Psf1:
      return "a PSF 1 console font";
    case Kind::Psf2:
      return "a PSF 2 console font";
    case Kind::Gzip:
      return "a gzip-compressed file";
    case Kind::Png:
      return "a PNG picture";
    case Kind::TrueType:
      return "a TrueType font";
    case Kind::OpenType:
      return "an OpenType font";
    case Kind::Collection:
      return "a TrueType or OpenType collection";
    case Kind::Woff:
      return "a WOFF web font";
    case Kind::Woff2:
      return "a WOFF2 web font";
    case Kind::Hex:
      return "a hex font (GNU Unifont's format)";
    case Kind::Text:
      return "a font as text, as velloquin-font show prints it";
    case Kind::CHeader:
      return "a C header, as velloquin-font to-c writes it";
    case Kind::BmFont:
      return "a BMFont description (a game font's .fnt)";
    case Kind::None:
      break;
  }
  return "";
}

}  // namespace OutsideFormats
