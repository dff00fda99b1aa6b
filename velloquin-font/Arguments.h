#pragma once

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Values.h"

// The user asked for something the command line cannot mean: an unknown command or
// option, a missing argument, a number out of range. The program exits with status 2,
// as it does for a ValueError out of a command.
class UsageError : public ValueError {
  using ValueError::ValueError;
};

// One command's arguments split into positional ones and options. Options may stand
// anywhere, as "--name value" or "--name=value"; "--" ends them.
class Arguments {
 public:
  // Splits args. valueOptions take a value, flagOptions none ("--help" is always a flag).
  // Throws UsageError for an unknown option, a missing value or a value given to a flag.
  Arguments(const std::vector<std::string>& args, const std::set<std::string>& valueOptions,
            const std::set<std::string>& flagOptions);

  const std::vector<std::string>& Positional() const { return positional_; }
  bool Flag(const std::string& name) const { return flags_.count(name) != 0; }
  bool Has(const std::string& name) const { return values_.count(name) != 0; }
  // Every option given but --help, in the order given, as (name, value); a flag's value
  // is empty. For commands whose options are steps done in that order.
  const std::vector<std::pair<std::string, std::string>>& InOrder() const { return inOrder_; }

  // The value of option name as a whole number from min to max, or fallback when the
  // option was not given. Throws UsageError when the value is not such a number.
  int Number(const std::string& name, int min, int max, int fallback) const;

  // The value of option name as given, or fallback when the option was not given.
  std::string Text(const std::string& name, const std::string& fallback) const;

  // Throws UsageError unless there are from min to max positional arguments; what
  // names them in the message ("FILE [INDEX...]").
  void ExpectPositional(std::size_t min, std::size_t max, const std::string& what) const;

 private:
  std::vector<std::string> positional_;
  std::map<std::string, std::string> values_;
  std::set<std::string> flags_;
  std::vector<std::pair<std::string, std::string>> inOrder_;
};
