/*
 * Text becomes a bounded int in one pass: a prefix picks the base, the rest must parse to its last
 * character, and each failure throws the same ValueError.
 */
#include "Values.h"

#include <charconv>
#include <string_view>

#include "Messages.h"

int ParseNumber(const std::string& text, int min, int max, const std::string& what) {
  // Decimal, or hexadecimal after 0x or U+ as codes are written.
  int base = 10;
  std::string_view digits = text;
  for (const std::string_view prefix : {"0x", "0X", "U+", "u+"}) {
    if (digits.substr(0, 2) == prefix) {
      base = 16;
      digits.remove_prefix(2);
      break;
    }
  }
  long long value = 0;
  const char* end = digits.data() + digits.size();
  const auto [stop, error] = std::from_chars(digits.data(), end, value, base);
  // from_chars accepts a minus sign, so without its own test "0x-0" would pass as 0; stop != end
  // refuses trailing text, as in "12a".
  if (digits.empty() || digits[0] == '-' || error != std::errc() || stop != end || value < min ||
      value > max) {
    throw ValueError(what + " must be a whole number from " + std::to_string(min) + " to " +
                     std::to_string(max) + ", not '" + Excerpt(text) + "'");
  }
  return static_cast<int>(value);
}
