/*
 * Maps a font's character indexes to codes and back. Run, List and OfGlyphs each fill a map
 * through Add, which keeps two views in step: codes_ in character order and byCode_ sorted by
 * code, which Index searches by halves. The free functions below turn arguments into character
 * indexes through Index and word their messages with Text and Brief.
 */
#include "CharCodes.h"

#include <algorithm>
#include <unordered_set>

#include "Exception.h"
#include "Messages.h"

using FontFormat::CharCount;

namespace {

constexpr int MaxCode = 0x10FFFF;

std::string HexCode(int code) { return "0x" + Hex(static_cast<unsigned>(code), 1); }

}  // namespace

CharCodes CharCodes::Run(int first) {
  CharCodes codes;
  // Sets every entry of codes_, so no -1 is needed first; the caller keeps first within
  // MaxFirstCode, as nothing here checks it.
  for (int i = 0; i < CharCount; ++i) codes.Add(first + i);
  codes.isRun_ = true;
  return codes;
}

CharCodes CharCodes::List(const std::string& list, const std::string& source) {
  CharCodes codes;
  // Characters past the list must read as having no code; the array's initial 0 would pass for
  // code U+0000.
  codes.codes_.fill(-1);
  const std::string whole = source + " '" + Excerpt(list) + "'";
  std::size_t start = 0;
  for (;;) {
    // The last entry has no comma and ends at list.size(), which also ends the loop. After a
    // trailing comma the next item is empty and is refused.
    const std::size_t comma = std::min(list.find(',', start), list.size());
    const std::string item = list.substr(start, comma - start);
    if (item.empty()) throw ValueError(whole + " has an empty entry");
    // Searched from the second character on, so a leading minus stays with the number instead of
    // marking a range without a start.
    const std::size_t dash = item.find('-', 1);
    const std::string what = "'" + Excerpt(item) + "' in " + source;
    const int first = ParseNumber(item.substr(0, dash), 0, MaxCode,
                                  dash == std::string::npos ? what : "the start of " + what);
    // With first as the lower limit, a falling range such as 9-5 is refused here, and the loop
    // below gets at least one code.
    const int last = dash == std::string::npos
                         ? first
                         : ParseNumber(item.substr(dash + 1), first, MaxCode, "the end of " + what);
    // Tested before any code of the range is added, since Add writes to codes_ unchecked and it
    // has 241 places.
    if (codes.count_ + (static_cast<long long>(last) - first + 1) > CharCount) {
      throw ValueError(whole + " holds more than the " + std::to_string(CharCount) +
                       " codes a font has characters for");
    }
    for (int code = first; code <= last; ++code) {
      if (codes.Index(code) >= 0)
        throw ValueError(whole + " holds code " + HexCode(code) + " twice");
      codes.Add(code);
    }
    if (comma == list.size()) break;
    start = comma + 1;
  }
  return codes;
}

CharCodes CharCodes::OfGlyphs(std::vector<std::pair<int, int>> codes) {
  // In rising order a glyph's first pair holds its lowest code: of (0x41, 3) and (0xC0, 3), the
  // second is dropped.
  std::sort(codes.begin(), codes.end());
  CharCodes chosen;
  chosen.codes_.fill(-1);
  std::unordered_set<int> glyphs;  // the glyphs taken
  for (const auto& [code, glyph] : codes) {
    if (chosen.count_ == CharCount) break;
    // The glyph is marked as taken last, after the code has passed: a glyph with codes 0x0A and
    // 0x2022 is still free when 0x2022 comes.
    if (code < OwnCodesStart || code > MaxCode || chosen.Index(code) >= 0 ||
        !glyphs.insert(glyph).second)
      continue;
    chosen.Add(code);
  }
  if (chosen.count_ == 0) return Run(DefaultFirstCode);
  // The codes are distinct and rising, so 241 of them whose ends lie 240 apart, as 32 and 272 do,
  // leave no gap.
  if (chosen.count_ == CharCount &&
      chosen.codes_[CharCount - 1] - chosen.codes_[0] == CharCount - 1)
    return Run(chosen.codes_[0]);
  return chosen;
}

// Needs a code not yet in the map and count_ below 241; the callers see to both.
void CharCodes::Add(int code) {
  codes_[count_] = code;
  // A run, and most lists, come in rising order: no search for them.
  if (byCode_.empty() || byCode_.back().first < code) {
    byCode_.emplace_back(code, count_);
  } else {
    // A code out of order goes to its sorted place: for "0x2022,0x41", byCode_ becomes (0x41, 1),
    // (0x2022, 0).
    byCode_.insert(std::lower_bound(byCode_.begin(), byCode_.end(), std::pair{code, 0}),
                   {code, count_});
  }
  ++count_;
}

