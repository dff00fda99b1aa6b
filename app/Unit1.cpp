#include "Unit1.h"

#include <QFontDatabase>
#include <cstdint>
#include <optional>
#include <string>

#include "CharEditor.h"
#include "CharSheet.h"
#include "Exception.h"
#include "FontDocument.h"
#include "OutsideFormats.h"
#include "StartUpRefusal.h"
#include "ViewControls.h"

TForm1* Form1 = nullptr;

namespace {

// The window's font by its own name; where that family is not installed, the desktop's
// sans-serif.
QFont WindowFont(int pixelSize) {
  QFont font;
  font.setFamilies(
      {"MS Sans Serif", QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixelSize);
  return font;
}

// "W x H pixels".
std::string Size(std::int64_t width, std::int64_t height) {
  return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

}  // namespace

TForm1::TForm1(QWidget* parent) : TForm(parent) {
  SetCaption("Velloquin 1.0");
  setFont(WindowFont(11));

  TrackBar1 = new TTrackBar(this);
  TrackBar1->setGeometry(0, 0, 257, 45);
  TrackBar1->OnChange = [this] { TrackBar1Change(); };

  Label1 = new TLabel(this);
  Label1->setFont(WindowFont(16));
  Label1->move(8, 48);
  Label1->SetCaption("Zeichen No.: 0dez");

  Image1 = new TImage(this);
  Image1->SetBounds(8, 72, 233, 256);
  Image1->OnMouseDown = [this](Qt::MouseButton, int X, int Y) { Image1MouseDown(X, Y); };

  Image2 = new TImage(this);
  Image2->SetBounds(0, 336, 1000, 1000);
  Image2->OnMouseDown = [this](Qt::MouseButton, int X, int Y) { Image2MouseDown(X, Y); };

  PopupMenu1 = new TPopupMenu(this);
  PopupMenu1->Add("Velloquin bitmap font editor");
  PopupMenu1->Add("Version 1.0, October 23rd 2011");
  SetPopupMenu(PopupMenu1);

  Timer1 = new TTimer(this);
  Timer1->SetInterval(1);
  Timer1->OnTimer = [this] { Timer1Timer(); };

  OnClose = [this] { FormClose(); };
  AttachViews({Image1, Image2, TrackBar1});
  TrackBar1->setFocus();
  SetAutoSize(true);
  move(497, 227);
}

void TForm1::Timer1Timer() {
  Timer1->SetEnabled(false);
  StartUp(TApplication::FirstArgument());
}

void TForm1::StartUp(const std::string& argument) {
  if (argument.empty()) {
    close();
    return;
  }
  LoadFont(argument);
  bool drawingTheEditor = false;
  try {
    std::string lead(OutsideFormats::LeadBytes, '\0');
    try {
      lead.resize(FontStream->ReadAt(0, lead.data(), lead.size()));
    } catch (const Exception&) {
      lead.clear();  // the file is not named for another format; drawing finds the error
    }
    if (std::optional<Exception> refusal = OtherFormatRefusal(argument, lead)) throw *refusal;
    Image2->SetSize(44 * MaxCharWidth, 22 * CharHeight);
    TrackBar1->SetMax(MaxCharWidth);
    CurrentChar = 0;
    DrawCharSheet();
    drawingTheEditor = true;
    DrawChar();
  } catch (const EOutOfResources& error) {
    // The width is the one the editor was drawn with, after the slider cut it.
    const std::string asked =
        drawingTheEditor
            ? "an editor of " +
                  Size(16 * std::int64_t{CharWidths[0]}, 16 * std::int64_t{CharHeight}) +
                  " for character 0 (width " + std::to_string(CharWidths[0]) + ", CharHeight " +
                  std::to_string(CharHeight) + ")"
            : "a character sheet of " +
                  Size(44 * std::int64_t{MaxCharWidth}, 22 * std::int64_t{CharHeight}) +
                  " (MaxCharWidth " + std::to_string(MaxCharWidth) + ", CharHeight " +
                  std::to_string(CharHeight) + ")";
    ResetFontDocument();
    throw StartUpRefusal(argument, asked, error);
  } catch (...) {
    ResetFontDocument();
    throw;
  }
}

void TForm1::Image2MouseDown(int X, int Y) {
  if (!FontLoaded()) return;
  PickChar(X, Y);
  SetCaption(QString::number(CurrentChar));
  // The label is set before the editor is drawn, so that it names the selection also when
  // the editor refuses to show it (a raster over the limit).
  Label1->SetCaption(QString("Zeichen No.: %1dez").arg(CurrentChar));
  DrawChar();
}

void TForm1::Image1MouseDown(int X, int Y) { ::Image1MouseDown(X, Y); }

void TForm1::TrackBar1Change() { ::TrackBar1Change(); }

void TForm1::FormClose() { CloseFont(); }
