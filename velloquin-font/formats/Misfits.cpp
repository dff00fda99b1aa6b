/*
 * Turns the size problems an import finds into either one exception or a bounded list of warnings,
 * so that even a badly oversized font gives a short report.
 */
#include "Misfits.h"

#include <algorithm>

#include "Exception.h"
#include "FontFile.h"
#include "Messages.h"

void ReportMisfits(const std::vector<std::string>& misfits, bool crop,
                   std::vector<std::string>& warnings) {
  // A font far too large for the target would list every glyph; the first ones show
  // what is wrong.
  constexpr std::size_t MaxListed = 20;
  // With 23 misfits, 20 are listed and the other 3 counted.
  const std::size_t listed = std::min(misfits.size(), MaxListed);
  const std::size_t unlisted = misfits.size() - listed;
  if (!misfits.empty() && !crop) {
    std::string message = std::to_string(misfits.size()) +
                          (misfits.size() == 1 ? " glyph does" : " glyphs do") +
                          " not fit (--crop cuts them to fit):";
    for (std::size_t k = 0; k < listed; ++k) message += "\n  " + misfits[k];
    if (unlisted > 0) message += "\n  and " + std::to_string(unlisted) + " more";
    throw Exception(message);
  }
  // Reached with crop, or with no misfits at all, when nothing is added.
  for (std::size_t k = 0; k < listed; ++k) warnings.push_back("cropped " + misfits[k]);
  if (unlisted > 0)
    warnings.push_back("cropped " +
                       Count(static_cast<long long>(unlisted), "more glyph", "more glyphs"));
}

void CheckSize(const std::string& what, int value, const std::string& origin, int limit,
               const std::string& option) {
  if (value >= 1 && value <= limit) return;
  std::string message = what + " " + std::to_string(value) + origin + " is outside 1.." +
                        std::to_string(limit) + ": pass " + option + " with a value in that range";
  // The hint is for a value that is too large while the limit can still be raised. A value of 0
  // gets none, as no limit would admit it.
  if (limit < FontFile::ForcedLimit && value > limit)
    message += ", or --force to allow values up to " + std::to_string(FontFile::ForcedLimit);
  throw Exception(message);
}
