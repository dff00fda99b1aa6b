// libFuzzer target: arbitrary bytes as a font file, opened by the real window on Qt's
// offscreen platform; then picks, slider moves and flips steered by the same bytes.
// Expected refusals (a raster over the limit) are fine; a crash, a sanitizer report or
// any other exception is a finding.
#include <unistd.h>

#include <QApplication>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Exception.h"
#include "FontDocument.h"
#include "Unit1.h"

namespace {

std::string fontPath;
TForm1* form = nullptr;

// The byte at k, wrapping around; 0 for empty input.
int ByteAt(const std::uint8_t* data, std::size_t size, std::size_t k) {
  return size == 0 ? 0 : data[k % size];
}

void WriteFont(const std::uint8_t* data, std::size_t size) {
  FILE* file = std::fopen(fontPath.c_str(), "wb");
  if (!file) std::abort();
  if (size != 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

// Runs one user action; a refused raster is an expected outcome, not a finding.
template <class Action>
void Try(Action&& action) {
  try {
    action();
  } catch (const EOutOfResources&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "font_fuzzer";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
  char pattern[] = "/tmp/velloquin-fuzz-XXXXXX";
  int fd = ::mkstemp(pattern);
  if (fd < 0) std::abort();
  ::close(fd);
  fontPath = pattern;
  form = new TForm1;
  form->Timer1->SetEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteFont(data, size);
  try {
    form->StartUp(fontPath);
  } catch (const EOutOfResources&) {
    return 0;
  }
  const int sheetWidth = form->Image2->width();
  const int sheetHeight = form->Image2->height();
  for (int step = 0; step < 4; ++step) {
    const int k = 4 * step;
    const int x = (ByteAt(data, size, k) << 8 | ByteAt(data, size, k + 1)) % (sheetWidth + 1);
    const int y = (ByteAt(data, size, k + 2) << 8 | ByteAt(data, size, k + 3)) % (sheetHeight + 1);
    Try([&] { form->Image2MouseDown(x, y); });
    Try([&] { form->TrackBar1->SetPosition(ByteAt(data, size, k + 5) % 20); });
    const int editorWidth = form->Image1->width();
    const int editorHeight = form->Image1->height();
    if (editorWidth > 0 && editorHeight > 0) {
      Try([&] {
        form->Image1MouseDown(ByteAt(data, size, k + 6) * 97 % editorWidth,
                              ByteAt(data, size, k + 7) * 89 % editorHeight);
      });
    }
  }
  form->FormClose();
  ResetFontDocument();
  return 0;
}
