#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "CharCodes.h"
#include "FontFile.h"
#include "SharedCodes.h"

// What a font file has no room for, kept beside it in NAME.props (for NAME.font:
// NAME.font.props): which code each character stands for, where the baseline lies and
// the names of the font. Plain UTF-8 text, one "KEY value" a line:
//
//   # a comment; blank lines are skipped
//   codes 0x20-0x7E,0xA0-0x131     (or: first-code 32)
//   shared-codes 0x41=0x391,0x410  (SharedCodes.h)
//   ascent 11
//   family Fixed
//   weight Medium
//   slant R                        (the XLFD's: R, I, O, RI, RO or OT)
//
// Every key is optional and stands at most once; what is missing is not known, and
// the commands use their defaults for it.
struct FontProperties {
  std::optional<CharCodes> codes;
  std::optional<SharedCodes> sharedCodes;  // never empty when present
  std::optional<int> ascent;               // rows above the baseline, 0 to 65535
  std::optional<std::string> family;
  std::optional<std::string> weight;
  std::optional<std::string> slant;  // IsSlant (BdfFont.h)

  bool Empty() const { return !codes && !sharedCodes && !ascent && !family && !weight && !slant; }
  bool operator==(const FontProperties& other) const;
};

// The largest ascent a properties file holds (a font has at most 65535 rows).
inline constexpr int MaxAscent = 65535;

// A problem on a line of a properties file; the caller names the file.
struct PropertiesError {
  int line;  // from 1
  std::string problem;
};

// The properties that text holds. Keys are the ones above; a value runs to the end of
// its line, spaces around it dropped; lines may end in CR LF, a byte-order mark at the
// start is skipped. Names must be UTF-8 without control characters. Throws
// PropertiesError for an unknown or repeated key, a missing or malformed value.
FontProperties ParseProperties(std::string_view text);

// The text of properties, as ParseProperties reads it back, keys in the order above.
std::string PropertiesText(const FontProperties& properties);

// One "KEY value" line for each property known; what show prints in its header.
std::string PropertiesLines(const FontProperties& properties);

// The value of property key ("codes", "shared-codes", "ascent", "family", "weight" or "slant") as a
// message shows it: "0x20-0x7E" or "first-code 32" for the codes, "(none)" when not known.
std::string PropertyValue(const FontProperties& properties, const std::string& key);

// Whether line (without its line end) is a property line of PropertiesLines.
bool IsPropertyLine(std::string_view line);

// text without the spaces and tabs around it, as a property's value and a name are kept.
std::string_view Trimmed(std::string_view text);

// The message refusing value as a slant (see IsSlant); what names where it was given.
std::string SlantProblem(const std::string& what, const std::string& value);

// For the help of the commands that read a font's properties.
inline constexpr const char* PropertiesDefaultsHelp = R"(
FILE.props beside FILE, when there is one, gives the defaults of the codes, the
ascent and the names (see "props"); options given here win.
)";
