/*
 * Builds the text of --help from a command's synopsis and help. HelpText joins the two halves:
 * UsageLines splits the synopsis with Words and wraps it, and WithNumbers replaces the @NAME@
 * marks from the Numbers table.
 */
#include "HelpText.h"

#include <cstdint>
#include <map>
#include <regex>
#include <stdexcept>
#include <vector>

#include "CharCodes.h"
#include "FontFile.h"
#include "FontFormat.h"
#include "Graphics.h"
#include "Hex.h"
#include "PngWriter.h"
#include "Psf.h"
#include "TrueType.h"

namespace {

constexpr std::size_t Width = 80;

// A size in whole MiB, as the help gives the largest inputs.
std::string Mib(std::size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

// Built at the first call and then kept. The keys have no @ signs, as WithNumbers looks up only
// what its capture group holds.
const std::map<std::string, std::string>& Numbers() {
  static const std::map<std::string, std::string> numbers = {
      {"CHAR_COUNT", std::to_string(FontFormat::CharCount)},
      {"LAST_CHAR", std::to_string(FontFormat::CharCount - 1)},
      {"TABLE_END", std::to_string(FontFormat::TableEnd)},
      {"BITMAP_BYTES", std::to_string(FontFormat::BitmapBytes)},
      {"NEW_FONT_BYTES", std::to_string(FontFile::NewOffset(FontFormat::CharCount))},
      {"FONT_REACH", std::to_string(FontFile::Reach)},
      {"USUAL_LIMIT", std::to_string(FontFile::UsualLimit)},
      {"FORCED_LIMIT", std::to_string(FontFile::ForcedLimit)},
      {"MAX_SIDE", std::to_string(MaxRasterSide)},
      {"MAX_PIXELS", std::to_string(MaxRasterPixels)},
      {"MAX_SCALE", std::to_string(MaxPngScale)},
      {"MAX_FIRST_CODE", std::to_string(MaxFirstCode)},
      {"PSF_SIZE", Mib(MaxPsfSize)},
      {"HEX_SIZE", Mib(MaxHexSize)},
      {"TTF_SIZE", Mib(MaxTrueTypeSize)},
      {"TTF_MEMORY", Mib(MaxFreeTypeMemory)},
  };
  return numbers;
}

// The synopsis's words: split at the spaces outside brackets.
std::vector<std::string> Words(const std::string& synopsis) {
  // The last entry is the word being built. While it is empty, further spaces add nothing, and an
  // empty one left at the end is dropped.
  std::vector<std::string> words(1);
  int depth = 0;
  for (const char c : synopsis) {
    if (c == ' ' && depth == 0) {
      if (!words.back().empty()) words.emplace_back();
      continue;
    }
    if (c == '[') ++depth;
    // An unmatched ] must not take depth below 0, or no later space would split.
    if (c == ']' && depth > 0) --depth;
    words.back() += c;
  }
  if (words.back().empty()) words.pop_back();
  return words;
}

}  // namespace

std::string UsageLines(const std::string& synopsis) {
  const std::vector<std::string> words = Words(synopsis);
  std::string line = "Usage: velloquin-font";
  if (!words.empty()) line += " " + words[0];
  // For the command new the line so far has 25 characters, so further lines start with 26 spaces,
  // right under its first argument.
  const std::string indent(line.size() + 1, ' ');
  std::string text;
  bool argumentOnLine = false;
  for (std::size_t k = 1; k < words.size(); ++k) {
    // A line of 70 characters still takes a word of 9. The first argument stays beside the command
    // even when too long, so no line holds the indent alone.
    if (argumentOnLine && line.size() + 1 + words[k].size() > Width) {
      text += line + "\n";
      line = indent + words[k];
    } else {
      line += " " + words[k];
    }
    argumentOnLine = true;
  }
  return text + line + "\n";
}

std::string WithNumbers(const std::string& text) {
  // Only capitals and underscores between two @ signs form a name; other @ signs pass through as
  // text.
  static const std::regex name("@([A-Z_]+)@");
  std::string result;
  auto done = text.cbegin();
  for (std::sregex_iterator it(text.begin(), text.end(), name), end; it != end; ++it) {
    const auto number = Numbers().find((*it)[1].str());
    if (number == Numbers().end())
      throw std::logic_error("no number " + it->str() + " for the help");
    // done is the end of the input already copied. Inserted numbers go to result and are not
    // searched again.
    result.append(done, (*it)[0].first);
    result += number->second;
    done = (*it)[0].second;
  }
  return result.append(done, text.cend());
}

std::string HelpText(const Command& command) {
  return UsageLines(command.synopsis) + "\n" + WithNumbers(command.help);
}
