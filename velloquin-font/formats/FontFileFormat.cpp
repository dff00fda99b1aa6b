/*
 * Reads a font file, checking that the bytes look like a font before parsing unless forced, and
 * writes one with existing files refused.
 */
#include "FontFileFormat.h"

#include "Files.h"
#include "Messages.h"

FontFile::Font ReadFont(const std::string& path, const FontFileReadOptions& options) {
  const std::string bytes = ReadInput(path, FontFile::Reach, Excess::Ignored);
  if (!options.force) FontFile::CheckLooksLikeFont(bytes, InputName(path));
  return FontFile::Parse(bytes);
}

void WriteNewFont(const std::string& path, const FontFile::Font& font) {
  WriteOutput(path, FontFile::Bytes(font), Existing::Refused);
}
