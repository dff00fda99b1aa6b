// libFuzzer target for the editor: arbitrary bytes as a font file, opened through the
// window's start-up on Qt's offscreen platform as the program opens it, then worked on
// as a user works: picks on the sheet, flips on the editor (any mouse button), slider
// steps by key with the notification of the key's release, slider clicks and drags, and
// positions set from code anywhere in the slider's range and beyond. The actions are
// steered by the input's last bytes (taken from the end, so the file's header stays the
// font's).
//
// After every action it checks what the editor promises:
// - a flip writes the character's width field and the clicked row word and nothing
//   else: the whole file is compared with a model of the flip applied to the bytes
//   before, which also says how far the file may grow (to the end of a written word);
//   every other action leaves the file as it was;
// - the slider stands at the character's width in memory (cut to the slider's maximum),
//   and after a notification of the user's the width is the slider's position;
// - a pick selects the character under the point, the last cell none;
// - the editor shows the selected character's rows as the file holds them.
// Refused rasters (EOutOfResources, "Cannot make a bitmap of ...") are expected; any
// other error, a sanitizer report or a failed check is a finding.
#include <fuzzer/FuzzedDataProvider.h>
#include <sanitizer/allocator_interface.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "Exception.h"
#include "FontDocument.h"
#include "FontFile.h"
#include "FuzzCheck.h"
#include "OutsideFormats.h"
#include "TApplication.h"
#include "Unit1.h"

