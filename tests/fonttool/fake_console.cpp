// A stand-in for a Linux framebuffer console, preloaded (LD_PRELOAD) into kbd's setfont:
// /dev/null, opened as the console (setfont -C /dev/null), answers the console's ioctls
// as the kernel's vt layer and fbcon answer them, and what setfont gives it is written
// to the file that VQ_FAKE_CONSOLE_LOG names, one line each:
//
//   set W H COUNT ok|EINVAL     a KD_FONT_OP_SET, then for an accepted font each glyph
//   glyph G ROW ROW ...         as rows of '#' and '.' (only the font's W x H pixels)
//   unimap-clear                PIO_UNIMAPCLR
//   unimap U+XXXX G             each pair of PIO_UNIMAP, in the order given
//   ioctl 0xNNNN ...            any other request on the console: answered EINVAL
//
// fbcon takes 256 or 512 glyphs only (fbcon_set_font) of at most 32 x 32 pixels (the
// vt layer's KD_FONT_OP_SET has a pitch of 32 rows a glyph), anything else EINVAL.
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/kd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr unsigned Pitch = 32;  // rows a glyph takes in KD_FONT_OP_SET's data

struct Font {
  unsigned width = 8, height = 16, count = 256;
  std::vector<unsigned char> data = std::vector<unsigned char>(256 * Pitch);
};

Font current;
std::vector<unipair> unimap;

bool IsConsole(int fd) {
  struct stat info {};
  return fstat(fd, &info) == 0 && S_ISCHR(info.st_mode) && info.st_rdev == makedev(1, 3);
}

void Log(const std::string& line) {
  const char* path = getenv("VQ_FAKE_CONSOLE_LOG");
  if (!path) return;
  const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const std::string text = line + "\n";
  [[maybe_unused]] const ssize_t written = write(fd, text.data(), text.size());
  close(fd);
}

std::string Hex(unsigned value, int digits) {
  char text[16];
  snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

int Fail(int error) {
  errno = error;
  return -1;
}

int SetFont(const console_font_op& op) {
  const bool valid = op.data && op.width >= 1 && op.width <= 32 && op.height >= 1 &&
                     op.height <= Pitch && (op.charcount == 256 || op.charcount == 512);
  Log("set " + std::to_string(op.width) + " " + std::to_string(op.height) + " " +
      std::to_string(op.charcount) + (valid ? " ok" : " EINVAL"));
  if (!valid) return Fail(EINVAL);
  const unsigned rowBytes = (op.width + 7) / 8;
  current = {op.width, op.height, op.charcount,
             std::vector<unsigned char>(op.data, op.data + rowBytes * Pitch * op.charcount)};
  for (unsigned g = 0; g < op.charcount; ++g) {
    std::string line = "glyph " + std::to_string(g);
    for (unsigned r = 0; r < op.height; ++r) {
      line += ' ';
      const unsigned char* row = op.data + (g * Pitch + r) * rowBytes;
      for (unsigned c = 0; c < op.width; ++c) line += (row[c / 8] >> (7 - c % 8)) & 1 ? '#' : '.';
    }
    Log(line);
  }
  return 0;
}

int GetFont(console_font_op& op) {
  const unsigned rowBytes = (current.width + 7) / 8;
  if ((op.data && current.count > op.charcount) || current.width > op.width ||
      current.height > op.height)
    return Fail(ENOSPC);
  op.width = current.width, op.height = current.height, op.charcount = current.count;
  if (op.data) std::memcpy(op.data, current.data.data(), rowBytes * Pitch * current.count);
  return 0;
}

int Console(unsigned long request, void* argument) {
  switch (request) {
    case KDGKBTYPE:
      *static_cast<char*>(argument) = KB_101;
      return 0;
    case KDGKBMODE:
      *static_cast<int*>(argument) = K_UNICODE;
      return 0;
    case KDGETMODE:
      *static_cast<int*>(argument) = KD_TEXT;
      return 0;
    case KDFONTOP: {
      auto& op = *static_cast<console_font_op*>(argument);
      if (op.op == KD_FONT_OP_SET) return SetFont(op);
      if (op.op == KD_FONT_OP_GET) return GetFont(op);
      break;
    }
    case PIO_UNIMAPCLR:
      unimap.clear();
      Log("unimap-clear");
      return 0;
    case PIO_UNIMAP: {
      const auto& map = *static_cast<unimapdesc*>(argument);
      for (unsigned k = 0; k < map.entry_ct; ++k) {
        unimap.push_back(map.entries[k]);
        Log("unimap U+" + Hex(map.entries[k].unicode, 4) + " " +
            std::to_string(map.entries[k].fontpos));
      }
      return 0;
    }
    case GIO_UNIMAP: {
      auto& map = *static_cast<unimapdesc*>(argument);
      const unsigned room = map.entry_ct;
      map.entry_ct = static_cast<unsigned short>(unimap.size());
      if (room < unimap.size()) return Fail(ENOMEM);
      std::memcpy(map.entries, unimap.data(), unimap.size() * sizeof(unipair));
      return 0;
    }
    default:
      break;
  }
  Log("ioctl 0x" + Hex(static_cast<unsigned>(request), 4));
  return Fail(EINVAL);
}

}  // namespace

extern "C" {

int ioctl(int fd, unsigned long request, ...) {
  va_list arguments;
  va_start(arguments, request);
  void* argument = va_arg(arguments, void*);
  va_end(arguments);
  if (IsConsole(fd)) return Console(request, argument);
  using Real = int (*)(int, unsigned long, ...);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "ioctl"));
  return real(fd, request, argument);
}

int isatty(int fd) {
  if (IsConsole(fd)) return 1;
  using Real = int (*)(int);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "isatty"));
  return real(fd);
}

}  // extern "C"
