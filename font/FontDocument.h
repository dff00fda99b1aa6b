#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "FontFormat.h"
#include "FontSource.h"
#include "TFileStream.h"

// The font being edited: program-wide, one per run. Every value is zero and FontStream
// is absent until LoadFont succeeds.

constexpr int CellCount = FontFormat::CharCount + 1;  // entry 241 copies entry 240

extern std::int32_t MaxCharWidth;
extern std::int32_t CharHeight;
extern std::array<std::int32_t, CellCount> CharOffsets;
extern std::array<std::int32_t, CellCount> CharWidths;  // changed in memory by the slider
extern std::int32_t CurrentChar;                        // 0..240, never 241
extern std::unique_ptr<TFileStream> FontStream;

// Whether a font is open (LoadFont succeeded and the font has not been closed).
inline bool FontLoaded() { return FontStream != nullptr; }

// Opens path (exclusively locked) and reads the header and table. Fields past the end of
// the file read as 0. Throws EFOpenError or EReadError and then leaves the document as
// it was. Does not touch CurrentChar.
void LoadFont(const std::string& path);

// The 16 row words of character index (0..241) as the file holds them now, read in one
// go; words past the end of the file are 0. All zero while no font is open.
FontFormat::CharRows ReadCharRows(int index);

// The open font as a FontSource for drawing: MaxCharWidth, CharHeight and CharWidths as
// they are in memory at each call, the rows read from the file by ReadCharRows.
const FontSource& OpenFont();

// Flips pixel (row, column) of CurrentChar in the file. First makes sure the path still
// names the file that was opened and that no other program has changed that file since
// the open or this program's last write (its length and its first 64 KiB and 32 bytes,
// all that can matter, are what the open read and this program's writes left; its
// times and metadata do not count), else throws EWriteError, writing nothing ("<path>
// was changed by another program since it was opened"); then writes
// CharWidths[CurrentChar] into the character's width field, then reads row word `row`,
// flips the bit of `column` (none for columns above 15) and writes the word back.
// Rows outside 0..15 are not part of the character: nothing is flipped or written.
// All or nothing: when it throws (EReadError or EWriteError), the file holds the bytes
// and the length it had before the call, unless the error says it could not be put back.
// Does nothing while no font is open.
void ToggleCharPixel(int row, int column);

// Closes the file; does nothing when none is open. The values stay as they were.
void CloseFont();

// Closes the file and returns every value to zero, as at program start.
void ResetFontDocument();

// The 16 row words of every cell 0..241 as the file holds them now, all in one read of
// the part of the file from the lowest bitmap offset to the end of the highest bitmap;
// words past the end of the file are 0. All zero while no font is open. Throws
// EReadError, leaving rows as they were.
void ReadAllCharRows(std::array<FontFormat::CharRows, CellCount>& rows);
