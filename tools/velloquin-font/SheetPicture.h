#pragma once

#include <QImage>
#include <string>
#include <string_view>

// The character sheet of the font that fontBytes hold (as ReadFontBytes reads them),
// drawn by the editor's own sheet drawing into a raster of 44 x MaxCharWidth by
// 22 x CharHeight pixels. name names the font in messages. Needs a QApplication.
// Throws Exception when the sheet has no pixels or is larger than the editor allows.
QImage DrawSheet(std::string_view fontBytes, const std::string& name);
