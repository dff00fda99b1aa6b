#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Exception.h"

// The error the start-up gives for the file at path when its first bytes (lead: up to
// OutsideFormats::LeadBytes of them, or the whole file) are those of another format that
// no usual font could start with (FontFile::OtherFormat): it says what the file is and
// which command of the tool converts it ("s.bdf is a BDF font, not a font of this
// editor: `velloquin-font from-bdf s.bdf FONT` converts it"). None when lead names no
// other format.
std::optional<Exception> OtherFormatRefusal(const std::string& path, std::string_view lead);

// The error the start-up gives when the font at path was opened but cannot be shown,
// because a raster it asks for cannot be made (error, whose message becomes the
// reason): "<path> cannot be shown: it asks for <asked>".
EOutOfResources StartUpRefusal(const std::string& path, const std::string& asked,
                               const EOutOfResources& error);

// name as one word of a command line to copy into a shell: as it is when it holds
// nothing a shell would take apart or expand, else in single quotes; a name that starts
// with '-' gets "./" before it, so that no command takes it for an option.
std::string ShellWord(const std::string& name);
