/*
 * Keeps a copy of the file's length and leading bytes and compares it with the file before a
 * write. Start fills the copy and Check compares it. After the write, Wrote applies the new bytes
 * to the copy, or Failed rereads the file unless it was put back.
 */
#include "LastKnownFile.h"

#include <algorithm>
#include <cstring>

#include "Exception.h"
#include "FontFile.h"
#include "FontFormat.h"

using namespace FontFormat;

namespace {

// How many of a file of size bytes the record holds.
std::size_t Kept(std::int64_t size) {
  // Clamping comes before the cast, so a negative size gives 0, not a huge count.
  return static_cast<std::size_t>(std::clamp<std::int64_t>(size, 0, FontFile::Reach));
}

}  // namespace

void LastKnownFile::Read(const TFileStream& stream) {
  // Cleared first, so a throw below leaves the record unknown rather than half replaced.
  known_ = false;
  const std::int64_t size = stream.Size();
  bytes_.resize(Kept(size));
  stream.ReadAt(0, bytes_.data(), bytes_.size());
  size_ = size;
  known_ = true;
}

void LastKnownFile::Start(const TFileStream& stream, unsigned char* table) {
  Read(stream);
  std::fill_n(table, TableEnd, 0);
  std::copy_n(bytes_.begin(), std::min<std::size_t>(bytes_.size(), TableEnd), table);
  // A vector that keeps its capacity: Check allocates nothing once a click has run.
  now_.reserve(FontFile::Reach);
}

void LastKnownFile::Check(const TFileStream& stream, std::int64_t size, int index) const {
  const std::string& path = stream.FileName();
  if (!known_) {
    throw EWriteError(
        "Cannot write file " + path,
        "what it holds after an earlier write could not be read again; nothing was written");
  }
  std::string what;
  if (size != size_) {
    what = "it is " + std::to_string(size) + " bytes long, not " + std::to_string(size_);
  } else {
    // Sized like bytes_, because the comparisons below take no end for now_.
    now_.resize(bytes_.size());
    stream.ReadAt(0, now_.data(), now_.size());
    if (std::equal(bytes_.begin(), bytes_.end(), now_.begin())) return;
    const auto known = std::mismatch(bytes_.begin(), bytes_.end(), now_.begin()).first;
    const std::size_t entry = static_cast<std::size_t>(OffsetFieldPosition(index));
    const std::size_t at = static_cast<std::size_t>(known - bytes_.begin());
    // The table entry, when it lies in the file: bytes past the end read as zero.
    unsigned char was[4] = {}, is[4] = {};
    for (std::size_t k = 0; k < 4 && entry + k < bytes_.size(); ++k) {
      was[k] = bytes_[entry + k];
      is[k] = now_[entry + k];
    }
    // The entry is named even when an earlier byte differs too.
    if (!std::equal(was, was + 4, is)) {
      what = "character " + std::to_string(index) + " has offset " + std::to_string(Word(is)) +
             " and width " + std::to_string(Word(is + 2)) + " in it, not " +
             std::to_string(Word(was)) + " and " + std::to_string(Word(was + 2));
    } else {
      what = "it holds other bytes than the editor read and wrote (the first at byte " +
             std::to_string(at) + ")";
    }
  }
  throw EWriteError(path + " was changed by another program since it was opened",
                    what + "; nothing was written");
}

void LastKnownFile::Wrote(std::int64_t position, const unsigned char* bytes, std::size_t count) {
  // With size_ 100, 2 bytes at 40 leave it at 100; 2 bytes at 120 make it 122.
  size_ = std::max(size_, position + static_cast<std::int64_t>(count));
  bytes_.resize(Kept(size_), 0);
  for (std::size_t k = 0; k < count; ++k) {
    const std::int64_t at = position + static_cast<std::int64_t>(k);
    // Bytes past Reach count towards size_ but are not kept.
    if (at >= 0 && at < static_cast<std::int64_t>(bytes_.size()))
      bytes_[static_cast<std::size_t>(at)] = bytes[k];
  }
}

void LastKnownFile::Failed(const TFileStream& stream, bool putBack) {
  if (putBack) return;
  // A failed reread does not throw from here; known_ stays false until a later Read succeeds.
  try {
    Read(stream);
  } catch (const Exception&) {
    known_ = false;
  }
}
