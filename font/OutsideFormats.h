#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Files of other formats that people take for fonts of this one, or give by mistake,
// told apart by their first bytes: the one place that knows them, for the editor's
// refusal and the tool's readers alike. It looks at bytes only, and needs no library of
// the formats it names.
namespace OutsideFormats {

enum class Kind {
  None,  // none of those below
  Bdf,   // optional UTF-8 byte-order mark, COMMENT lines, then STARTFONT
  Psf1,  // 36 04
  Psf2,  // 72 B5 4A 86
  Gzip,  // 1F 8B (console fonts are often kept so: .psf.gz)
  Png,   // 89 50 4E 47 0D 0A 1A 0A
  // An sfnt font: version 00 01 00 00 or "true" (TrueType), "OTTO" (OpenType), then a
  // table count of at least 1 and a first table tag of printable ASCII.
  TrueType,
  OpenType,
  Collection,  // "ttcf", version 1 or 2.0, at least one font
  Woff,        // "wOFF" and an sfnt flavour: 00 01 00 00, "true" or "OTTO"
  Woff2,       // "wOF2" and the same flavours or "ttcf"
  // GNU Unifont's hex: after blank and '#' lines, a line CODE:HEX (1 to 8 hex digits, 32
  // or 64 hex digits; spaces, tabs and a CR may end it) that ends within the bytes.
  Hex,
  // velloquin-font's text: optional byte-order mark, "MaxCharWidth W CharHeight H".
  Text,
  // velloquin-font's C header: its first comment says it was written by to-c.
  CHeader,
  // An AngelCode BMFont's description (a .fnt of games): "BMF" and a version 1 to 3;
  // or the text form's first line, "info face=..."; or, after an optional byte-order
  // mark, an XML prolog or none, a <font> element whose first child is <info.
  BmFont,
};

// How many first bytes Recognise needs at most to tell a kind; it looks at no more.
constexpr std::size_t LeadBytes = 4096;

// The kind of file whose first bytes are lead (as many as the file has, up to
// LeadBytes). A BDF font whose COMMENT lines run past LeadBytes is None, and so is a hex
// file whose first glyph line does.
Kind Recognise(std::string_view lead);

// What a file of kind is, after "is": "a BDF font", "a PSF 1 console font", "a PSF 2
// console font", "a gzip-compressed file", "a PNG picture", "a TrueType font", "an
// OpenType font", "a TrueType or OpenType collection", "a WOFF web font", "a WOFF2 web
// font", "a hex font (GNU Unifont's format)", "a font as text, as velloquin-font show
// prints it", "a C header, as velloquin-font to-c writes it", "a BMFont description (a
// game font's .fnt)"; "" for None.
std::string Description(Kind kind);

}  // namespace OutsideFormats
