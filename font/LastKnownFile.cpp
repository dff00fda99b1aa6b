/*
 * Keeps a copy of the open font's table and its stamp, so that a click's writes can be refused
 * once the file no longer matches them. Start fills both; Check compares them before the writes,
 * Wrote then patches the copy, and Finish or, after an error, Failed renews the stamp. If that
 * renewal fails, known_ turns false and every Check throws until Start runs again.
 */
#include "LastKnownFile.h"

#include <algorithm>
#include <cstring>

#include "Exception.h"

using namespace FontFormat;

void LastKnownFile::Start(const TFileStream& stream, const unsigned char* table) {
  std::copy_n(table, TableEnd, table_.begin());
  stamp_ = stream.OpenedStamp();
  known_ = true;
}

void LastKnownFile::Check(const TFileStream& stream, const FileStamp& stamp, int index,
                          const unsigned char* entry) const {
  const std::string& path = stream.FileName();
  if (!known_) {
    throw EWriteError(
        "Cannot write file " + path,
        "what it holds after an earlier write could not be read again; nothing was written");
  }
  const unsigned char* known = table_.data() + OffsetFieldPosition(index);
  std::string what;
  // The entry goes first because its message can name the values that differ; the change time, the
  // vaguest sign, comes last.
  if (!std::equal(entry, entry + 4, known)) {
    what = "character " + std::to_string(index) + " has offset " + std::to_string(Word(entry)) +
           " and width " + std::to_string(Word(entry + 2)) + " in it, not " +
           std::to_string(Word(known)) + " and " + std::to_string(Word(known + 2));
  } else if (stamp.size != stamp_.size) {
    what =
        "it is " + std::to_string(stamp.size) + " bytes long, not " + std::to_string(stamp_.size);
  } else if (stamp != stamp_) {
    what =
        "it was written or touched since the editor opened it or last wrote it (its change time "
        "moved)";
  } else {
    return;
  }
  throw EWriteError(path + " was changed by another program since it was opened",
                    what + "; nothing was written");
}

void LastKnownFile::Wrote(std::int64_t position, const unsigned char* bytes, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) {
    const std::int64_t at = position + static_cast<std::int64_t>(k);
    // Only table bytes are kept: 4 bytes written at 966 update 966 and 967 and drop the two at 968
    // and 969.
    if (at >= 0 && at < TableEnd) table_[static_cast<std::size_t>(at)] = bytes[k];
  }
}

void LastKnownFile::Finish(const TFileStream& stream) {
  try {
    stamp_ = stream.Stamp();
  } catch (const Exception&) {
    known_ = false;
  }
}

void LastKnownFile::Failed(const TFileStream& stream, bool putBack) {
  try {
    if (!putBack) stream.ReadAt(0, table_.data(), table_.size());
    stamp_ = stream.Stamp();
  } catch (const Exception&) {
    known_ = false;
  }
}
