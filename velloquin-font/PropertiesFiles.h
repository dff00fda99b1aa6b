#pragma once

#include <optional>
#include <string>

#include "Files.h"
#include "FontFile.h"
#include "FontProperties.h"

// The properties file beside a font file (FontProperties.h holds its text): where it
// is, reading it, and writing it alone or together with its font, by the tool's file
// rules (Files.h).

// The properties file of the font file at fontPath: the file's name with links followed
// (the properties belong to the file, not to a link to it) + ".props". Empty for what
// has none: the standard streams and descriptors, and anything but a regular file
// (Files.h's RegularFileOf).
std::string PropertiesPath(const std::string& fontPath);

// The properties of the font at fontPath, read as Files.h reads inputs, or none known
// when the font has no properties file (or is no regular file). Throws Exception
// "<file>:<line>: problem" when the file does not parse. With toReplace, the file is
// read as one that WriteProperties then replaces (Files.h's ReadToReplace: locked
// until then). found, when given, tells whether there was a properties file.
FontProperties ReadProperties(const std::string& fontPath, bool toReplace = false,
                              bool* found = nullptr);

// Throws Exception when the properties file of a new font at fontPath exists already,
// unless it is left over: there without its font (as a run killed between the two
// renames of WriteNewFontWithProperties leaves it), which the new font's pair replaces.
void RefuseExistingProperties(const std::string& fontPath);

// Throws Exception when a new font at fontPath or its properties file exists already
// (RefuseExistingOutput and RefuseExistingProperties): for the commands that make a
// font, so that they refuse before their work, not only at its end.
void RefuseExistingFont(const std::string& fontPath);

// Writes font as a new font file to fontPath with its properties beside it, both
// refused when they exist (the font named first), except a properties file left over
// without its font, which is replaced with a warning. The properties file is written
// only for a regular file and only when something is known (or one is left over);
// where there is none to write (the standard output, a device), a warning names the
// properties that are not kept. Both land together or neither does (Files.h's
// OutputGroup), the properties first.
void WriteNewFontWithProperties(const std::string& fontPath, const FontFile::Font& font,
                                const FontProperties& properties);

// Writes the properties file of the existing font at fontPath, and only it: replacing
// it, or with Existing::Refused only when there is none (as ReadProperties found it;
// one made since by another run is refused as "locked by another process").
// Throws Exception for a font that has no properties file (see PropertiesPath).
void WriteProperties(const std::string& fontPath, const FontProperties& properties,
                     Existing existing = Existing::Replaced);

// The ascent to use for font: options' value when given, else the properties'; throws
// Exception naming the properties file when its ascent is above the font's CharHeight.
std::optional<int> AscentFor(const FontFile::Font& font, const std::string& fontPath,
                             const FontProperties& properties);
