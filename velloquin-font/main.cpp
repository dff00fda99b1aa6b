// velloquin-font: creates, shows and converts the editor's font files from the command
// line.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "Program.h"

int main(int argc, char** argv) {
  // A standard descriptor that the caller closed would be taken by the first file the
  // program opens, and its messages (or its output) would land in that file. /dev/null
  // holds its place, opened for reading only: an output to a closed standard output
  // then fails to be written, as it would have, rather than vanish as a success.
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0) continue;
    const int opened = ::open("/dev/null", O_RDONLY);
    if (opened != fd) std::_Exit(1);  // nowhere to say why
  }
  return RunProgram(argc, argv);
}
