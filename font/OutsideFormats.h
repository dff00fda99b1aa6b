#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Files of other formats that people take for fonts of this one, or give by mistake,
// told apart by their first bytes: the one place that knows them, for the editor's
// refusal and the tool's readers alike.
namespace OutsideFormats {

enum class Kind {
  None,  // none of those below
  Bdf,   // optional UTF-8 byte-order mark, COMMENT lines, then STARTFONT
  Psf1,  // 36 04
  Psf2,  // 72 B5 4A 86
  Gzip,  // 1F 8B (console fonts are often kept so: .psf.gz)
  Png,   // 89 50 4E 47 0D 0A 1A 0A
};

// How many first bytes Recognise needs at most to tell a kind; it looks at no more.
constexpr std::size_t LeadBytes = 4096;

// The kind of file whose first bytes are lead (as many as the file has, up to
// LeadBytes). A BDF font whose COMMENT lines run past LeadBytes is None.
Kind Recognise(std::string_view lead);

// What a file of kind is, after "is": "a BDF font", "a PSF 1 console font", "a PSF 2
// console font", "a gzip-compressed file", "a PNG picture"; "" for None.
std::string Description(Kind kind);

}  // namespace OutsideFormats
