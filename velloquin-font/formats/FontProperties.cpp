#include "FontProperties.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "BdfFont.h"
#include "Exception.h"
#include "Files.h"
#include "Messages.h"

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::string SlantProblem(const std::string& what, const std::string& value) {
  return what + " must be R, I, O, RI, RO or OT, not '" + Excerpt(value) + "'";
}

namespace {

// A properties file holds a few short lines; anything larger is not one.
constexpr std::size_t MaxPropertiesSize = std::size_t{64} << 10;

// The value of a line "KEY value" for key; throws for what no property may hold.
void SetProperty(FontProperties& properties, std::string_view key, const std::string& value,
                 int line) {
  const auto fail = [line](const std::string& problem) { throw PropertiesError{line, problem}; };
  if (value.empty()) fail("'" + Excerpt(key) + "' has no value");
  const auto once = [&](bool known) {
    if (known) fail("'" + std::string(key) + "' is given twice");
  };
  try {
    if (key == "codes" || key == "first-code") {
      // Either key gives the codes; the message names the one given before.
      if (properties.codes) {
        const std::string before = properties.codes->IsRun() ? "first-code" : "codes";
        if (before == key) once(true);
        fail("'" + std::string(key) + "' and '" + before + "' cannot be given together");
      }
      std::string list = value;  // "0x41, 0x2022" as a person may write it
      std::erase_if(list, [](char c) { return c == ' ' || c == '\t'; });
      properties.codes = key == "codes"
                             ? CharCodes::List(list, "codes")
                             : CharCodes::Run(ParseNumber(value, 0, MaxFirstCode, "first-code"));
    } else if (key == "shared-codes") {
      once(properties.sharedCodes.has_value());
      std::string list = value;
      std::erase_if(list, [](char c) { return c == ' ' || c == '\t'; });
      properties.sharedCodes = ParseSharedCodes(list);
    } else if (key == "ascent") {
      once(properties.ascent.has_value());
      properties.ascent = ParseNumber(value, 0, MaxAscent, "ascent");
    } else if (key == "family" || key == "weight") {
      std::optional<std::string>& name = key == "family" ? properties.family : properties.weight;
      once(name.has_value());
      if (Shown(value) != value)
        fail("'" + std::string(key) + "' holds control characters or bytes that are not UTF-8");
      name = value;
    } else if (key == "slant") {
      once(properties.slant.has_value());
      if (!IsSlant(value)) fail(SlantProblem("slant", value));
      properties.slant = value;
    } else {
      fail("unknown key '" + Excerpt(key) +
           "' (known: codes, first-code, shared-codes, ascent, family, weight, slant)");
    }
  } catch (const ValueError& error) {
    fail(error.what());
  }
}

bool ExistsAsName(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

bool FontProperties::operator==(const FontProperties& other) const {
  return PropertiesLines(*this) == PropertiesLines(other);
}

FontProperties ParseProperties(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  FontProperties properties;
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = Trimmed(line);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t space = std::min(line.find_first_of(" \t"), line.size());
    SetProperty(properties, line.substr(0, space), std::string(Trimmed(line.substr(space))),
                number);
  }
  return properties;
}

std::string PropertiesLines(const FontProperties& properties) {
  std::string text;
  if (properties.codes) {
    text += properties.codes->IsRun()
                ? "first-code " + std::to_string(properties.codes->Code(0)) + "\n"
                : "codes " + properties.codes->Text() + "\n";
  }
  if (properties.sharedCodes) text += "shared-codes " + properties.sharedCodes->Text() + "\n";
  if (properties.ascent) text += "ascent " + std::to_string(*properties.ascent) + "\n";
  if (properties.family) text += "family " + *properties.family + "\n";
  if (properties.weight) text += "weight " + *properties.weight + "\n";
  if (properties.slant) text += "slant " + *properties.slant + "\n";
  return text;
}

std::string PropertyValue(const FontProperties& properties, const std::string& key) {
  std::string none = "(none)";
  if (key == "codes") {
    if (!properties.codes) return none;
    return properties.codes->IsRun() ? "first-code " + std::to_string(properties.codes->Code(0))
                                     : properties.codes->Text();
  }
  if (key == "shared-codes") return properties.sharedCodes ? properties.sharedCodes->Text() : none;
  if (key == "ascent") return properties.ascent ? std::to_string(*properties.ascent) : none;
  if (key == "slant") return properties.slant.value_or(none);
  const std::optional<std::string>& name = key == "family" ? properties.family : properties.weight;
  return name ? *name : none;
}

bool IsPropertyLine(std::string_view line) {
  for (const std::string_view key :
       {"codes ", "first-code ", "shared-codes ", "ascent ", "family ", "weight ", "slant "})
    if (line.substr(0, key.size()) == key) return true;
  return false;
}

std::string PropertiesText(const FontProperties& properties) {
  return "# velloquin-font properties: what the font file beside this one has no room for\n" +
         PropertiesLines(properties);
}

std::string PropertiesPath(const std::string& fontPath) {
  const std::optional<std::string> file = RegularFileOf(fontPath);
  return file ? *file + ".props" : std::string();
}

FontProperties ReadProperties(const std::string& fontPath, bool toReplace, bool* found) {
  const std::string path = PropertiesPath(fontPath);
  if (found) *found = false;
  if (path.empty() || !ExistsAsName(path)) return {};
  if (found) *found = true;
  const std::string text = toReplace ? ReadToReplace(path, MaxPropertiesSize)
                                     : ReadInput(path, MaxPropertiesSize, Excess::Refused);
  try {
    return ParseProperties(text);
  } catch (const PropertiesError& error) {
    throw Exception(InputLine(path, error.line) + ": " + error.problem);
  }
}

namespace {

// Whether path, the properties file of a new font at fontPath, exists without its font:
// left over by a run killed between the two renames of a pair, so the next font made
// there replaces it.
bool LeftOver(const std::string& path, const std::string& fontPath) {
  const std::optional<std::string> font = RegularFileOf(fontPath);
  return font && ExistsAsName(path) && !ExistsAsName(*font) && !ExistsAsName(fontPath);
}

// The names of the properties known that a font's reader would not assume without them
// ("codes", "ascent", ...): what is lost where no properties file can be written.
std::vector<std::string> KeptKeys(const FontProperties& properties) {
  std::vector<std::string> keys;
  if (properties.codes && !(properties.codes->IsRun() && properties.codes->Code(0) == DefaultFirstCode))
    keys.push_back("codes");
  if (properties.sharedCodes) keys.push_back("shared codes");
  if (properties.ascent) keys.push_back("ascent");
  if (properties.family) keys.push_back("family");
  if (properties.weight) keys.push_back("weight");
  return keys;
}

}  // namespace

void RefuseExistingProperties(const std::string& fontPath) {
  const std::string path = PropertiesPath(fontPath);
  if (!path.empty() && !LeftOver(path, fontPath)) RefuseExistingOutput(path);
}

void RefuseExistingFont(const std::string& fontPath) {
  RefuseExistingOutput(fontPath);
  RefuseExistingProperties(fontPath);
}

void WriteNewFontWithProperties(const std::string& fontPath, const FontFile::Font& font,
                                const FontProperties& properties) {
  // The font first, so that every command that makes a font names it when both exist.
  RefuseExistingOutput(fontPath);
  const std::string path = PropertiesPath(fontPath);
  if (path.empty()) {
    const std::vector<std::string> lost = KeptKeys(properties);
    WriteOutput(fontPath, FontFile::Bytes(font), Existing::Refused);
    if (!lost.empty()) {
      Warn((fontPath == "-" ? std::string("the standard output") : Shown(fontPath)) +
           " has no properties file: the font's " + ListOf(lost) + " " +
           (lost.size() == 1 ? "is" : "are") + " not kept");
    }
    return;
  }
  // A properties file left by an earlier font would describe this one wrongly; one
  // whose font is gone is replaced (by the properties known, or none).
  const bool leftOver = LeftOver(path, fontPath);
  if (!leftOver) RefuseExistingOutput(path);
  if (properties.Empty() && !leftOver) {
    WriteOutput(fontPath, FontFile::Bytes(font), Existing::Refused);
    return;
  }
  // The properties first: should a crash come between the two, a font without them
  // would be read with the wrong defaults.
  OutputGroup pair;
  Output& propertiesOutput = pair.Add(path, leftOver ? Existing::Replaced : Existing::Refused);
  Output& fontOutput = pair.Add(fontPath, Existing::Refused);
  propertiesOutput.Write(PropertiesText(properties));
  fontOutput.Write(FontFile::Bytes(font));
  pair.Commit();
  if (leftOver)
    Warn(Shown(path) + ", left over without its font, was replaced");
}

void WriteProperties(const std::string& fontPath, const FontProperties& properties,
                     Existing existing) {
  const std::string path = PropertiesPath(fontPath);
  if (path.empty()) {
    throw Exception(fontPath == "-" ? std::string("The standard streams have no properties file")
                                    : Shown(fontPath) + " is a descriptor or not a regular "
                                                        "file: it has no properties file");
  }
  // Found missing: one there now was made by another run, which holds the change.
  WriteOutput(path, PropertiesText(properties),
              existing == Existing::Refused ? Existing::Absent : existing);
}

std::optional<int> AscentFor(const FontFile::Font& font, const std::string& fontPath,
                             const FontProperties& properties) {
  if (properties.ascent && *properties.ascent > font.charHeight) {
    throw Exception(Shown(PropertiesPath(fontPath)) + " gives ascent " +
                    std::to_string(*properties.ascent) + ", above the CharHeight " +
                    std::to_string(font.charHeight) + " of " + Shown(fontPath));
  }
  return properties.ascent;
}
