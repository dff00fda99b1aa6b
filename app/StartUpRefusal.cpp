/*
 * Words the errors for a file the start-up cannot show. OtherFormatRefusal turns the kind that
 * FontFile::OtherFormat finds in the first bytes into a message, with the path put through
 * ShellWord only inside the suggested command. Both refusals are returned, not thrown, so throwing
 * is left to the caller.
 */
#include "StartUpRefusal.h"

#include "FontFile.h"
#include "OutsideFormats.h"

std::string ShellWord(const std::string& name) {
  // The prefix goes on before the check, so "-a b" is quoted as a whole: './-a b'.
  std::string word = name.starts_with('-') ? "./" + name : name;
  // An empty name is not plain: it becomes '', which a shell still passes as an argument.
  const bool plain = !word.empty() && word.find_first_not_of(
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                          "abcdefghijklmnopqrstuvwxyz"
                                          "0123456789_./+,:@%=-") == std::string::npos;
  if (plain) return word;
  std::string quoted = "'";
  // Nothing can be escaped inside single quotes, so a quote closes them, adds \' and reopens them:
  // it's becomes 'it'\''s'.
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::optional<Exception> OtherFormatRefusal(const std::string& path, std::string_view lead) {
  using OutsideFormats::Kind;
  const Kind kind = FontFile::OtherFormat(lead);
  if (kind == Kind::None) return std::nullopt;

  const std::string is =
      path + " is " + OutsideFormats::Description(kind) + ", not a font of this editor";
  const auto convert = [&](const std::string& command, const std::string& options = "") {
    return "`velloquin-font " + command + " " + ShellWord(path) + " FONT" + options +
           "` converts it";
  };
  switch (kind) {
    case Kind::Bdf:
      return Exception(is + ": " + convert("from-bdf"));
    case Kind::Psf1:
    case Kind::Psf2:
      return Exception(is + ": " + convert("from-psf"));
    // Gzip shows only the packing, not the content, hence the "if".
    case Kind::Gzip:
      return Exception(is + ": if it holds a console font (PSF), " + convert("from-psf"));
    case Kind::TrueType:
    case Kind::OpenType:
    case Kind::Collection:
    case Kind::Woff:
    case Kind::Woff2:
      return Exception(is + ": " + convert("from-ttf", " --size PX"));
    case Kind::Hex:
      return Exception(is + ": " + convert("from-hex"));
    case Kind::Text:
      return Exception(is + ": " + convert("from-text"));
    // These kinds get the message without a command.
    case Kind::Png:
    case Kind::CHeader:
    case Kind::BmFont:
    case Kind::None:
      break;
  }
  return Exception(is);
}

EOutOfResources StartUpRefusal(const std::string& path, const std::string& asked,
                               const EOutOfResources& error) {
  return EOutOfResources(path + " cannot be shown: it asks for " + asked, error.what());
}
