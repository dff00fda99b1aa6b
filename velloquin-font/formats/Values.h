#pragma once

#include <stdexcept>
#include <string>

// A value someone wrote that cannot mean anything: a number out of range, a malformed
// list of codes, text that is not UTF-8. The message names the value and says what is
// wrong; whoever passed the value on says where it came from (a command turns it into
// a usage error, a properties file names its line).
class ValueError : public std::runtime_error {
  using std::runtime_error::runtime_error;
};

// text as a whole number from min to max, decimal or hexadecimal ("0x41", "U+0041");
// what names it in the message. Throws ValueError.
int ParseNumber(const std::string& text, int min, int max, const std::string& what);
