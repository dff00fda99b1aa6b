#include "OutsideFormats.h"

#include "PsfFormat.h"

namespace OutsideFormats {

namespace {

using PsfFormat::Psf1Magic;
using PsfFormat::Psf2Magic;
constexpr std::string_view GzipMagic("\x1F\x8B", 2);
constexpr std::string_view PngMagic("\x89PNG\r\n\x1A\n", 8);

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Whether text starts with the keyword word, followed by a space or the line's end.
bool StartsWithKeyword(std::string_view text, std::string_view word) {
  return text.starts_with(word) && (text.size() == word.size() || IsSpace(text[word.size()]));
}

// BDF: a text whose first keyword, after COMMENT lines, is STARTFONT.
bool IsBdf(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  for (;;) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    if (StartsWithKeyword(text, "STARTFONT")) return true;
    if (!StartsWithKeyword(text, "COMMENT")) return false;
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return false;
    text.remove_prefix(end + 1);
  }
}

}  // namespace

Kind Recognise(std::string_view lead) {
  lead = lead.substr(0, LeadBytes);
  if (lead.starts_with(Psf2Magic)) return Kind::Psf2;
  if (lead.starts_with(Psf1Magic)) return Kind::Psf1;
  if (lead.starts_with(GzipMagic)) return Kind::Gzip;
  if (lead.starts_with(PngMagic)) return Kind::Png;
  if (IsBdf(lead)) return Kind::Bdf;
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
    case Kind::None:
      break;
  }
  return "";
}

}  // namespace OutsideFormats
