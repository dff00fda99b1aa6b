/*
 * Decodes console font bytes into glyph pictures and code lists, and parses a textual
 * glyph-to-code listing into a map. The font reader settles the header fields first, then visits
 * the glyphs once: bitmaps are found by index, but the Unicode table is read in sequence through
 * `at`, so each glyph must consume its entry up to the terminator before the next one starts.
 */
#include "PsfRead.h"

#include <sstream>

PsfRead ReadPsfBytes(const std::string& bytes) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes.at(i)); };
  const auto u32 = [&](std::size_t i) {
    return byte(i) | byte(i + 1) << 8 | byte(i + 2) << 16 |
           static_cast<unsigned>(byte(i + 3)) << 24;
  };
  PsfRead psf;
  std::size_t start = 0, count = 0, size = 0;
  bool table = false;
  if (bytes.size() >= 32 && u32(0) == 0x864AB572u) {
    psf.version = 2;
    start = u32(8), table = u32(12) & 1, count = u32(16), size = u32(20),
    psf.height = static_cast<int>(u32(24)), psf.width = static_cast<int>(u32(28));
  } else if (bytes.size() >= 4 && byte(0) == 0x36 && byte(1) == 0x04) {
    psf.version = 1;
    // With a fixed width of 8, a row is one byte, so the same header byte gives both glyph size
    // and height.
    start = 4, table = byte(2) & 6, count = byte(2) & 1 ? 512 : 256, size = byte(3),
    psf.height = byte(3), psf.width = 8;
  } else {
    return psf;
  }
  // Rows are padded to whole bytes: a width of 9 takes 2.
  const std::size_t rowBytes = (psf.width + 7) / 8;
  std::size_t at = start + count * size;  // the Unicode table
  for (std::size_t g = 0; g < count; ++g) {
    std::vector<std::string> rows;
    for (int r = 0; r < psf.height; ++r) {
      std::string row;
      for (int c = 0; c < psf.width; ++c)
        row += (byte(start + g * size + r * rowBytes + c / 8) >> (7 - c % 8)) & 1 ? '#' : '.';
      rows.push_back(row);
    }
    psf.glyphs.push_back(rows);
    std::vector<int> codes;
    bool sequence = false;  // after the mark of a sequence, codes no longer name the glyph
    while (table) {
      int code = 0;
      if (psf.version == 2) {
        const unsigned char lead = byte(at);
        if (lead == 0xFF) {
          ++at;
          break;
        }
        if (lead == 0xFE) {
          // Stays set until this glyph's terminator, so every later code in the entry is dropped.
          sequence = true, ++at;
          continue;
        }
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The shift strips the length bits: C3 A9 has length 2, 0xC3 & 0x1F = 3, then 3 << 6 |
        // 0x29 = 0xE9.
        code = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) code = code << 6 | (byte(at + k) & 0x3F);
        at += length;
      } else {
        code = byte(at) | byte(at + 1) << 8;
        at += 2;
        if (code == 0xFFFF) break;
        if (code == 0xFFFE) {
          sequence = true;
          continue;
        }
      }
      if (!sequence) codes.push_back(code);
    }
    if (!table) codes.push_back(static_cast<int>(g));
    // emplace keeps an existing entry, so the lowest glyph wins a repeated code.
    for (int code : codes) psf.glyphOf.emplace(code, static_cast<int>(g));
    psf.codes.push_back(codes);
  }
  return psf;
}

std::map<int, std::vector<int>> ParsePsfTableListing(const std::string& text) {
  std::map<int, std::vector<int>> table;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string glyph, code;
    words >> glyph;
    while (words >> code) {
      if (code.rfind("U+", 0) == 0)
        table[std::stoi(glyph, nullptr, 0)].push_back(std::stoi(code.substr(2), nullptr, 16));
    }
  }
  return table;
}
