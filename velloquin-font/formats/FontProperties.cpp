/*
 * Turns the text of a properties file into FontProperties and back. ParseProperties splits the
 * text into lines and hands each key and value to SetProperty, which checks the value, refuses a
 * second one and reports problems with the line's number. PropertiesLines writes the properties
 * that are set in a fixed order, and both the comparison and the file's text are built on it.
 */
#include "FontProperties.h"

#include <optional>
#include <vector>

#include "BdfFont.h"
#include "Exception.h"
#include "Messages.h"

// Cuts spaces and tabs only, and gives an empty view for text made of nothing else. The result
// points into text, which must outlive it.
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
        // once(true) throws, so the next line is reached only when the two keys differ: codes
        // after codes is "given twice", codes after first-code "cannot be given together".
        if (before == key) once(true);
        fail("'" + std::string(key) + "' and '" + before + "' cannot be given together");
      }
      std::string list = value;  // "0x41, 0x2022" as a person may write it
      std::erase_if(list, [](char c) { return c == ' ' || c == '\t'; });
      // CharCodes::Run does not check its argument, so the limit MaxFirstCode here is what keeps
      // character 240 within 0x10FFFF.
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
      // A reference, so that the checks and the assignment below serve both keys.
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
    // Errors from parsing a number or a list know nothing of the file; this gives them the line
    // number.
    fail(error.what());
  }
}

}  // namespace

// Compares the written form, so codes 65,66 equal 0x41-0x42, but first-code 32 differs from the
// list 0x20-0x110, though both give the same codes.
bool FontProperties::operator==(const FontProperties& other) const {
  return PropertiesLines(*this) == PropertiesLines(other);
}

FontProperties ParseProperties(std::string_view text) {
  // A UTF-8 byte order mark would otherwise stick to the first key and make it unknown.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  FontProperties properties;
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    // The last line may lack a newline; end + 1 would then go past the text, which remove_prefix
    // does not allow.
    text.remove_prefix(std::min(end + 1, text.size()));
    // Blank lines and comments count too, so the number matches what a text editor shows.
    ++number;
    // Trimmed leaves a carriage return in place, so in a file with CRLF line ends it would become
    // part of the value.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = Trimmed(line);
    // Only a # at the start makes a comment; later in a line it belongs to the value.
    if (line.empty() || line.front() == '#') continue;
    // A key standing alone puts space at line.size(), and the empty value that follows is refused
    // by SetProperty.
    const std::size_t space = std::min(line.find_first_of(" \t"), line.size());
    SetProperty(properties, line.substr(0, space), std::string(Trimmed(line.substr(space))),
                number);
  }
  return properties;
}

// A new property must be added here as well, or operator== will not see it and PropertiesText will
// not save it.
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
  // Covers both ways of giving codes: a run reads "first-code 32", a list its ranges.
  if (key == "codes") {
    if (!properties.codes) return none;
    return properties.codes->IsRun() ? "first-code " + std::to_string(properties.codes->Code(0))
                                     : properties.codes->Text();
  }
  if (key == "shared-codes") return properties.sharedCodes ? properties.sharedCodes->Text() : none;
  if (key == "ascent") return properties.ascent ? std::to_string(*properties.ascent) : none;
  if (key == "slant") return properties.slant.value_or(none);
  // A key not handled above, other than family, ends up as weight, so a new key needs its own
  // branch before this line.
  const std::optional<std::string>& name = key == "family" ? properties.family : properties.weight;
  return name ? *name : none;
}

bool IsPropertyLine(std::string_view line) {
  // The space after each key keeps longer words out: "weights 3" is no property line.
  for (const std::string_view key :
       {"codes ", "first-code ", "shared-codes ", "ascent ", "family ", "weight ", "slant "})
    if (line.substr(0, key.size()) == key) return true;
  return false;
}

std::string PropertiesText(const FontProperties& properties) {
  // The first line starts with #, so ParseProperties skips it when the text is read back.
  return "# velloquin-font properties: what the font file beside this one has no room for\n" +
         PropertiesLines(properties);
}
