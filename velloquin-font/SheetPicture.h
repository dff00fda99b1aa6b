#pragma once

#include <QImage>
#include <string>

#include "FontFile.h"

// The character sheet of font, drawn by the editor's own sheet drawing into a bitmap of
// 44 MaxCharWidth x 22 CharHeight pixels: exactly what the editor shows of the same
// file. name names the font in messages. Needs no application object, no file and no
// /proc. Throws Exception when the sheet has no pixels, EOutOfResources when it is
// larger than the editor allows.
QImage DrawSheet(const FontFile::Font& font, const std::string& name);
