/*
 * Prints or changes the properties kept beside a font file. The options alone pick the mode:
 * ChangesProperties looks for one that sets a property, and Run carries its answer through the
 * read, the checks and the final step. Both modes read the properties first and then the font,
 * whose height the ascent depends on. A change ends in WriteProperties, a print in text whose
 * comment lines give the defaults.
 */
#include <filesystem>

#include "CharCodes.h"
#include "CommandOptions.h"
#include "Commands.h"
#include "Files.h"
#include "FontFiles.h"
#include "FontProperties.h"
#include "PropertiesFiles.h"

namespace {

// Presence counts, not the value, and --force is left out, so "props FILE --force" still prints.
// The list must match the value options in PropsCommand: one missing here would be accepted and
// then print instead of changing anything.
bool ChangesProperties(const Arguments& arguments) {
  for (const char* option :
       {"--codes", "--first-code", "--ascent", "--family", "--weight", "--slant"})
    if (arguments.Has(option)) return true;
  return false;
}

int Run(const Arguments& arguments) {
  arguments.ExpectPositional(1, 1, "FILE");
  const std::string& path = arguments.Positional()[0];
  const bool change = ChangesProperties(arguments);
  // Tested before the general case so that "-" gets a message of its own. Printing from the
  // standard input stays allowed.
  if (change && path == "-")
    throw UsageError("the standard input has no properties file to change");
  // An empty path means there is nowhere to keep properties. It matters only for a change, so a
  // plain print of such a file goes on.
  if (change && PropertiesPath(path).empty())
    throw UsageError(Shown(path) +
                     " is a descriptor or not a regular file: it has no properties file to change");
  // Held from the read to the replacement, so that no other run's change is lost.
  bool found = false;
  const FontProperties properties = ReadProperties(path, change, &found);
  // Read even when only the properties change: the height goes into PropertiesOptions, and a file
  // that cannot be read as a font throws before anything is written.
  const FontFile::Font font = ReadFont(path, {.force = arguments.Flag("--force")});
  if (change) {
    // The old properties are passed in along with the options, so those without an option carry
    // over. Replacing is allowed only when the read found a file; otherwise one that has turned up
    // since then must not be overwritten.
    WriteProperties(path, PropertiesOptions(arguments, font.charHeight, properties),
                    found ? Existing::Replaced : Existing::Refused);
    return 0;
  }
  // What is not known shows as a comment with the default the commands use for it.
  std::string text = PropertiesLines(properties);
  // The tests here and below ask whether a property is set, not what it holds, so one set to the
  // same value as its default prints as a real line and not as a comment.
  if (!properties.codes)
    text += "# first-code " + std::to_string(DefaultFirstCode) + " (default)\n";
  // A font 14 rows tall without an ascent prints "# ascent 14 (default: CharHeight)".
  if (!properties.ascent)
    text += "# ascent " + std::to_string(font.charHeight) + " (default: CharHeight)\n";
  // The stem drops the directory and the last extension only: "fonts/small.bold.font" gives
  // "small.bold". The standard input has no name to take, hence the fixed word.
  if (!properties.family) {
    text += "# family " +
            (path == "-" ? std::string("untitled")
                         : Shown(std::filesystem::path(path).stem().string())) +
            " (default: the font file's name)\n";
  }
  if (!properties.weight) text += "# weight Medium (default)\n";
  if (!properties.slant) text += "# slant R (default)\n";
  WriteOutput("-", text, Existing::Replaced);
  return 0;
}

}  // namespace

Command PropsCommand() {
  return {"props",
          "props FILE [--first-code C] [--codes LIST] [--ascent N] [--family NAME] "
          "[--weight NAME] [--slant S] [--force]",
          "print or change a font's properties",
          R"(A font file has no room for the code of each character, its baseline or its names;
they are kept beside it in FILE.props (its format: man 5 velloquin), which the
commands that read FILE use as their defaults (options given to them win). Without
options, prints FILE's properties, and as comments the defaults used for those it has
none of. With options, writes them to FILE.props (replacing it as outputs are
replaced; other properties are kept) and changes nothing else: so a font made
elsewhere is described once. FILE.props is held locked from its read to its
replacement: another props run at the same time is refused ("locked by another
process") rather than losing either change.

The properties belong to the file: through a symbolic link they are those of the
file it names, beside that file. A font read as -, /dev/stdin, /dev/fd/N or from
anything but a regular file has none.

)" + std::string(PropertiesHelp) +
              CodesHelp +
              R"(  --force         read FILE even when it does not look like a font
)",
          {"--first-code", "--codes", "--ascent", "--family", "--weight", "--slant"},
          {"--force"},
          Run};
}