namespace {

std::string fontPath;
TForm1* form = nullptr;
std::vector<std::string> errorBoxes;  // texts the error box got during the current action
int changes = 0;                      // runs of the slider's change handler in the action

// The font file is kept open here for the whole run: one pread reads it, and an input is
// written over it without truncating it to nothing first, which on ext4 would flush the
// file to disk at every input (the rewrite-after-truncate guard).
int fontFd = -1;

// The file as it is now, in a buffer kept between calls.
const std::string& ReadFile() {
  static std::string bytes;
  struct stat status {};
  Check(::fstat(fontFd, &status) == 0, "cannot stat ", fontPath);
  bytes.resize(static_cast<std::size_t>(status.st_size));
  const ssize_t got = ::pread(fontFd, bytes.data(), bytes.size(), 0);
  Check(got == static_cast<ssize_t>(bytes.size()), "cannot read ", fontPath);
  return bytes;
}

void WriteFile(const std::uint8_t* data, std::size_t size) {
  const ssize_t put = size == 0 ? 0 : ::pwrite(fontFd, data, size, 0);
  Check(put == static_cast<ssize_t>(size) && ::ftruncate(fontFd, static_cast<off_t>(size)) == 0,
        "cannot write ", fontPath);
}

// The little-endian word at position of bytes; what lies past the end reads as zero.
int WordAt(const std::string& bytes, std::int64_t position) {
  auto byte = [&](std::int64_t at) {
    return at < static_cast<std::int64_t>(bytes.size()) ? static_cast<unsigned char>(bytes[at]) : 0;
  };
  return byte(position) | byte(position + 1) << 8;
}

void PutWordAt(std::string& bytes, std::int64_t position, int value) {
  if (static_cast<std::int64_t>(bytes.size()) < position + 2) bytes.resize(position + 2, '\0');
  bytes[position] = static_cast<char>(value & 0xFF);
  bytes[position + 1] = static_cast<char>(value >> 8 & 0xFF);
}

// The file as a flip at editor point (X, Y) of the selected character must leave it:
// its width field holds its width in memory, then the row word clicked has the bit of
// the clicked column flipped (none for columns past 15), read after the width was
// written since the two may overlap. A row past 15 is no part of the character and
// writes nothing. A word written past the end lengthens the file to that word's end.
std::string FlippedFile(std::string file, int X, int Y) {
  const int row = Y / 16;
  const int column = X / 16;
  if (row > 15) return file;
  const int c = CurrentChar;
  PutWordAt(file, 6 + 4 * c, CharWidths[c]);
  const std::int64_t position = CharOffsets[c] + 2 * std::int64_t{row};
  const int mask = column < 16 ? 0x8000 >> column : 0;
  PutWordAt(file, position, WordAt(file, position) ^ mask);
  return file;
}

bool TooLarge(std::int64_t width, std::int64_t height) {
  return width > 32767 || height > 32767 || width * height > std::int64_t{1} << 24;
}

// The file as the last check found it: nothing touches it between a check and the next
// action, so it is what that action starts from.
std::string known;

void CheckSameFile(const std::string& expected, const char* action) {
  const std::string& file = ReadFile();
  if (file != expected) {
    std::size_t first = 0;
    while (first < std::min(file.size(), expected.size()) && file[first] == expected[first])
      ++first;
    Check(false, action, ": the file has ", file.size(), " bytes, expected ", expected.size(),
          "; first difference at byte ", first, " (character ", CurrentChar, ", offset ",
          CharOffsets[CurrentChar], ", width ", CharWidths[CurrentChar], ")");
  }
  if (&expected != &known) known = file;
}

// The editor, when drawn, shows the selected character's rows as the file holds them:
// the middle of each 16 x 16 square is black exactly where the row word has the
// column's bit, for columns below the width and 16, rows below CharHeight and 16.
void CheckEditor(const std::string& file) {
  TBitmap& bitmap = form->Image1->Picture().Bitmap();
  Check(form->Image1->width() == bitmap.Width() && form->Image1->height() == bitmap.Height(),
        "the editor control is ", form->Image1->width(), " x ", form->Image1->height(),
        ", its raster ", bitmap.Width(), " x ", bitmap.Height());
  const int width = CharWidths[CurrentChar];
  if (bitmap.Width() == 0) return;  // refused, or a character of width 0
  Check(bitmap.Width() == 16 * width && bitmap.Height() == 16 * CharHeight, "the editor is ",
        bitmap.Width(), " x ", bitmap.Height(), " for width ", width, ", height ", CharHeight);
  for (int r = 0; r < std::min(16, CharHeight); ++r) {
    const int word = WordAt(file, CharOffsets[CurrentChar] + 2 * r);
    for (int c = 0; c < std::min(16, width); ++c) {
      const bool lit = (word >> (15 - c) & 1) != 0;
      const TColor shown = bitmap.Pixel(16 * c + 8, 16 * r + 8);
      Check(shown == (lit ? clBlack : clWhite), "the editor shows pixel (", r, ", ", c,
            ") of character ", CurrentChar, " as ", shown, ", the file has it ",
            lit ? "lit" : "dark");
    }
  }
}

// The slider stands at the selected character's width, cut to its maximum; after a run
// of its change handler the width is exactly its position.
void CheckSlider() {
  TTrackBar& bar = *form->TrackBar1;
  const int width = CharWidths[CurrentChar];
  Check(bar.Max() == MaxCharWidth, "slider maximum ", bar.Max(), ", MaxCharWidth ", MaxCharWidth);
  Check(bar.value() == bar.Position(), "the slider shows ", bar.value(), ", holds ",
        bar.Position());
  Check(bar.Position() == std::min(width, bar.Max()), "the slider stands at ", bar.Position(),
        " for width ", width, " (maximum ", bar.Max(), ")");
  if (changes > 0) {
    Check(width == bar.Position(), "after a change the width is ", width, ", the slider at ",
          bar.Position());
  }
}

void CheckErrors(const char* action) {
  for (const std::string& text : errorBoxes) {
    Check(text.rfind("Cannot make a bitmap of ", 0) == 0, action, ": error box \"", text, "\"");
  }
  errorBoxes.clear();
}

// Runs an action called directly (not through an event); a refused raster is expected.
template <class Action>
void Try(Action&& action) {
  try {
    action();
  } catch (const EOutOfResources& error) {
    errorBoxes.push_back(error.what());
  }
}

void Send(QWidget* widget, QEvent&& event) { QCoreApplication::sendEvent(widget, &event); }

void Mouse(QWidget* widget, QEvent::Type type, int x, int y, Qt::MouseButton button,
           Qt::MouseButtons buttons) {
  const QPointF at(x + 0.5, y + 0.5);
  Send(widget, QMouseEvent(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier));
}

const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
const Qt::Key sliderKeys[] = {Qt::Key_Left,   Qt::Key_Right,    Qt::Key_Up,   Qt::Key_Down,
                              Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};

enum Action { Pick, Flip, Key, SliderClick, SliderDrag, SetPosition, ActionCount };

void RunAction(FuzzedDataProvider& input) {
  const std::string& before = known;
  const int action = input.ConsumeIntegralInRange(0, ActionCount - 1);
  changes = 0;
  switch (action) {
    case Pick: {
      TImage* sheet = form->Image2;
      if (sheet->width() == 0 || sheet->height() == 0) return;
      const int x = input.ConsumeIntegralInRange(0, sheet->width() - 1);
      const int y = input.ConsumeIntegralInRange(0, sheet->height() - 1);
      const int index = x / (2 * MaxCharWidth) + 22 * (y / (2 * CharHeight));
      const int expected = index == 241 ? CurrentChar : index;
      Mouse(sheet, QEvent::MouseButtonPress, x, y, input.PickValueInArray(buttons), {});
      Check(CurrentChar == expected, "a pick at (", x, ", ", y, ") selected ", CurrentChar,
            " instead of ", expected);
      Check(form->Caption() == QString::number(CurrentChar), "caption ",
            form->Caption().toStdString());
      Check(form->Label1->Caption() == QString("Zeichen No.: %1dez").arg(CurrentChar), "label ",
            form->Label1->Caption().toStdString());
      CheckSameFile(before, "a pick");
      break;
    }
    case Flip: {
      TImage* editor = form->Image1;
      if (editor->width() == 0 || editor->height() == 0) return;
      const int x = input.ConsumeIntegralInRange(0, editor->width() - 1);
      const int y = input.ConsumeIntegralInRange(0, editor->height() - 1);
      const std::string expected = FlippedFile(before, x, y);
      Mouse(editor, QEvent::MouseButtonPress, x, y, input.PickValueInArray(buttons), {});
      CheckSameFile(expected, "a flip");
      break;
    }
    case Key: {
      const Qt::Key key = input.PickValueInArray(sliderKeys);
      Send(form->TrackBar1, QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
      Send(form->TrackBar1, QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
      // The step and the end of the operation.
      Check(changes >= 2, "a key on the slider ran the change ", changes, " times");
      CheckSameFile(before, "a key on the slider");
      break;
    }
    case SliderClick:
    case SliderDrag: {
      // A press on the handle drags it; one beside it steps a page toward the point.
      TTrackBar* bar = form->TrackBar1;
      int x = input.ConsumeIntegralInRange(0, bar->width() - 1);
      const int y = input.ConsumeIntegralInRange(0, bar->height() - 1);
      Mouse(bar, QEvent::MouseButtonPress, x, y, Qt::LeftButton, Qt::LeftButton);
      const int moves = action == SliderDrag ? input.ConsumeIntegralInRange(1, 4) : 0;
      for (int k = 0; k < moves; ++k) {
        x = input.ConsumeIntegralInRange(-20, bar->width() + 20);
        Mouse(bar, QEvent::MouseMove, x, y, Qt::NoButton, Qt::LeftButton);
      }
      Mouse(bar, QEvent::MouseButtonRelease, x, y, Qt::LeftButton, Qt::NoButton);
      CheckSameFile(before, "a slider click or drag");
      break;
    }
    case SetPosition: {
      // Code moves the slider anywhere: what a pick does with a stored width.
      const int position = input.ConsumeIntegralInRange(-2, 65537);
      const int old = form->TrackBar1->Position();
      Try([&] { form->TrackBar1->SetPosition(position); });
      const int clamped = std::clamp(position, 0, form->TrackBar1->Max());
      Check(form->TrackBar1->Position() == clamped, "SetPosition(", position, ") left ",
            form->TrackBar1->Position());
      Check((changes > 0) == (clamped != old), "SetPosition(", position, ") from ", old,
            " ran the change ", changes, " times");
      CheckSameFile(before, "setting the slider");
      break;
    }
  }
  CheckErrors("an action");
  if (!FontLoaded()) return;
  CheckSlider();
  CheckEditor(known);
}

// One window serves every input: between inputs the font is closed and forgotten and
// the window brought back to what a new one is (the controls' pictures gone, their places, the
// slider's range and position, the caption and the label as the window sets them up).
void ResetWindow() {
  form->FormClose();
  ResetFontDocument();
  for (TImage* image : {form->Image1, form->Image2}) {
    // The image control's hook on its picture stays: it repaints what changed.
    TPicture& picture = image->Picture();
    auto repaint = std::move(picture.OnChange);
    picture = TPicture();
    picture.OnChange = std::move(repaint);
  }
  form->Image1->SetBounds(8, 72, 233, 256);
  form->Image2->SetBounds(0, 336, 1000, 1000);
  form->TrackBar1->SetMax(10);
  form->TrackBar1->SetPosition(0);
  form->SetCaption("Velloquin 1.0");
  form->Label1->SetCaption("Zeichen No.: 0dez");
  changes = 0;
  errorBoxes.clear();
}

// Fresh pages are most of what a raster costs here: every block above AddressSanitizer's
// largest size class (128 KiB) is mapped anew, and each of its 4 KiB pages faulted on
// first touch costs microseconds under virtualisation. The 2 MiB stretches of a big block
// are asked for as huge pages (where the system gives them on request), and the pages of
// every such block are made in one call (where the system can) instead of one fault each.
// A raster is filled as soon as it is made, so no page is made in vain.
void PrepareBlock(const volatile void* block, std::size_t size) {
  constexpr std::uintptr_t Page = 4096, Huge = std::uintptr_t{2} << 20, Largest = 128 * 1024;
  if (size <= Largest) return;
  const auto begin = reinterpret_cast<std::uintptr_t>(block);
  auto advise = [&](std::uintptr_t unit, int advice) {
    const std::uintptr_t first = (begin + unit - 1) & ~(unit - 1);
    const std::uintptr_t end = (begin + size) & ~(unit - 1);
    if (first < end) ::madvise(reinterpret_cast<void*>(first), end - first, advice);
  };
  advise(Huge, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
  advise(Page, MADV_POPULATE_WRITE);
#endif
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Both hooks are needed for either to be installed.
  if (__sanitizer_install_malloc_and_free_hooks(PrepareBlock, [](const volatile void*) {}) == 0)
    std::abort();
  static int argc = 1;
  static char name[] = "font_fuzzer";
  static char* argv[] = {name, nullptr};
  new TApplication(argc, argv);
  // Every failure that reaches the user is recorded, not shown, and checked.
  TApplication::ErrorBoxHook = [](const QString&, const QString& text, const QString&) {
    errorBoxes.push_back(text.toStdString());
  };
  // The application reports each failure on standard error too; the fuzzer's own output
  // stays readable without it.
  std::cerr.rdbuf(nullptr);
  fontFd = MakeScratchFile("velloquin-fuzz-", fontPath);
  std::atexit([] { ::unlink(fontPath.c_str()); });

  form = new TForm1;
  form->Timer1->SetEnabled(false);
  const auto change = form->TrackBar1->OnChange;
  form->TrackBar1->OnChange = [change] {
    ++changes;
    change();
  };
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  WriteFile(data, size);
  changes = 0;
  bool started = true;
  bool namedOther = false;
  try {
    form->StartUp(fontPath);
  } catch (const EOutOfResources&) {
    started = false;
  } catch (const Exception& error) {
    // A file of another format, refused for what it is before anything is drawn.
    started = false;
    namedOther = true;
    Check(std::string(error.what()).find(", not a font of this editor") != std::string::npos,
          "the start-up failed: ", error.what());
  }
  const std::string original(reinterpret_cast<const char*>(data), size);
  const bool otherFormat = FontFile::OtherFormat(std::string_view(original).substr(
                               0, OutsideFormats::LeadBytes)) != OutsideFormats::Kind::None;
  Check(namedOther == otherFormat, namedOther ? "named another format" : "took another format");
  // Else only a raster over the limit refuses a font: the sheet's, or character 0's
  // editor when the slider cannot cut its width (MaxCharWidth 0).
  const int maxCharWidth = WordAt(original, 0), charHeight = WordAt(original, 2);
  const bool refused = otherFormat || TooLarge(44 * maxCharWidth, 22 * charHeight) ||
                       (maxCharWidth == 0 && TooLarge(16 * WordAt(original, 6), 16 * charHeight));
  Check(started != refused, started ? "started" : "refused", " on a font of MaxCharWidth ",
        maxCharWidth, ", CharHeight ", charHeight);
  errorBoxes.clear();
  if (started) {
    Check(FontLoaded(), "the start-up left no font");
    CheckSameFile(original, "the start-up");
    CheckSlider();
    CheckEditor(known);
    FuzzedDataProvider input(data, size);
    for (int step = 0; step < 16 && input.remaining_bytes() > 0; ++step) RunAction(input);
  } else {
    Check(!FontLoaded(), "a refused start-up left the font open");
    CheckSameFile(original, "a refused start-up");
  }
  // The image controls' queued repaints are left unrun, as a window per input left them.
  ResetWindow();
  return 0;
}
