/*
 * Hooks the static TFileStream::BeforeRead for the object's lifetime; each call is logged first,
 * then answered with 0 or the error armed by Fail.
 */
#include "FileReads.h"

#include "TFileStream.h"

FileReads::FileReads() {
  TFileStream::BeforeRead = [this](std::int64_t position, std::size_t count) {
    return Before(position, count);
  };
}

FileReads::~FileReads() { TFileStream::BeforeRead = nullptr; }

void FileReads::Fail(FileRead read, int nth, int error) {
  target_ = read;
  left_ = nth;
  error_ = error;
}

int FileReads::Before(std::int64_t position, std::size_t count) {
  const FileRead read{position, count};
  log_.push_back(read);
  // Only a matching read counts down, and 0 means disarmed, so one Fail gives one failure: with
  // nth 2 the first match leaves 1 and passes, the second reaches 0 and fails.
  if (left_ == 0 || !(read == target_) || --left_ > 0) return 0;
  ++failed_;
  return error_;
}
