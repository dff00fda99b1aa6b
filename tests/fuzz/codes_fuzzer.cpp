// libFuzzer target for the code lists of --codes (CharCodes::List): the bytes are the
// option's value. Checked for every list taken:
// - it gives at most 241 codes, each from 0 to 0x10FFFF and each once, to characters
//   0 .. Count() - 1 in order; the characters past the list have none;
// - Index finds every code's character, and no character for codes not in the list;
// - the list as messages name it (Text()) is a list that gives the same codes.
// A list refused with ValueError is an expected outcome; any other exception, a
// sanitizer report or a failed check is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "CharCodes.h"
#include "FuzzCheck.h"
#include "Values.h"

namespace {

void CheckCodes(const CharCodes& codes, const std::string& list) {
  Check(!codes.IsRun(), "the list '", list, "' is taken as a run");
  Check(codes.Count() >= 1 && codes.Count() <= FontFormat::CharCount, "the list '", list,
        "' gives ", codes.Count(), " codes");
  std::set<int> seen;
  for (int i = 0; i < FontFormat::CharCount; ++i) {
    const int code = codes.Code(i);
    if (i >= codes.Count()) {
      Check(code == -1, "character ", i, " past the list's ", codes.Count(), " has code ", code);
      continue;
    }
    Check(code >= 0 && code <= 0x10FFFF, "character ", i, " has code ", code);
    Check(seen.insert(code).second, "code ", code, " given twice by '", list, "'");
    Check(codes.Index(code) == i, "code ", code, " of character ", i, " is found at ",
          codes.Index(code));
  }
  // Codes beside the ones given are not found.
  for (int code : seen) {
    for (int near : {code - 1, code + 1}) {
      if (seen.count(near) == 0)
        Check(codes.Index(near) == -1, "code ", near, " not in the list is found at ",
              codes.Index(near));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string list(reinterpret_cast<const char*>(data), size);
  CharCodes codes = CharCodes::Run(0);
  try {
    codes = CharCodes::List(list);
  } catch (const ValueError&) {
    return 0;
  }
  CheckCodes(codes, list);

  const std::string text = codes.Text();
  CharCodes again = CharCodes::Run(0);
  try {
    again = CharCodes::List(text);
  } catch (const ValueError& error) {
    Check(false, "'", list, "' is named '", text, "', which is refused: ", error.what());
  }
  Check(again.Count() == codes.Count(), "'", list, "' is named '", text, "', which gives ",
        again.Count(), " codes instead of ", codes.Count());
  for (int i = 0; i < codes.Count(); ++i) {
    Check(again.Code(i) == codes.Code(i), "'", list, "' is named '", text, "', which gives code ",
          again.Code(i), " to character ", i, " instead of ", codes.Code(i));
  }
  Check(again.Text() == text, "'", list, "' is named '", text, "', then '", again.Text(), "'");
  return 0;
}
