#pragma once

#include "Arguments.h"
#include "FormatTable.h"

// The body every from-X command runs, so that each is one entry: the command checks
// its operands ("IN FILE"), reads the options it has into an ImportOptions (helped by
// ReadImportOptions) and hands them here.
//
// Refuses FILE (and FILE.props) when they exist, reads IN (at most format.maxInput
// bytes), reads it through format's reader, prints its warnings (unless --quiet) each
// as "IN:LINE: warning" when about a line, and writes FILE with the properties the
// input gives. An input the reader refuses is named as ImportError says; nothing is
// written on any failure. Returns the exit status, 0.
int RunImport(const Arguments& arguments, const OutsideFormat& format,
              const ImportOptions& options);

// The options that arguments' --first-code C or --codes LIST, then own (the command's
// own options, when given), then --max-width W, --height H (their limit set by
// --force), --crop, --shift and --force set, read in that order; those a command does
// not have keep their defaults. Throws UsageError as CommandOptions.h says.
ImportOptions ReadImportOptions(const Arguments& arguments,
                                void (*own)(const Arguments&, ImportOptions&) = nullptr);

// The body every to-X command runs, so that each is one entry: the command checks its
// operands ("FILE OUT") and hands its own options here as own.
//
// Reads FILE.props and FILE (--force reading one that does not look like a font), sets
// the properties' codes to --first-code C or --codes LIST (FILE.props's by default),
// lets own (when given) check the font and set the properties and options it has
// (options.outputName is OUT's file name), writes the font through format's writer and
// replaces OUT with it whole, or, when the writer gives companion files, replaces them
// (in OUT's directory) and OUT as one group, all or none, refusing an OUT that is not a
// file; then, unless --quiet, warns of the characters left out for want of a code and
// of what the writer says. A font the writer refuses is named as "FILE: problem", and
// nothing is written. Returns the exit status, 0.
int RunExport(const Arguments& arguments, const OutsideFormat& format,
              void (*own)(const Arguments& arguments, const std::string& path,
                          const FontFile::Font& font, FontProperties& properties,
                          ExportOptions& options) = nullptr);
