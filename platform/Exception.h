#pragma once

#include <stdexcept>
#include <string>

// Base of every error the program raises. what() is the message the user sees in the
// error box; Reason() is the operating system's explanation when there is one ("" if
// not), printed beside the message on standard error for people at a terminal.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message, std::string reason = {})
      : std::runtime_error(message), reason_(std::move(reason)) {}

  const std::string& Reason() const noexcept { return reason_; }

 private:
  std::string reason_;
};

// A file could not be opened; the message is always "Cannot open file <path>".
class EFOpenError : public Exception {
  using Exception::Exception;
};

// Reading an open file failed for a reason other than its end.
class EReadError : public Exception {
  using Exception::Exception;
};

// Writing to an open file failed or wrote fewer bytes than asked.
class EWriteError : public Exception {
  using Exception::Exception;
};

// A resource (such as a bitmap of the asked size) cannot be had.
class EOutOfResources : public Exception {
  using Exception::Exception;
};
