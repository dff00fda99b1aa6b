/*
 * Turns shared codes into the one-line text of the properties file and back. Text walks the map in
 * key order and folds consecutive codes into ranges; ParseSharedCodes splits groups at ';' and
 * lists at ',', expanding each range again. One set of seen codes spans the whole text, keys
 * included, and the first problem throws, so no partial result is returned.
 */
#include "SharedCodes.h"

#include <algorithm>
#include <set>

#include "Exception.h"
#include "Messages.h"
#include "Values.h"

namespace {

constexpr int MaxCode = 0x10FFFF;

std::string HexCode(int code) { return "0x" + Hex(static_cast<unsigned>(code), 1); }

// The parts of text between separators; an empty part is kept, for the caller to refuse.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    // With no separator left, find gives npos, which min turns into the text's end: "a," yields
    // "a" and "", and an empty text yields one empty part.
    const std::size_t end = std::min(text.find(separator, start), text.size());
    parts.push_back(text.substr(start, end - start));
    if (end == text.size()) return parts;
    start = end + 1;
  }
}

}  // namespace

std::size_t SharedCodes::Count() const {
  std::size_t count = 0;
  for (const auto& [code, shared] : byCode) count += shared.size();
  return count;
}

std::string SharedCodes::Text() const {
  std::string text;
  for (const auto& [code, shared] : byCode) {
    text += (text.empty() ? "" : ";") + HexCode(code) + "=";
    for (std::size_t k = 0; k < shared.size();) {
      // Ends one past the run that starts at k: 0x391, 0x392, 0x393, 0x410 becomes
      // "0x391-0x393,0x410".
      std::size_t end = k + 1;
      while (end < shared.size() && shared[end] == shared[end - 1] + 1) ++end;
      text += (k ? "," : "") + HexCode(shared[k]);
      if (end - k > 1) text += "-" + HexCode(shared[end - 1]);
      k = end;
    }
  }
  return text;
}

SharedCodes ParseSharedCodes(const std::string& text) {
  SharedCodes codes;
  std::set<int> seen;
  std::size_t total = 0;
  const auto once = [&](int code) {
    if (!seen.insert(code).second)
      throw ValueError("shared-codes holds code " + HexCode(code) + " twice");
  };
  for (const std::string& group : Split(text, ';')) {
    const std::size_t equals = group.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == group.size())
      throw ValueError("shared-codes group '" + Excerpt(group) + "' is not CODE=LIST");
    const int code =
        ParseNumber(group.substr(0, equals), 0, MaxCode, "the code of '" + Excerpt(group) + "'");
    once(code);
    std::vector<int>& shared = codes.byCode[code];
    for (const std::string& item : Split(group.substr(equals + 1), ',')) {
      const std::string what = "'" + Excerpt(item) + "' in shared-codes";
      if (item.empty())
        throw ValueError("shared-codes group '" + Excerpt(group) + "' has an empty entry");
      // Searching from 1 leaves a leading '-' in the number instead of taking it for a range with
      // no start.
      const std::size_t dash = item.find('-', 1);
      const int first = ParseNumber(item.substr(0, dash), 0, MaxCode,
                                    dash == std::string::npos ? what : "the start of " + what);
      // The range's start is the lower bound of its end, so last - first below cannot be negative.
      const int last = dash == std::string::npos ? first
                                                 : ParseNumber(item.substr(dash + 1), first,
                                                               MaxCode, "the end of " + what);
      // The file is at most 64 KiB, but a range may name a million codes.
      total += static_cast<std::size_t>(last - first) + 1;
      // Checked before the loop, so an oversized range is refused before any of it is stored.
      if (total > MaxSharedCodes)
        throw ValueError("shared-codes holds more than " + std::to_string(MaxSharedCodes) +
                         " codes");
      for (int c = first; c <= last; ++c) {
        // The key was marked first, so 0x41=0x40-0x42 fails at 0x41.
        once(c);
        shared.push_back(c);
      }
    }
  }
  return codes;
}