int CharCodes::Index(int code) const {
  // Characters count from 0, so {code, 0} sorts at or before the entry of that code, whichever
  // character it holds.
  const auto found = std::lower_bound(byCode_.begin(), byCode_.end(), std::pair{code, 0});
  return found != byCode_.end() && found->first == code ? found->second : -1;
}

std::string CharCodes::Text() const {
  if (isRun_) return std::to_string(codes_[0]) + ".." + std::to_string(codes_[CharCount - 1]);
  std::string text;
  for (int i = 0; i < count_;) {
    int end = i + 1;
    while (end < count_ && codes_[end] == codes_[end - 1] + 1) ++end;
    // Joins only neighbours in the list whose codes rise by one: 65,66,8226 gives
    // "0x41-0x42,0x2022", and 66,65 stays two entries.
    text += (text.empty() ? "" : ",") + HexCode(codes_[i]);
    if (end - i > 1) text += "-" + HexCode(codes_[end - 1]);
    i = end;
  }
  return text;
}

std::string CharCodes::Brief() const {
  std::string text = Text();
  const std::string excerpt = Excerpt(text);
  if (excerpt == text) return text;
  const std::size_t comma = excerpt.rfind(',');
  // Cuts back to the last comma, so no half entry is shown. The :: is needed because plain Count
  // would find the member function.
  return (comma == std::string::npos ? excerpt : excerpt.substr(0, comma + 1) + "...") + " (" +
         ::Count(count_, "code") + ")";
}

int CharacterOf(const std::string& argument, const CharCodes& codes, const std::string& what) {
  if (argument.substr(0, 2) != "U+" && argument.substr(0, 2) != "u+")
    return ParseNumber(argument, 0, CharCount - 1, what);
  const int code = ParseNumber(argument, 0, MaxCode, what);
  const int index = codes.Index(code);
  if (index < 0) {
    throw Exception("The font has no character of code U+" + Hex(static_cast<unsigned>(code), 4) +
                    " (its codes are " + codes.Brief() + ")");
  }
  return index;
}

std::pair<int, int> CharacterRange(const std::string& argument, const CharCodes& codes) {
  const std::size_t dash = argument.find('-', 1);
  const std::string what = "INDEX '" + Excerpt(argument) + "'";
  if (dash == std::string::npos) {
    const int index = CharacterOf(argument, codes, what);
    return {index, index};
  }
  // Both ends a code or both an index: "U+41-65" would mix the two.
  const auto isCode = [](const std::string& end) {
    return end.substr(0, 2) == "U+" || end.substr(0, 2) == "u+";
  };
  if (isCode(argument.substr(0, dash)) != isCode(argument.substr(dash + 1))) {
    throw ValueError("the start and the end of " + what +
                     " must both be indexes (65-90) or both codes (U+0041-U+005A)");
  }
  const int first = CharacterOf(argument.substr(0, dash), codes, "the start of " + what);
  const int last = CharacterOf(argument.substr(dash + 1), codes, "the end of " + what);
  // For a falling range of indexes such as 90-65, this call is made only to throw, with the
  // message a number out of range gets.
  if (last < first && argument.find('+') == std::string::npos)
    ParseNumber(argument.substr(dash + 1), first, CharCount - 1, "the end of " + what);
  // Reached by codes, whose order in the font counts, not their values: with the list "0x5A,0x41",
  // U+0041-U+005A runs from character 1 to 0 and is refused.
  if (last < first)
    throw ValueError("the end of " + what + " comes before its start (character " +
                     std::to_string(last) + " before " + std::to_string(first) + ")");
  return {first, last};
}

std::string CodeName(int code) { return "U+" + Hex(static_cast<unsigned>(code), 4); }

std::string MissingGlyphsWarning(const std::vector<int>& missing, const CharCodes& codes) {
  constexpr std::size_t MaxNamed = 5;
  std::string text = Count(static_cast<long long>(missing.size()), "code") + " of " +
                     codes.Brief() + " " + (missing.size() == 1 ? "has" : "have") +
                     " no glyph and stay blank, of width 0: ";
  // Seven missing codes give five names and "and 2 more".
  const std::size_t named = std::min(missing.size(), MaxNamed);
  for (std::size_t k = 0; k < named; ++k) text += (k ? ", " : "") + CodeName(missing[k]);
  if (missing.size() > named) text += " and " + std::to_string(missing.size() - named) + " more";
  return text;
}

void WarnUncoded(const FontFile::Font& font, const CharCodes& codes) {
  int widths = 0;
  // Codes are given from character 0 without gaps, so Count() is also the first character without
  // one; for a run the loop does not start.
  for (int i = codes.Count(); i < FontFormat::CharCount; ++i) widths += font.widths[i] > 0;
  if (widths == 0) return;
  Warn("left out characters " + std::to_string(codes.Count()) + ".." +
       std::to_string(FontFormat::CharCount - 1) + ", which the code list gives no code (" +
       Count(widths, "of them has", "of them have") + " a width above 0)");
}
