/*
 * Both directions are driven by an OutsideFormat, whose read or write function does the conversion
 * in memory, between a fixed sequence of checks, reading and writing. The output is opened only
 * after the conversion has succeeded, so a refused input or font leaves no partial result. That
 * order also matters to Files.cpp, whose reads throw std::logic_error while an Output exists.
 */
#include "Conversions.h"

#include "CharCodes.h"
#include "CommandOptions.h"
#include "Exception.h"
#include "Files.h"
#include "FontFiles.h"
#include "FontProperties.h"
#include "Messages.h"
#include "PropertiesFiles.h"

int RunImport(const Arguments& arguments, const OutsideFormat& format,
              const ImportOptions& options) {
  const std::string& input = arguments.Positional()[0];
  const std::string& path = arguments.Positional()[1];
  // Checked first, so an existing font is reported before the input is read.
  RefuseExistingFont(path);
  ImportedFont imported;
  try {
    imported = format.read(ReadInput(input, format.maxInput, Excess::Refused), options);
  } catch (const ImportError& error) {
    // A positive line number gives "IN:LINE: problem"; otherwise the problem directly follows the
    // input's name, so it must bring its own separator.
    if (error.line > 0) throw Exception(InputLine(input, error.line) + ": " + error.problem);
    throw Exception(InputName(input) + error.problem, error.reason);
  }
  // Printed before the font is written, so they appear even when writing then fails.
  if (!arguments.Flag("--quiet")) {
    for (const ImportWarning& warning : imported.warnings)
      Warn(warning.line > 0 ? InputLine(input, warning.line) + ": " + warning.text : warning.text);
  }
  WriteNewFontWithProperties(path, imported.font, imported.properties);
  return 0;
}

ImportOptions ReadImportOptions(const Arguments& arguments,
                                void (*own)(const Arguments&, ImportOptions&)) {
  ImportOptions options;
  options.codes = GivenCodes(arguments);
  // Runs after codes, which it may change, but before the fields below, which would overwrite
  // anything it set there.
  if (own) own(arguments, options);
  options.sizes = ReadSizeOptions(arguments);
  options.crop = arguments.Flag("--crop");
  options.shift = arguments.Flag("--shift");
  options.force = arguments.Flag("--force");
  return options;
}

int RunExport(const Arguments& arguments, const OutsideFormat& format,
              void (*own)(const Arguments& arguments, const std::string& path,
                          const FontFile::Font& font, FontProperties& properties,
                          ExportOptions& options)) {
  const std::string& path = arguments.Positional()[0];
  FontProperties properties = ReadProperties(path);
  const CharCodes codes = CodesOption(arguments, properties.codes);
  // Stored for own and the writer; the separate copy serves WarnUncoded at the end.
  properties.codes = codes;
  const FontFile::Font font = ReadFont(path, {.force = arguments.Flag("--force")});
  const std::string& out = arguments.Positional()[1];
  ExportOptions options;
  // "out/big.bdf" splits into "out/" and "big.bdf"; the slash stays so that companion names can be
  // appended directly. Without a slash the directory is empty.
  const std::size_t slash = out.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : out.substr(0, slash + 1);
  options.outputName = out.substr(directory.size());
  options.source = path;
  if (own) own(arguments, path, font, properties, options);
  ExportedFont written;
  try {
    written = format.write(font, properties, options);
  } catch (const Exception& error) {
    throw Exception(Shown(path) + ": " + error.what());
  }
  if (written.companions.empty()) {
    WriteOutput(out, written.bytes, Existing::Replaced);
  } else {
    // A name that does not exist yet passes; "-", a device or a FIFO does not.
    if (!RegularFileOf(out)) {
      const std::string name = out == "-" ? std::string("the standard output") : Shown(out);
      throw Exception("Cannot write " + name + ": " + format.name +
                      " puts files beside it, so it must name a file");
    }
    // The companions first: alone they are harmless, while the output without them
    // names files that are not there.
    std::vector<OutputFile> files;
    for (const CompanionFile& companion : written.companions)
      files.push_back({directory + companion.name, companion.bytes, Existing::Replaced});
    // OUT goes last; when the group fails, it is undone from last to first, so OUT is taken back
    // before its companions.
    files.push_back({out, written.bytes, Existing::Replaced});
    WriteOutputs(files);
  }
  // Reached only once the output is in place, so a failed export prints none of these.
  if (!arguments.Flag("--quiet")) {
    if (!format.holds.everyCharacter) WarnUncoded(font, codes);
    for (const std::string& warning : written.warnings) Warn(warning);
  }
  return 0;
}
