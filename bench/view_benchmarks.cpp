// Benchmarks of the font load and the views' redraws, each compared with a floor measured
// in the same run: the least work every sheet redraw has to do, which is reading the 242
// cell bitmaps from the file (one read of the span they lie in) and clearing a raster of
// the sheet's size.
// Every benchmark also counts the heap allocations per iteration ("allocs").
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "AllocationCounter.h"
#include "BenchFonts.h"
#include "CharEditor.h"
#include "CharSheet.h"
#include "FontDocument.h"
#include "FontFile.h"
#include "RatioReporter.h"
#include "SheetDrawing.h"
#include "ViewControls.h"

namespace {

constexpr const char* FloorName = "Floor";

// The character the editor shows: 'A' in the sample font.
constexpr int SelectedChar = 33;

// The controls the views draw on, wired as the window wires them, with the font open and
// both views drawn as after the start-up, then SelectedChar shown in the editor.
class Session {
 public:
  explicit Session(const std::string& path) {
    AttachViews({&image1_, &image2_, &trackBar1_});
    trackBar1_.OnChange = [] { TrackBar1Change(); };
    LoadFont(path);
    image2_.SetSize(44 * MaxCharWidth, 22 * CharHeight);
    trackBar1_.SetMax(MaxCharWidth);
    CurrentChar = 0;
    DrawCharSheet();
    DrawChar();
    CurrentChar = SelectedChar;
    DrawChar();
    // On screen and painted once, as in the running program: each image's record of
    // what the screen shows then holds the rasters, and a search compares only what a
    // step drew. (The loop below never paints again; a step that is undone by the next
    // one, as in the benchmarks, finds the record right again.)
    for (TImage* image : {&image1_, &image2_}) image->show();
    for (int i = 0; i < 10 && !(image1_.isVisible() && image2_.isVisible()); ++i)
      QCoreApplication::processEvents();
    RepaintChanges();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QCoreApplication::processEvents();
  }
  ~Session() {
    ResetFontDocument();
    AttachViews({});
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  TTrackBar& TrackBar1() { return trackBar1_; }

  // What follows every event once it is back in the event loop: each image finds what
  // its redraws changed and asks Qt to repaint that (Qt's paint itself is not measured).
  void RepaintChanges() {
    image1_.RepaintChanges();
    image2_.RepaintChanges();
  }

 private:
  TImage image1_, image2_;
  TTrackBar trackBar1_;
};

// Sets the counter "allocs" to the allocations per iteration made while it lives.
class AllocationsPerIteration {
 public:
  explicit AllocationsPerIteration(benchmark::State& state)
      : state_(state), start_(AllocationCount()) {}
  ~AllocationsPerIteration() {
    if (!AllocationsCounted()) return;
    state_.counters["allocs"] = benchmark::Counter(static_cast<double>(AllocationCount() - start_),
                                                   benchmark::Counter::kAvgIterations);
  }
  AllocationsPerIteration(const AllocationsPerIteration&) = delete;
  AllocationsPerIteration& operator=(const AllocationsPerIteration&) = delete;

