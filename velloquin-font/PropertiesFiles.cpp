#include "PropertiesFiles.h"

#include <sys/stat.h>

#include <cstddef>
#include <optional>
#include <vector>

#include "Exception.h"
#include "Files.h"
#include "Messages.h"

namespace {

// A properties file holds a few short lines; anything larger is not one.
constexpr std::size_t MaxPropertiesSize = std::size_t{64} << 10;

bool ExistsAsName(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace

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
  if (properties.codes &&
      !(properties.codes->IsRun() && properties.codes->Code(0) == DefaultFirstCode))
    keys.push_back("codes");
  if (properties.sharedCodes) keys.push_back("shared codes");
  if (properties.ascent) keys.push_back("ascent");
  if (properties.family) keys.push_back("family");
  if (properties.weight) keys.push_back("weight");
  if (properties.slant && *properties.slant != "R") keys.push_back("slant");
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
  if (leftOver) Warn(Shown(path) + ", left over without its font, was replaced");
}

void WriteProperties(const std::string& fontPath, const FontProperties& properties,
                     Existing existing) {
  const std::string path = PropertiesPath(fontPath);
  if (path.empty()) {
    throw Exception(fontPath == "-" ? std::string("The standard streams have no properties file")
                                    : Shown(fontPath) +
                                          " is a descriptor or not a regular "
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
