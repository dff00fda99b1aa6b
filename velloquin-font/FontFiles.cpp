/*
 * Joins the tool's file rules to the font codec. Both readers pass the bytes they get through
 * Decoded, and both writers serialise with FontFile::Bytes, differing only in whether a file
 * already there is replaced or refused.
 */
#include "FontFiles.h"

#include "Files.h"
#include "Messages.h"

namespace {

FontFile::Font Decoded(const std::string& bytes, const std::string& path,
                       const FontFileReadOptions& options) {
  // Checked before Parse, so a refused file is not decoded.
  if (!options.force) FontFile::CheckLooksLikeFont(bytes, InputName(path));
  return FontFile::Parse(bytes);
}

}  // namespace

FontFile::Font ReadFont(const std::string& path, const FontFileReadOptions& options) {
  return Decoded(ReadInput(path, FontFile::Reach, Excess::Ignored), path, options);
}

FontFile::Font ReadFontToReplace(const std::string& path, const FontFileReadOptions& options) {
  return Decoded(ReadToReplace(path, FontFile::Reach), path, options);
}

void ReplaceFont(const std::string& path, const FontFile::Font& font) {
  WriteOutput(path, FontFile::Bytes(font), Existing::Replaced);
}

void WriteNewFont(const std::string& path, const FontFile::Font& font) {
  WriteOutput(path, FontFile::Bytes(font), Existing::Refused);
}
