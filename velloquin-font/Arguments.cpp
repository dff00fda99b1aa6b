/*
 * Sorts a command's arguments in one pass, at construction, into positionals, flags and option
 * values; the const methods only look up what that pass stored. Malformed options therefore fail
 * at once, while a number's range and the positional count are checked only when a command asks.
 */
#include "Arguments.h"

#include "Messages.h"

Arguments::Arguments(const std::vector<std::string>& args,
                     const std::set<std::string>& valueOptions,
                     const std::set<std::string>& flagOptions) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" is positional, so it can stand for the standard output; "-5" is read as an option
    // unless "--" came before.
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
      if (equals != std::string::npos)
        throw UsageError("option " + Excerpt(name) + " takes no value");
      flags_.insert(name == "-h" ? "--help" : name);
      if (name != "--help" && name != "-h") inOrder_.emplace_back(name, "");
    } else if (valueOptions.count(name)) {
      if (equals != std::string::npos) {
        values_[name] = arg.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        // Takes the next argument even if it starts with a dash: "--scale --force" makes "--force"
        // the value, and ++i keeps the loop from reading it again.
        values_[name] = args[++i];
      } else {
        throw UsageError("option " + Shown(name) + " needs a value");
      }
      // For a repeated option values_ keeps the last value, while this list keeps each occurrence
      // with its own.
      inOrder_.emplace_back(name, values_[name]);
    } else {
      throw UsageError("unknown option " + Excerpt(name));
    }
  }
}

int Arguments::Number(const std::string& name, int min, int max, int fallback) const {
  const auto found = values_.find(name);
  if (found == values_.end()) return fallback;
  try {
    return ParseNumber(found->second, min, max, name);
  } catch (const ValueError& error) {
    throw UsageError(error.what());
  }
}

std::string Arguments::Text(const std::string& name, const std::string& fallback) const {
  const auto found = values_.find(name);
  return found == values_.end() ? fallback : found->second;
}

void Arguments::ExpectPositional(std::size_t min, std::size_t max, const std::string& what) const {
  if (positional_.size() < min) throw UsageError("missing arguments: expected " + what);
  if (positional_.size() > max)
    throw UsageError("too many arguments: expected " + what + ", got '" +
                     Excerpt(positional_[max]) + "'");
}
