#include "Woff2.h"

#include <fcntl.h>
#include <unistd.h>
#include <woff2/encode.h>

#include <cstdint>
#include <cstdio>

#include "Exception.h"

namespace {

// Debian's libwoff2enc prints "Compressed N to M." on the standard error of every
// conversion; the tool's standard error is for its own messages, so the library's goes
// to /dev/null while it runs (the tool has one thread).
class QuietStandardError {
 public:
  QuietStandardError() {
    std::fflush(stderr);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return;
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (saved_ >= 0 && dup2(null, STDERR_FILENO) < 0) {
      close(saved_);
      saved_ = -1;
    }
    close(null);
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

std::string Woff2Of(const std::string& sfnt) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(sfnt.data());
  std::string woff2(woff2::MaxWOFF2CompressedSize(data, sfnt.size()), '\0');
  std::size_t length = woff2.size();
  bool converted = false;
  {
    const QuietStandardError quiet;
    converted = woff2::ConvertTTFToWOFF2(data, sfnt.size(),
                                         reinterpret_cast<std::uint8_t*>(woff2.data()), &length);
  }
  if (!converted) throw Exception("the WOFF2 library cannot compress the font");
  woff2.resize(length);
  return woff2;
}
