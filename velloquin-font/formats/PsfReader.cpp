/*
 * Turns the bytes of a console font into a PsfFont, and reports a fault by throwing PsfError.
 * Control runs from ParsePsf, which inflates gzip data first, to the parser for the magic number
 * found. That parser checks its header, has TakeGlyphs copy the bitmaps and only then reads the
 * Unicode table that follows them. The order matters: the table readers loop over the glyphCount
 * that TakeGlyphs sets, and the table's offset comes from the size of the bitmaps it kept. Offsets
 * are compared with the size of the bytes before glyphs or table entries are read.
 */
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "Messages.h"
#include "OutsideFormats.h"
#include "Psf.h"
#include "PsfFormat.h"

namespace {

using namespace PsfFormat;

// Whole mebibytes, rounded down: MaxPsfSize, 4 << 20 bytes, gives "4 MiB".
std::string Mib(std::size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

// The bytes of gzip data: every member inflated in turn, at most MaxPsfSize of them.
std::string Gunzip(std::string_view bytes) {
  std::string out;
  z_stream stream{};
  // Adding 16 to the window bits makes zlib expect a gzip header and trailer, not a zlib stream.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) throw PsfError{"cannot start zlib"};
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  char chunk[16384];
  int result = Z_OK;
  for (;;) {
    // The whole chunk is offered again each round, so what inflate leaves of it tells how much
    // this round made, and inflate never stalls for want of output space.
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = sizeof chunk;
    result = inflate(&stream, Z_NO_FLUSH);
    const std::size_t made = sizeof chunk - stream.avail_out;
    // Tested before the append, so out never grows past the limit, however far a small input would
    // expand.
    if (out.size() + made > MaxPsfSize) {
      inflateEnd(&stream);
      throw PsfError{"its gzip data inflates to more than " + Mib(MaxPsfSize) +
                     ", which no console font has"};
    }
    out.append(chunk, made);
    if (result == Z_STREAM_END) {
      if (stream.avail_in == 0) break;
      // Another member follows, as "cat a.gz b.gz" makes.
      const std::string_view rest(reinterpret_cast<const char*>(stream.next_in), stream.avail_in);
      if (OutsideFormats::Recognise(rest) != OutsideFormats::Kind::Gzip) {
        inflateEnd(&stream);
        throw PsfError{"it has " + Count(stream.avail_in, "byte that is", "bytes that are") +
                       " not gzip data after its gzip data"};
      }
      // The reset readies zlib for a new header but leaves next_in and avail_in alone, so
      // inflating goes on at the next member and its bytes are appended to out.
      inflateReset(&stream);
      continue;
    }
    if (result == Z_OK) continue;
    // With output space free, no progress and no input left mean that the data stopped before the
    // member's end.
    if (result == Z_BUF_ERROR && stream.avail_in == 0) {
      inflateEnd(&stream);
      throw PsfError{"its gzip data is cut short"};
    }
    // zlib does not set a message for every failure; without one the result's number stands in.
    const std::string reason = stream.msg ? stream.msg : "error " + std::to_string(result);
    inflateEnd(&stream);
    throw PsfError{"its gzip data is broken (" + reason + ")"};
  }
  inflateEnd(&stream);
  return out;
}

// The little-endian 32-bit number at byte at: 00 02 00 00 gives 512. Each byte goes through
// unsigned char, as a negative char would otherwise set the higher bits. It checks no bounds, so
// the caller must know that four bytes are there.
std::uint32_t U32(std::string_view bytes, std::size_t at) {
  const auto byte = [&](std::size_t k) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + k]));
  };
  return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

// Checks that the glyphs fit bytes and keeps them in psf.
void TakeGlyphs(std::string_view bytes, std::uint64_t start, std::uint64_t count,
                std::uint64_t glyphBytes, PsfFont& psf) {
  const std::uint64_t end = start + count * glyphBytes;  // no overflow: each is below 2^32
  if (end > bytes.size()) {
    throw PsfError{"it ends after " + Count(static_cast<long long>(bytes.size()), "byte") +
                   ", before its " + Count(static_cast<long long>(count), "glyph") + " of " +
                   Count(static_cast<long long>(glyphBytes), "byte") + " end (at byte " +
                   std::to_string(end) + ")"};
  }
  // The cast holds because callers pass a glyphBytes of at least 1: the count is then no larger
  // than the file.
  psf.glyphCount = static_cast<int>(count);
  psf.bitmaps = std::string(bytes.substr(start, end - start));
}