 private:
  benchmark::State& state_;
  std::uint64_t start_;
};

// Reads the span of the file that holds every cell's bitmap with one pread and clears a
// raster of the sheet's size: what every sheet redraw must do at the least, without
// drawing a pixel.
void SheetFloor(benchmark::State& state, const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  char bytes[FontFormat::TableEnd] = {};
  if (fd < 0 || ::pread(fd, bytes, sizeof bytes, 0) != sizeof bytes) {
    state.SkipWithError("cannot read the font");
    if (fd >= 0) ::close(fd);
    return;
  }
  const FontFile::Table table = FontFile::ParseTable(std::string_view(bytes, sizeof bytes));
  const auto [low, high] = std::minmax_element(table.offsets.begin(), table.offsets.end());
  std::vector<unsigned char> span(static_cast<std::size_t>(*high - *low) + FontFormat::BitmapBytes);
  const std::size_t width = 44 * static_cast<std::size_t>(table.maxCharWidth);
  const std::size_t height = 22 * static_cast<std::size_t>(table.charHeight);
  std::vector<std::uint32_t> raster(width * height);

  AllocationsPerIteration allocations(state);
  for (auto _ : state) {
    std::fill(raster.begin(), raster.end(), 0xFFFFFFFFu);
    benchmark::DoNotOptimize(raster.data());
    benchmark::DoNotOptimize(::pread(fd, span.data(), span.size(), *low));
    benchmark::DoNotOptimize(span.data());
    benchmark::ClobberMemory();
  }
  ::close(fd);
}

// LoadFont after closing the font opened before: the open font holds the file's lock,
// and a second open would be refused.
void Load(benchmark::State& state, const std::string& path) {
  Session session(path);
  AllocationsPerIteration allocations(state);
  for (auto _ : state) {
    CloseFont();
    LoadFont(path);
  }
}

// Runs step once per iteration on a started session; with repaint, each step is
// followed by the images' search for what changed.
void InSession(benchmark::State& state, const std::string& path, const std::function<void()>& step,
               bool repaint = false) {
  Session session(path);
  session.RepaintChanges();
  AllocationsPerIteration allocations(state);
  for (auto _ : state) {
    step();
    if (repaint) session.RepaintChanges();
  }
}

void Register(const std::string& font, const std::string& path) {
  const auto add = [&](const std::string& what, auto function) {
    benchmark::RegisterBenchmark((what + "/" + font).c_str(), function)
        ->Unit(benchmark::kMicrosecond);
  };
  add(FloorName, [path](benchmark::State& state) { SheetFloor(state, path); });
  add("LoadFont", [path](benchmark::State& state) { Load(state, path); });
  add("DrawCharSheet", [path](benchmark::State& state) { InSession(state, path, DrawCharSheet); });
  // Every cell drawn, as the first redraw (or one after another drawing) does.
  add("DrawCharSheet_full", [path](benchmark::State& state) {
    InSession(state, path, [] { DrawCharSheetOn(Views().Image2->Canvas(), OpenFont()); });
  });
  add("DrawChar", [path](benchmark::State& state) { InSession(state, path, DrawChar); });
  // A click on the top-left pixel: width and row written, pixel flipped, both views
  // redrawn. Successive clicks light and clear it in turn.
  add("Image1MouseDown",
      [path](benchmark::State& state) { InSession(state, path, [] { Image1MouseDown(8, 8); }); });
  add("Image1MouseDown_repaint", [path](benchmark::State& state) {
    InSession(
        state, path, [] { Image1MouseDown(8, 8); }, true);
  });
  // One step of the slider: the width goes down by one and back up in turn, so the
  // editor's raster changes size every time.
  add("TrackBar1Change", [path](benchmark::State& state) {
    Session session(path);
    TTrackBar& slider = session.TrackBar1();
    const int full = slider.Position();
    int steps = 0;
    AllocationsPerIteration allocations(state);
    for (auto _ : state) slider.SetPosition(full - (++steps & 1));
  });
  // The notification at the end of a slider operation: the width stays as it is.
  add("TrackBar1Change_release",
      [path](benchmark::State& state) { InSession(state, path, TrackBar1Change); });
  add("TrackBar1Change_release_repaint",
      [path](benchmark::State& state) { InSession(state, path, TrackBar1Change, true); });
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!AllocationsCounted()) std::cerr << "Allocations are not counted in this build.\n";

  try {
    BenchFonts fonts(VELLOQUIN_SAMPLE_FONT);
    Register("worst", fonts.Worst());
    Register("sample", fonts.Sample());
    RatioReporter reporter(FloorName);
    benchmark::RunSpecifiedBenchmarks(&reporter);
  } catch (const std::exception& error) {
    std::cerr << "velloquin_bench: " << error.what() << '\n';
    return 1;
  }
  benchmark::Shutdown();
  return 0;
}
