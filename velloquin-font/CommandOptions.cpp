/*
 * The code options are settled in CodesOption alone: GivenCodes and PropertiesOptions call it just
 * when --codes or --first-code is present, so the absence of both can still mean "none" or "leave
 * base as it is". SetExportAscentAndNames joins ExportAscent with PropertiesOptions for exports
 * that store names. Nothing is kept between calls.
 */
#include "CommandOptions.h"

#include <filesystem>
#include <utility>

#include "BdfFont.h"
#include "Messages.h"
#include "PropertiesFiles.h"

CharCodes CodesOption(const Arguments& arguments, const std::optional<CharCodes>& fallback) {
  // The fallback counts only when neither option is given; one option is enough to replace it
  // entirely.
  if (fallback && !arguments.Has("--codes") && !arguments.Has("--first-code")) return *fallback;
  if (!arguments.Has("--codes"))
    return CharCodes::Run(arguments.Number("--first-code", 0, MaxFirstCode, DefaultFirstCode));
  if (arguments.Has("--first-code"))
    throw UsageError("--first-code and --codes cannot be given together");
  try {
    return CharCodes::List(arguments.Text("--codes", ""));
  } catch (const ValueError& error) {
    throw UsageError(error.what());
  }
}

std::optional<CharCodes> GivenCodes(const Arguments& arguments) {
  if (!arguments.Has("--codes") && !arguments.Has("--first-code")) return std::nullopt;
  return CodesOption(arguments);
}

SizeOptions ReadSizeOptions(const Arguments& arguments) {
  const bool force = arguments.Flag("--force");
  SizeOptions sizes;
  // Set before the two reads below, which use it as their upper bound.
  sizes.limit = SizeLimit(force);
  try {
    if (arguments.Has("--max-width"))
      sizes.maxCharWidth = arguments.Number("--max-width", 1, sizes.limit, 0);
    if (arguments.Has("--height"))
      sizes.charHeight = arguments.Number("--height", 1, sizes.limit, 0);
  } catch (const UsageError& error) {
    // Caught only to append the hint, which depends on whether --force was given.
    throw UsageError(error.what() + ForceHint(force));
  }
  return sizes;
}

FontProperties PropertiesOptions(const Arguments& arguments, int charHeight, FontProperties base) {
  if (arguments.Has("--codes") || arguments.Has("--first-code"))
    base.codes = CodesOption(arguments);
  if (arguments.Has("--ascent")) base.ascent = arguments.Number("--ascent", 0, charHeight, 0);
  // The pairs point into base, the by-value copy, so the caller's properties stay untouched.
  for (const auto& [option, name] :
       {std::pair{"--family", &base.family}, std::pair{"--weight", &base.weight}}) {
    if (!arguments.Has(option)) continue;
    const std::string value(Trimmed(arguments.Text(option, "")));
    // Compared after trimming, so a name of spaces alone is empty and refused, as is one that
    // Shown would alter.
    if (value.empty() || Shown(value) != value)
      throw UsageError(std::string(option) + " '" + Shown(value) + "' is not a printable name");
    *name = value;
  }
  if (arguments.Has("--slant")) {
    const std::string value = arguments.Text("--slant", "");
    if (!IsSlant(value)) throw UsageError(SlantProblem("--slant", value));
    base.slant = value;
  }
  return base;
}

std::optional<int> ExportAscent(const Arguments& arguments, const std::string& path,
                                const FontFile::Font& font, const FontProperties& properties) {
  return arguments.Has("--ascent") ? arguments.Number("--ascent", 0, font.charHeight, 0)
                                   : AscentFor(font, path, properties);
}

void SetExportAscentAndNames(const Arguments& arguments, const std::string& path,
                             const FontFile::Font& font, FontProperties& properties) {
  // Must come before the assignments below, while properties still holds the file's own ascent.
  const std::optional<int> ascent = ExportAscent(arguments, path, font, properties);
  const FontProperties names = PropertiesOptions(arguments, font.charHeight, properties);
  properties.ascent = ascent;
  // For "fonts/tiny.v2.fnt" without a family the stem gives "tiny.v2": only the last extension
  // goes.
  properties.family = names.family.value_or(
      path == "-" ? "untitled" : Shown(std::filesystem::path(path).stem().string()));
  properties.weight = names.weight;
  properties.slant = names.slant;
}
