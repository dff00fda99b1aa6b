// The editor's main module: the application, its one window, the event loop.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "TApplication.h"
#include "Unit1.h"

namespace {

// Gives every closed standard descriptor (0, 1, 2) /dev/null. Left closed, the next file
// opened would take its number, and the messages meant for standard error would go into
// that file: the font, or the connection to the display. False when that cannot be done.
bool OpenClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // open() takes the lowest free number, which is fd: the ones below are open now.
    const int opened = ::open("/dev/null", O_RDWR);
    if (opened != fd) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (!OpenClosedStandardDescriptors()) return 1;  // nowhere to say so
  TApplication application(argc, argv);
  TForm1 form;
  Form1 = &form;
  form.show();
  const int status = application.Run();
  Form1 = nullptr;
  return status;
}
