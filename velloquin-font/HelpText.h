#pragma once

#include <string>

#include "Commands.h"

// The texts of --help as the program prints them, made from what a Command holds.

// The usage of a command, "Usage: velloquin-font " and its synopsis, wrapped at 80
// columns between the synopsis's words (never inside a bracketed group), each further
// line indented under the command's first argument; ends with a newline.
std::string UsageLines(const std::string& synopsis);

// text with every number named "@NAME@" put in, each from the constant it stands for:
// the font format's (@CHAR_COUNT@ 241, @LAST_CHAR@ 240, @TABLE_END@ 968,
// @BITMAP_BYTES@ 32, @NEW_FONT_BYTES@ 8680, @FONT_REACH@ 65567), the sizes a font may
// have (@USUAL_LIMIT@ 16, @FORCED_LIMIT@ 65535), the largest picture (@MAX_SIDE@ 32767,
// @MAX_PIXELS@ 16777216, @MAX_SCALE@ 64), the codes (@MAX_FIRST_CODE@ 1113871), and the
// largest inputs ("4 MiB": @PSF_SIZE@, @HEX_SIZE@, @TTF_SIZE@,
// @TTF_MEMORY@). So a help text names a limit by what it is, and says what the program
// does. Throws std::logic_error for a name it does not know.
std::string WithNumbers(const std::string& text);

// The whole text of "COMMAND --help": UsageLines(command.synopsis), a blank line and
// command.help, with the numbers put in.
std::string HelpText(const Command& command);
