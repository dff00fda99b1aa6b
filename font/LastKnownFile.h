#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "FontFormat.h"
#include "TFileStream.h"

// The open font file as the editor's own reads and writes left it: its header and table
// bytes, and its stamp (length and change time) after the open or the editor's last
// write. Another program that writes the file meanwhile (cp over it keeps the same file,
// which the lock does not hold off) changes the change time, and usually the length or
// the table as well; a flip must then not write the width and the row it took from the
// file before.
class LastKnownFile {
 public:
  // Starts from the file stream holds, whose header and table are table (TableEnd bytes,
  // those past the end of the file zero), as the open found it.
  void Start(const TFileStream& stream, const unsigned char* table);

  // Throws EWriteError unless the file is as this knows it: stamp (the file's now) as
  // the last write left it, and entry (the file's 4 bytes at the table entry of
  // character index now, those past the end zero) as known. The message says
  // "<path> was changed by another program since it was opened", the reason what
  // differs. Also throws when it no longer knows the file (see Wrote and Failed).
  void Check(const TFileStream& stream, const FileStamp& stamp, int index,
             const unsigned char* entry) const;

  // After a click's writes: bytes[0 .. count - 1] at position now hold in the file.
  // Call Finish once the click's writes are all told.
  void Wrote(std::int64_t position, const unsigned char* bytes, std::size_t count);

  // After the editor's last write of a click: takes the file's stamp. Should that fail,
  // the next Check refuses.
  void Finish(const TFileStream& stream);

  // After a click that failed once Check let it go on: takes the file's stamp again,
  // and unless putBack (the file holds again what it held before the click), reads the
  // table again too. Should that fail, the next Check refuses.
  void Failed(const TFileStream& stream, bool putBack);

 private:
  std::array<unsigned char, FontFormat::TableEnd> table_{};
  FileStamp stamp_;
  bool known_ = false;
};
