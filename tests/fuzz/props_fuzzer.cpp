// libFuzzer target for the properties file beside a font (ParseProperties): the bytes
// are the file. Checked for every file taken:
// - the properties written (PropertiesText) read back as the same properties, and
//   their lines (PropertiesLines) are written again byte for byte;
// - every line written is one that the text format takes as a property line;
// - a name holds no line end, no control character and only UTF-8.
// A file refused with PropertiesError is an expected outcome, its line from 1 to the
// file's count of lines; any other exception, a sanitizer report or a failed check is
// a finding.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "FontProperties.h"
#include "FuzzCheck.h"
#include "Messages.h"

namespace {}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  FontProperties properties;
  try {
    properties = ParseProperties(text);
  } catch (const PropertiesError& error) {
    const long lines = std::count(text.begin(), text.end(), '\n') + 1;
    Check(error.line >= 1 && error.line <= lines, "a problem on line ", error.line, " of ", lines);
    return 0;
  }
  for (const auto* name : {&properties.family, &properties.weight}) {
    if (*name)
      Check(!(*name)->empty() && Shown(**name) == **name, "the name '", Shown(**name), "' is kept");
  }
  const std::string lines = PropertiesLines(properties);
  std::istringstream each(lines);
  for (std::string line; std::getline(each, line);)
    Check(IsPropertyLine(line), "the line '", Shown(line), "' is not a property line");

  FontProperties again;
  try {
    again = ParseProperties(PropertiesText(properties));
  } catch (const PropertiesError& error) {
    Check(false, "the properties written are refused on line ", error.line, ": ", error.problem);
  }
  Check(PropertiesLines(again) == lines, "written '", Shown(lines), "', read back '",
        Shown(PropertiesLines(again)), "'");
  return 0;
}
