// Starts a program on the X display and measures its start-up: the time from the exec
// until its first top-level window is mapped, the time until a region of that window
// shows a given picture (its first complete frame), and the process's peak resident
// memory (VmHWM) --settle ms later.
//
// Usage: startup_probe --region X,Y,W,H (--expect FILE | --capture FILE)
//                      [--settle MS] [--timeout MS] [--poll MS] -- PROGRAM [ARGS...]
//   --region   the region, in the window's coordinates
//   --expect   the frame counts as drawn when the region equals the picture in FILE,
//              which is grabbed every --poll ms (2) once the window is mapped
//   --capture  saves the region to FILE once two grabs --settle ms (300) apart agree
//   --timeout  gives up after this many ms (20000)
// Prints one line: mapped_ms=<t> drawn_ms=<t> peak_kib=<k> window=<w>x<h>
// (drawn_ms is "-" with --capture), then ends the program. Exits 1 on failure, 2 on
// wrong usage.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ProbedProgram.h"

namespace {

struct Options {
  int x = 0, y = 0, width = 0, height = 0;
  std::string expect, capture;
  int settleMs = 300;
  int timeoutMs = 20000;
  int pollMs = 2;
  char** program = nullptr;
};

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: startup_probe --region X,Y,W,H (--expect FILE | --capture FILE)\n"
               "                     [--settle MS] [--timeout MS] [--poll MS] -- PROGRAM "
               "[ARGS...]\n");
  std::exit(2);
}

Options Parse(int argc, char** argv) {
  Options options;
  options.program = ParseOptions(argc, argv, [&](const std::string& name, const char* value) {
    if (name == "--region")
      return std::sscanf(value, "%d,%d,%d,%d", &options.x, &options.y, &options.width,
                         &options.height) == 4;
    if (name == "--expect") {
      options.expect = value;
    } else if (name == "--capture") {
      options.capture = value;
    } else if (name == "--settle") {
      options.settleMs = std::atoi(value);
    } else if (name == "--timeout") {
      options.timeoutMs = std::atoi(value);
    } else if (name == "--poll") {
      options.pollMs = std::atoi(value);
    } else {
      return false;
    }
    return true;
  });
  if (options.program == nullptr || options.width <= 0 || options.height <= 0 ||
      options.expect.empty() == options.capture.empty())
    Usage();
  return options;
}

// The region as 0xRRGGBB pixels, row by row; empty when it cannot be read now.
std::vector<std::uint32_t> Grab(Display* display, Window window, const Options& options) {
  XImage* image = XGetImage(display, window, options.x, options.y, options.width, options.height,
                            AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(options.width) * options.height);
  // 32-bit pixels in the host's byte order, as Xvfb gives them here, are read directly:
  // the region is grabbed every few milliseconds, and XGetPixel is slow.
  const bool direct =
      image->bits_per_pixel == 32 &&
      (image->byte_order == LSBFirst) == (std::endian::native == std::endian::little);
  for (int row = 0; row < options.height; ++row) {
    const char* line = image->data + static_cast<std::ptrdiff_t>(row) * image->bytes_per_line;
    for (int column = 0; column < options.width; ++column) {
      std::uint32_t pixel;
      if (direct)
        std::memcpy(&pixel, line + 4 * column, sizeof pixel);
      else
        pixel = static_cast<std::uint32_t>(XGetPixel(image, column, row));
      pixels.push_back(pixel & 0xFFFFFF);
    }
  }
  XDestroyImage(image);
  return pixels;
}

long PeakKib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

void SavePicture(const std::string& path, const std::vector<std::uint32_t>& pixels) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(pixels.data()),
            static_cast<std::streamsize>(pixels.size() * sizeof pixels[0]));
  if (!out.flush()) Fail("cannot write " + path);
}

std::vector<std::uint32_t> LoadPicture(const std::string& path, const Options& options) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(options.width) * options.height);
  if (bytes.size() != pixels.size() * sizeof pixels[0])
    Fail(path + " does not hold a picture of the region's size");
  std::memcpy(pixels.data(), bytes.data(), bytes.size());
  return pixels;
}

int Probe(const Options& options) {
  const std::vector<std::uint32_t> expected =
      options.expect.empty() ? std::vector<std::uint32_t>{} : LoadPicture(options.expect, options);

  // X errors while the window changes size or goes away are ignored: a grab then fails
  // and is tried again.
  Display* display = OpenDisplay();
  // Xvfb draws the pointer into the screen; keep it off every window.
  XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, 0, 0);
  XSync(display, False);

  const Clock::time_point start = Clock::now();
  const Clock::time_point deadline = start + std::chrono::milliseconds(options.timeoutMs);
  ProbedProgram program(options.program);
  const std::optional<Window> window = AwaitMap(display, deadline);
  if (!window) Fail("no window was mapped in time");
  const double mappedMs = MillisecondsSince(start);

  std::string drawn = "-";
  if (!options.capture.empty()) {
    // The picture the window settles on: the same in two grabs --settle ms apart.
    std::vector<std::uint32_t> picture;
    for (;;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(options.settleMs));
      std::vector<std::uint32_t> next = Grab(display, *window, options);
      if (!next.empty() && next == picture) break;
      if (Clock::now() >= deadline) Fail("the region of the window did not settle");
      picture = std::move(next);
    }
    SavePicture(options.capture, picture);
  } else {
    for (;;) {
      if (Grab(display, *window, options) == expected) break;
      if (Clock::now() >= deadline) Fail("the region never showed the expected picture");
      std::this_thread::sleep_for(std::chrono::milliseconds(options.pollMs));
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", MillisecondsSince(start));
    drawn = text;
    std::this_thread::sleep_for(std::chrono::milliseconds(options.settleMs));
  }

  XWindowAttributes attributes{};
  XGetWindowAttributes(display, *window, &attributes);
  const long peak = PeakKib(program.Pid());
  std::printf("mapped_ms=%.1f drawn_ms=%s peak_kib=%ld window=%dx%d\n", mappedMs, drawn.c_str(),
              peak, attributes.width, attributes.height);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = Parse(argc, argv);
  return ProbeMain([&] { return Probe(options); });
}
