#pragma once

#include <string>

#include "FontFile.h"

// The editor's own font file as the tool reads and writes it. The bytes are decoded and
// made by font/FontFile.h, the same code the editor uses; this module adds the tool's
// file rules (Files.h).

struct FontFileReadOptions {
  bool force = false;  // read a file even when it does not look like a font
};

// The font in the file at path ("-": the standard input), read as Files.h reads inputs
// (read-only, under a shared lock; a font the editor holds is read as it stands, with a
// warning that it is locked by another process), up to
// FontFile::Reach bytes. Unless options.force, refuses with Exception a file that does
// not look like a font (FontFile::Oddity); the message names the odd value and that
// --force reads it anyway.
FontFile::Font ReadFont(const std::string& path, const FontFileReadOptions& options);

// ReadFont of a font file that the run then replaces with ReplaceFont: read as Files.h's
// ReadToReplace reads (refused while another process, such as the editor, holds it; a
// file larger than FontFile::Reach is refused, as its rest would be lost).
FontFile::Font ReadFontToReplace(const std::string& path, const FontFileReadOptions& options);

// Replaces the font file at path with font, written whole as WriteNewFont lays it out
// (every character its own bitmap; bytes outside the bitmaps are not kept).
void ReplaceFont(const std::string& path, const FontFile::Font& font);

// Writes font as a new font file to path ("-": the standard output), which must not
// exist yet; the bitmaps are laid out as FontFile::Bytes lays them out.
void WriteNewFont(const std::string& path, const FontFile::Font& font);
