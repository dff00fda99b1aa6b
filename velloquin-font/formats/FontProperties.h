#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "CharCodes.h"
#include "Files.h"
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
  std::optional<int> ascent;  // rows above the baseline, 0 to 65535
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

// The properties file of the font file at fontPath: the file's name with links followed
// (the properties belong to the file, not to a link to it) + ".props". Empty for what
// has none: the standard streams and descriptors, and anything but a regular file
// (Files.h's RegularFileOf).
std::string PropertiesPath(const std::string& fontPath);

// The properties of the font at fontPath, read as Files.h reads inputs, or none known
// when the font has no properties file (or is no regular file). Throws Exception
// "<file>:<line>: problem" when the file does not parse. With toReplace, the file is
// read as one that WriteProperties then replaces (Files.h's ReadToReplace: locked
// until then). found, when given, tells whether there was a properties file.
FontProperties ReadProperties(const std::string& fontPath, bool toReplace = false,
                              bool* found = nullptr);

// Throws Exception when the properties file of a new font at fontPath exists already,
// unless it is left over: there without its font (as a run killed between the two
// renames of WriteNewFontWithProperties leaves it), which the new font's pair replaces.
void RefuseExistingProperties(const std::string& fontPath);

// Throws Exception when a new font at fontPath or its properties file exists already
// (RefuseExistingOutput and RefuseExistingProperties): for the commands that make a
// font, so that they refuse before their work, not only at its end.
void RefuseExistingFont(const std::string& fontPath);

// Writes font as a new font file to fontPath with its properties beside it, both
// refused when they exist (the font named first), except a properties file left over
// without its font, which is replaced with a warning. The properties file is written
// only for a regular file and only when something is known (or one is left over);
// where there is none to write (the standard output, a device), a warning names the
// properties that are not kept. Both land together or neither does (Files.h's
// OutputGroup), the properties first.
void WriteNewFontWithProperties(const std::string& fontPath, const FontFile::Font& font,
                                const FontProperties& properties);

// Writes the properties file of the existing font at fontPath, and only it: replacing
// it, or with Existing::Refused only when there is none (as ReadProperties found it;
// one made since by another run is refused as "locked by another process").
// Throws Exception for a font that has no properties file (see PropertiesPath).
void WriteProperties(const std::string& fontPath, const FontProperties& properties,
                     Existing existing = Existing::Replaced);

// The ascent to use for font: options' value when given, else the properties'; throws
// Exception naming the properties file when its ascent is above the font's CharHeight.
std::optional<int> AscentFor(const FontFile::Font& font, const std::string& fontPath,
                             const FontProperties& properties);

// text without the spaces and tabs around it, as a property's value and a name are kept.
std::string_view Trimmed(std::string_view text);

// The message refusing value as a slant (see IsSlant); what names where it was given.
std::string SlantProblem(const std::string& what, const std::string& value);

// For the help of the commands that read a font's properties.
inline constexpr const char* PropertiesDefaultsHelp = R"(
FILE.props beside FILE, when there is one, gives the defaults of the codes, the
ascent and the names (see "props"); options given here win.
)";
