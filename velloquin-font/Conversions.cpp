#include "Conversions.h"

#include "CharCodes.h"
#include "CommandOptions.h"
#include "Exception.h"
#include "Files.h"
#include "FontFiles.h"
#include "FontProperties.h"
#include "PropertiesFiles.h"
#include "Messages.h"

int RunImport(const Arguments& arguments, const OutsideFormat& format, const ImportOptions& options) {
  const std::string& input = arguments.Positional()[0];
  const std::string& path = arguments.Positional()[1];
  RefuseExistingFont(path);
  ImportedFont imported;
  try {
    imported = format.read(ReadInput(input, format.maxInput, Excess::Refused), options);
  } catch (const ImportError& error) {
    if (error.line > 0) throw Exception(InputLine(input, error.line) + ": " + error.problem);
    throw Exception(InputName(input) + error.problem, error.reason);
  }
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
  properties.codes = codes;
  const FontFile::Font font = ReadFont(path, {.force = arguments.Flag("--force")});
  ExportOptions options;
  if (own) own(arguments, path, font, properties, options);
  ExportedFont written;
  try {
    written = format.write(font, properties, options);
  } catch (const Exception& error) {
    throw Exception(Shown(path) + ": " + error.what());
  }
  Output output(arguments.Positional()[1], Existing::Replaced);
  output.Write(written.bytes);
  output.Commit();
  if (!arguments.Flag("--quiet")) {
    WarnUncoded(font, codes);
    for (const std::string& warning : written.warnings) Warn(warning);
  }
  return 0;
}
