#include "StartUpRefusal.h"

#include "OutsideFormats.h"

std::string ShellWord(const std::string& name) {
  std::string word = name.starts_with('-') ? "./" + name : name;
  const bool plain = !word.empty() && word.find_first_not_of(
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                          "abcdefghijklmnopqrstuvwxyz"
                                          "0123456789_./+,:@%=-") == std::string::npos;
  if (plain) return word;
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

EOutOfResources StartUpRefusal(const std::string& path, std::string_view lead,
                               const std::string& asked, const EOutOfResources& error) {
  using OutsideFormats::Kind;
  const Kind kind = OutsideFormats::Recognise(lead);
  if (kind == Kind::None)
    return EOutOfResources(path + " cannot be shown: it asks for " + asked, error.what());

  const std::string is =
      path + " is " + OutsideFormats::Description(kind) + ", not a font of this editor";
  const auto convert = [&](const std::string& command) {
    return "`velloquin-font " + command + " " + ShellWord(path) + " FONT` converts it";
  };
  switch (kind) {
    case Kind::Bdf:
      return EOutOfResources(is + ": " + convert("from-bdf"));
    case Kind::Psf1:
    case Kind::Psf2:
      return EOutOfResources(is + ": " + convert("from-psf"));
    case Kind::Gzip:
      return EOutOfResources(is + ": if it holds a console font (PSF), " + convert("from-psf"));
    case Kind::Png:
    case Kind::None:
      break;
  }
  return EOutOfResources(is);
}
