#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The facts of the console fonts' two formats, PSF 1 and PSF 2, that the recogniser
// (OutsideFormats), the tool's reader and its writer share. Numbers in a PSF 2 header are
// 32-bit little-endian; a PSF 1 table's codes 16-bit little-endian.
namespace PsfFormat {

// PSF 1: the magic, a mode byte and the glyphs' rows, then 256 or 512 glyphs of 8 columns.
inline constexpr std::string_view Psf1Magic("\x36\x04", 2);
inline constexpr std::size_t Psf1HeaderSize = 4;
inline constexpr int Psf1Width = 8;
inline constexpr int Psf1Mode512 = 0x01, Psf1ModeHasTable = 0x02, Psf1ModeHasSequences = 0x04;
// A glyph's entry in PSF 1's Unicode table ends with Psf1TableEnd; Psf1SequenceStart
// starts its sequences.
inline constexpr int Psf1TableEnd = 0xFFFF, Psf1SequenceStart = 0xFFFE;

// PSF 2: the magic, then version (0), header size, flags, glyph count, bytes per glyph,
// rows and columns, each 32 bits.
inline constexpr std::string_view Psf2Magic("\x72\xB5\x4A\x86", 4);
inline constexpr std::uint32_t Psf2Version = 0;
inline constexpr std::size_t Psf2HeaderSize = 32;
inline constexpr std::uint32_t Psf2HasTable = 0x01;
// A glyph's entry in PSF 2's Unicode table (UTF-8) ends with the byte Psf2TableEnd;
// Psf2SequenceStart starts its sequences.
inline constexpr unsigned char Psf2TableEnd = 0xFF, Psf2SequenceStart = 0xFE;

}  // namespace PsfFormat
