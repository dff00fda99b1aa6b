#include "SheetPicture.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "CharSheet.h"
#include "FontDocument.h"
#include "Messages.h"
#include "ViewControls.h"

namespace {

// Detaches the views and resets the font document however the drawing ends.
struct ViewsReset {
  ~ViewsReset() {
    AttachViews({});
    ResetFontDocument();
  }
};

// Opens the font document on a private in-memory copy of bytes. The document opens its
// file for writing, under the editor's exclusive lock; the user's file is only ever
// read, so the editor's drawing reads this copy instead.
void LoadCopy(std::string_view bytes) {
  const int fd = ::memfd_create("velloquin-font", MFD_CLOEXEC);
  if (fd < 0) throw Exception("Cannot make a copy of the font in memory", std::strerror(errno));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : ENOSPC;
      ::close(fd);
      throw Exception("Cannot make a copy of the font in memory", std::strerror(error));
    }
    done += static_cast<std::size_t>(n);
  }
  try {
    LoadFont("/proc/self/fd/" + std::to_string(fd));  // the document holds its own descriptor
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
}

}  // namespace

QImage DrawSheet(std::string_view fontBytes, const std::string& name) {
  TImage sheet;
  ViewsReset reset;
  LoadCopy(fontBytes);
  const long long width = 44LL * MaxCharWidth;
  const long long height = 22LL * CharHeight;
  if (width == 0 || height == 0) {
    throw Exception("The sheet of " + Shown(name) + " has no pixels: MaxCharWidth is " +
                    std::to_string(MaxCharWidth) + " and CharHeight " + std::to_string(CharHeight));
  }
  sheet.SetSize(static_cast<int>(width), static_cast<int>(height));
  AttachViews({nullptr, &sheet, nullptr});
  DrawCharSheet();
  return sheet.Picture().Bitmap().Image();
}
