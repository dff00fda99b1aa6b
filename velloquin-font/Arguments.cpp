/*
 * Sorts a command's words into positional arguments, flags and option values in one left-to-right
 * pass in the constructor; the accessors then only look up what it stored. Values stay text until
 * Number hands them to ParseNumber, which other parsing code can also call directly. Bad input
 * throws UsageError, either during that pass or at the later lookup.
 */
#include "Arguments.h"

#include <charconv>

#include "Messages.h"

Arguments::Arguments(const std::vector<std::string>& args,
                     const std::set<std::string>& valueOptions,
                     const std::set<std::string>& flagOptions) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" is shorter than two characters and stays positional; "-5" is taken for an option
    // unless "--" came before it.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      positional_.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    if (name == "--help" || name == "-h" || flagOptions.count(name)) {
      if (equals != std::string::npos) throw UsageError("option " + Excerpt(name) + " takes no value");
      flags_.insert(name == "-h" ? "--help" : name);
      if (name != "--help" && name != "-h") inOrder_.emplace_back(name, "");
    } else if (valueOptions.count(name)) {
      if (equals != std::string::npos) {
        values_[name] = arg.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        // The next word is taken whatever it looks like, even with a leading dash, and ++i keeps
        // the loop from reading it again.
        values_[name] = args[++i];
      } else {
        throw UsageError("option " + Shown(name) + " needs a value");
      }
      // A repeated option keeps its last value in values_, while inOrder_ keeps each occurrence.
      inOrder_.emplace_back(name, values_[name]);
    } else {
      throw UsageError("unknown option " + Excerpt(name));
    }
  }
}

int Arguments::Number(const std::string& name, int min, int max, int fallback) const {
  const auto found = values_.find(name);
  return found == values_.end() ? fallback : ParseNumber(found->second, min, max, name);
}

std::string Arguments::Text(const std::string& name, const std::string& fallback) const {
  const auto found = values_.find(name);
  return found == values_.end() ? fallback : found->second;
}

void Arguments::ExpectPositional(std::size_t min, std::size_t max, const std::string& what) const {
  if (positional_.size() < min) throw UsageError("missing arguments: expected " + what);
  if (positional_.size() > max)
    throw UsageError("too many arguments: expected " + what + ", got '" + Excerpt(positional_[max]) + "'");
}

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
  // from_chars accepts a minus, so it is refused here, also after a prefix ("0x-5"); stop != end
  // refuses trailing text such as "12a", and a number too large for long long sets error.
  if (digits.empty() || digits[0] == '-' || error != std::errc() || stop != end || value < min ||
      value > max) {
    throw UsageError(what + " must be a whole number from " + std::to_string(min) + " to " +
                     std::to_string(max) + ", not '" + Excerpt(text) + "'");
  }
  return static_cast<int>(value);
}
