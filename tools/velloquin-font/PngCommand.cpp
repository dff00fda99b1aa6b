#include <QApplication>
#include <cstdio>

#include "Commands.h"
#include "Files.h"
#include "FontData.h"
#include "PngWriter.h"
#include "SheetPicture.h"

namespace {

// Qt's warnings about the desktop it cannot find (no runtime directory, no fonts) mean
// nothing to a picture drawn off screen; only its critical messages are passed on.
void PassCriticalMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg)
    std::fprintf(stderr, "%s: %s\n", ProgramName, qPrintable(message));
}

void Run(const Arguments& arguments) {
  arguments.ExpectPositional(2, 2, "FILE OUT.png");
  const int scale = arguments.Number("--scale", 1, 64, 1);
  const std::string& input = arguments.Positional()[0];
  const std::string fontBytes = ReadFontBytes(input, arguments.Flag("--force"));

  // The sheet is drawn on a widget's bitmap, which needs an application object. No
  // window is ever shown, so the offscreen platform serves, whatever display the
  // environment names or lacks. It comes before the output: when it cannot start (out
  // of memory), nothing has been made yet.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(PassCriticalMessages);
  int argc = 1;
  char name[] = "velloquin-font";
  char* argv[] = {name, nullptr};
  QApplication application(argc, argv);

  const QImage sheet = DrawSheet(fontBytes, input);
  Output output(arguments.Positional()[1], Existing::Replaced);
  WriteBlackAndWhitePng(sheet, scale, output);
  output.Commit();
}

}  // namespace

Command PngCommand() {
  return {"png",
          "png FILE OUT.png [--scale N] [--force]",
          "draw the character sheet as the editor does",
          R"(Usage: velloquin-font png FILE OUT.png [--scale N] [--force]

Draws the character sheet of FILE with the editor's own drawing code, exactly as the
editor shows it: 22 x 11 cells of 2 MaxCharWidth x 2 CharHeight pixels, every
character at twice its size, the last cell a copy of character 240. Writes it to
OUT.png (replacing it; - for the standard output) as a black-and-white PNG of
44 MaxCharWidth x 22 CharHeight pixels, each pixel made an N x N square.

  --scale N  whole-pixel scale, 1 to 64 (default 1); the picture may be at most 32767
             pixels a side
  --force    read FILE even when it does not look like a font (shorter than 968
             bytes, or MaxCharWidth or CharHeight outside 1 to 16)

Fonts whose sheet the editor refuses (over 32767 pixels a side or 16,777,216 pixels
in all) are refused here too.
)" + std::string(FileRulesHelp),
          {"--scale"},
          {"--force"},
          Run};
}
