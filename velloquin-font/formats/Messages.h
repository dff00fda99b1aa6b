#pragma once

#include <string>
#include <string_view>
#include <vector>

// Texts for the user: every message and warning of the program is made with these.

// The name the program reports under, in messages and help.
inline constexpr const char* ProgramName = "velloquin-font";

// Prints "velloquin-font: warning: <text>" on standard error.
void Warn(const std::string& text);

// text as it may stand inside a message: control characters (C0, DEL, C1), invisible
// format characters (Unicode category Cf: bidirectional controls, zero-width
// characters, the byte-order mark, the soft hyphen), the line and paragraph separators
// U+2028 and U+2029 and bytes that are not UTF-8
// become \xHH escapes, one a byte, so a file name or a word from a file can
// neither break the message's line nor send commands to a terminal. Everything else
// is kept as it is.
std::string Shown(std::string_view text);

// Whether text is UTF-8 throughout: no overlong forms, surrogates, codes past U+10FFFF
// or sequence cut short.
bool IsUtf8(std::string_view text);

// Shown of the first few dozen bytes of text, "..." marking a cut: for quoting a word
// or a line of an input, which may be megabytes long.
std::string Excerpt(std::string_view text);

// How a message names the input path: "the standard input" for "-", else Shown(path).
std::string InputName(const std::string& path);

// Where in an input a problem lies, as compilers say it: "<path>:<line>" ("-:<line>" for
// the standard input), the path Shown.
std::string InputLine(const std::string& path, int line);

// value in upper-case hexadecimal, at least digits digits ("0041" of 0x41 and 4), no
// prefix.
std::string Hex(unsigned value, int digits);

// "1 glyph", "2 glyphs", "0 glyphs": count with the noun in the right number.
std::string Count(long long count, const std::string& singular, const std::string& plural = {});

// "a", "a and b", "a, b and c": names (already Shown) as a sentence lists them.
std::string ListOf(const std::vector<std::string>& names);