// The codes a table has given a glyph already: a code names the first glyph given it,
// so a table of millions of entries keeps at most one a code.
class Taken {
 public:
  // Keeps (code, glyph) unless the code was seen before. If glyph 3 and later glyph 7 both list
  // 0x41, only (0x41, 3) stays. code must not be negative, as it is the index into seen_.
  void Add(PsfFont& psf, int code, int glyph) {
    // At most 0x110000 bits; as many as the largest code needs, usually a few thousand.
    if (static_cast<std::size_t>(code) >= seen_.size())
      seen_.resize(static_cast<std::size_t>(code) + 1);
    if (seen_[code]) return;
    seen_[code] = true;
    psf.codes.emplace_back(code, glyph);
  }

 private:
  std::vector<bool> seen_;
};

[[noreturn]] void TableEnds(int glyph) {
  throw PsfError{"its Unicode table ends inside the entry of glyph " + std::to_string(glyph)};
}

// PSF 1's table: per glyph, 16-bit little-endian codes ending in 0xFFFF; 0xFFFE starts
// the sequences.
void ReadTable1(std::string_view bytes, std::size_t at, PsfFont& psf) {
  Taken taken;
  for (int glyph = 0; glyph < psf.glyphCount; ++glyph) {
    // Starts afresh for each glyph: once a sequence begins, the rest of that entry is read and
    // checked but not kept.
    bool sequences = false;
    for (;;) {
      if (at + 2 > bytes.size()) TableEnds(glyph);
      const int code =
          static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
      at += 2;
      if (code == Psf1TableEnd) break;
      if (code >= 0xD800 && code <= 0xDFFF) {
        // A surrogate is no character, and would be no UTF-8 in a PSF 2 written of it.
        throw PsfError{"the Unicode entry of glyph " + std::to_string(glyph) + " holds U+" +
                       Hex(static_cast<unsigned>(code), 4) +
                       ", a surrogate, which is no character (at byte " + std::to_string(at - 2) +
                       ")"};
      }
      if (code == Psf1SequenceStart) {
        sequences = true;
      } else if (!sequences) {
        taken.Add(psf, code, glyph);
      }
    }
  }
}

// PSF 2's table: per glyph, UTF-8 codes ending in the byte 0xFF; 0xFE starts the sequences.
void ReadTable2(std::string_view bytes, std::size_t at, PsfFont& psf) {
  Taken taken;
  for (int glyph = 0; glyph < psf.glyphCount; ++glyph) {
    bool sequences = false;
    for (;;) {
      if (at >= bytes.size()) TableEnds(glyph);
      const unsigned char lead = static_cast<unsigned char>(bytes[at]);
      // The bytes 0xFF and 0xFE never occur in UTF-8, so they can be tested before decoding
      // without hiding a character.
      if (lead == Psf2TableEnd) {
        ++at;
        break;
      }
      if (lead == Psf2SequenceStart) {
        sequences = true;
        ++at;
        continue;
      }
      // The lead byte gives the character's length; 0 marks one that cannot start a character: a
      // continuation byte (0x80 to 0xBF), 0xC0 and 0xC1, which only overlong forms use, and 0xF5
      // up, which would pass U+10FFFF.
      const int length = lead < 0x80   ? 1
                         : lead < 0xC2 ? 0
                         : lead < 0xE0 ? 2
                         : lead < 0xF0 ? 3
                         : lead < 0xF5 ? 4
                                       : 0;
      // The mask keeps the lead's payload: 5, 4 or 3 bits for lengths 2, 3 and 4. E2 94 80 starts
      // as 2, becomes 0x94 with the second byte and 0x2500 with the third.
      int code = length == 1 ? lead : lead & (0x7F >> length);
      bool valid = length > 0;
      for (int k = 1; valid && k < length; ++k) {
        if (at + k >= bytes.size()) TableEnds(glyph);
        const unsigned char next = static_cast<unsigned char>(bytes[at + k]);
        // A marker in the middle of a character fails this test too, so it is reported as bad
        // UTF-8 and does not end the entry.
        valid = (next & 0xC0) == 0x80;
        code = code << 6 | (next & 0x3F);
      }
      // Overlong forms, surrogates and codes past U+10FFFF are not UTF-8.
      const int least[] = {0, 0, 0x80, 0x800, 0x10000};
      // least is indexed by length, its entry 0 being there for invalid leads. E0 80 80 decodes to
      // 0, below the 0x800 that three bytes must reach, and is refused.
      if (!valid || code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        throw PsfError{"the Unicode entry of glyph " + std::to_string(glyph) +
                       " is not UTF-8 (at byte " + std::to_string(at) + ")"};
      }
      // at moves on only after the checks, so the message above names the character's first byte.
      at += length;
      if (!sequences) taken.Add(psf, code, glyph);
    }
  }
}

