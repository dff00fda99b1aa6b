#include "Messages.h"

#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringDecoder>
#include <iostream>

namespace {

// The length of the UTF-8 sequence of a character U+00A0 or above that starts text
// (the C1 controls U+0080..U+009F and the format characters are left out); 0 when
// there is none.
std::size_t PrintableSequence(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead == 0xC2) {
    length = 2, low = 0xA0;
  } else if (lead >= 0xC3 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  // Invisible format characters (bidirectional overrides and isolates, zero-width
  // spaces and joiners, the byte-order mark, the soft hyphen) can make a line read
  // other than it is, and the line and paragraph separators (U+2028, U+2029) end a
  // line as LF and NEL do: they are escaped like control characters.
  char32_t code = lead & (0xFF >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) code = (code << 6) | (byte(i) & 0x3F);
  const QChar::Category category = QChar::category(code);
  if (category == QChar::Other_Format || category == QChar::Separator_Line ||
      category == QChar::Separator_Paragraph)
    return 0;
  return length;
}

}  // namespace

void Warn(const std::string& text) {
  std::cerr << ProgramName << ": warning: " << text << std::endl;
}

std::string Shown(std::string_view text) {
  static constexpr char Hex[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      shown += static_cast<char>(c);
      ++i;
      continue;
    }
    const std::size_t length = c >= 0x80 ? PrintableSequence(text.substr(i)) : 0;
    if (length > 0) {
      shown.append(text.substr(i, length));
      i += length;
      continue;
    }
    // A control character, or a byte of a C1 control or of no character at all.
    shown += "\\x";
    shown += Hex[c >> 4];
    shown += Hex[c & 15];
    ++i;
  }
  return shown;
}

std::string Excerpt(std::string_view text) {
  constexpr std::size_t Kept = 40;
  if (text.size() <= Kept) return Shown(text);
  std::size_t end = Kept;
  // Not in the middle of a UTF-8 sequence, so that the cut shows no broken character.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return Shown(text.substr(0, end)) + "...";
}

std::string InputName(const std::string& path) {
  return path == "-" ? std::string("the standard input") : Shown(path);
}

std::string InputLine(const std::string& path, int line) {
  return (path == "-" ? "-" : Shown(path)) + ":" + std::to_string(line);
}

std::string Hex(unsigned value, int digits) {
  std::string text;
  do {
    text.insert(text.begin(), "0123456789ABCDEF"[value & 15]);
    value >>= 4;
  } while (value != 0);
  if (static_cast<int>(text.size()) < digits) text.insert(0, digits - text.size(), '0');
  return text;
}

std::string Count(long long count, const std::string& singular, const std::string& plural) {
  return std::to_string(count) + " " +
         (count == 1       ? singular
          : plural.empty() ? singular + "s"
                           : plural);
}

std::string ListOf(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t k = 0; k < names.size(); ++k)
    text += (k == 0 ? "" : k + 1 == names.size() ? " and " : ", ") + names[k];
  return text;
}

bool IsUtf8(std::string_view text) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
  // The decoding is lazy: it happens, and finds the errors, as it becomes a QString.
  const QString decoded =
      decoder.decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
  return !decoder.hasError();
}
