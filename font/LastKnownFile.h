#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "TFileStream.h"

// The open font file as the editor's own reads and writes left it: its length and its
// first FontFile::Reach bytes (all a flip or a view can read), the record the editor
// checks the file against before it writes. Another program that writes the file
// meanwhile (cp over it keeps the same file, which the lock does not hold off) changes
// those bytes or the length; a flip must then not write the width and the row it took
// from the file before. The file's times and metadata are not looked at: they change
// without a byte changing, and on some file systems stay the same although bytes did.
// Drawing never reads the record; the views read the file itself.
class LastKnownFile {
 public:
  // Starts from what stream's file holds now, read in one go, and copies its first
  // FontFormat::TableEnd bytes (the header and table; those past the end of the file
  // zero) into table, so that the table the editor takes is the one it checks against.
  // Throws EReadError.
  void Start(const TFileStream& stream, unsigned char* table);

  // Throws EWriteError unless the file is as this knows it: size (the file's length
  // now) and its first bytes as the open found them and the editor's writes left them.
  // index is the character a flip is for: when its offset or width in the file differs,
  // the reason names them. The message says "<path> was changed by another program
  // since it was opened", the reason what differs. Also throws when it no longer knows
  // the file (see Failed). Reads the file (up to FontFile::Reach bytes); throws
  // EReadError when that fails.
  void Check(const TFileStream& stream, std::int64_t size, int index) const;

  // The file's first min(length, FontFile::Reach) bytes as this knows them: after a
  // Check that let a flip go on, what the file held at that check. Valid until the next
  // call of Wrote, Failed or Start.
  std::string_view Bytes() const {
    return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()};
  }

  // After a click's writes: bytes[0 .. count - 1] at position now hold in the file, which
  // is at least position + count bytes long, any bytes between its old end and position
  // zero.
  void Wrote(std::int64_t position, const unsigned char* bytes, std::size_t count);

  // After a click that failed once Check let it go on: unless putBack (the file holds
  // again what it held before the click), reads the file again. Should that fail, the
  // next Check refuses.
  void Failed(const TFileStream& stream, bool putBack);

 private:
  void Read(const TFileStream& stream);

  std::vector<unsigned char> bytes_;  // the file's first min(size_, Reach) bytes
  std::int64_t size_ = 0;
  bool known_ = false;
  mutable std::vector<unsigned char> now_;  // what Check reads, kept between clicks
};