PsfFont ParsePsf1(std::string_view bytes) {
  PsfFont psf;
  psf.version = 1;
  if (bytes.size() < Psf1HeaderSize) throw PsfError{"its PSF 1 header is cut short"};
  const int mode = static_cast<unsigned char>(bytes[2]);
  psf.width = Psf1Width;
  psf.height = static_cast<unsigned char>(bytes[3]);
  if (psf.height == 0) throw PsfError{"its glyphs have 0 rows"};
  // A row of 8 columns is one byte, so the height is also the bytes a glyph takes.
  TakeGlyphs(bytes, Psf1HeaderSize, mode & Psf1Mode512 ? 512 : 256, psf.height, psf);
  // Either flag means that a table follows the glyphs.
  psf.hasTable = (mode & (Psf1ModeHasTable | Psf1ModeHasSequences)) != 0;
  if (psf.hasTable) ReadTable1(bytes, Psf1HeaderSize + psf.bitmaps.size(), psf);
  return psf;
}

PsfFont ParsePsf2(std::string_view bytes) {
  PsfFont psf;
  if (bytes.size() < Psf2HeaderSize) throw PsfError{"its PSF 2 header is cut short"};
  const std::uint32_t version = U32(bytes, 4), headerSize = U32(bytes, 8), flags = U32(bytes, 12),
                      count = U32(bytes, 16), glyphBytes = U32(bytes, 20), height = U32(bytes, 24),
                      width = U32(bytes, 28);
  if (version != Psf2Version)
    throw PsfError{"it is PSF 2 of version " + std::to_string(version) + ", not 0"};
  // A header may be longer than the fields read here; the glyphs start at headerSize, wherever
  // that is.
  if (headerSize < Psf2HeaderSize || headerSize > bytes.size()) {
    throw PsfError{"its header size " + std::to_string(headerSize) + " is outside " +
                   std::to_string(Psf2HeaderSize) + ".." + std::to_string(bytes.size()) +
                   " (the file's size)"};
  }
  if (count == 0) throw PsfError{"it has no glyphs"};
  if (width == 0 || height == 0) {
    throw PsfError{"its glyphs have " + Count(width, "column") + " and " + Count(height, "row")};
  }
  // Rows are padded to whole bytes: 9 x 16 pixels take 2 * 16 = 32 bytes. In 64 bits the product
  // cannot overflow, whatever the header says.
  const std::uint64_t expected = (std::uint64_t{width} + 7) / 8 * height;
  if (glyphBytes != expected) {
    throw PsfError{"its glyphs of " + std::to_string(width) + " x " + std::to_string(height) +
                   " pixels take " + Count(static_cast<long long>(expected), "byte") +
                   " each, not " + std::to_string(glyphBytes) + " as its header says"};
  }
  // The glyphs fit the file (checked next), which has at most MaxPsfSize bytes: width,
  // height and the count fit an int.
  TakeGlyphs(bytes, headerSize, count, glyphBytes, psf);
  psf.width = static_cast<int>(width);
  psf.height = static_cast<int>(height);
  psf.hasTable = (flags & Psf2HasTable) != 0;
  if (psf.hasTable) ReadTable2(bytes, headerSize + psf.bitmaps.size(), psf);
  return psf;
}

}  // namespace

PsfFont ParsePsf(std::string_view bytes) {
  using OutsideFormats::Kind;
  std::string inflated;
  // bytes becomes a view of inflated, which lives until the return; the PsfFont holds its own copy
  // of the bitmaps. Only one layer is inflated, so gzip data within gzip data is refused below as
  // no console font.
  if (OutsideFormats::Recognise(bytes) == Kind::Gzip) {
    inflated = Gunzip(bytes);
    bytes = inflated;
  }
  if (bytes.size() > MaxPsfSize)
    throw PsfError{"it is larger than " + Mib(MaxPsfSize) + ", which no console font is"};
  PsfFont psf;
  const Kind kind = OutsideFormats::Recognise(bytes);
  if (kind == Kind::Psf2) {
    psf = ParsePsf2(bytes);
  } else if (kind == Kind::Psf1) {
    psf = ParsePsf1(bytes);
  } else {
    throw PsfError{
        "it is not a console font: it starts with neither PSF 1's nor PSF 2's magic number"};
  }
  return psf;
}
