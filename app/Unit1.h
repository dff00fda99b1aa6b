#pragma once

#include <string>

#include "Controls.h"
#include "TApplication.h"
#include "TImage.h"
#include "TTrackBar.h"

// The main window: the width slider, the status label, the character editor (Image1),
// the character sheet (Image2), the start-up timer and the context menu. The font
// itself is program-wide state beside the window.
class TForm1 : public TForm {
  Q_OBJECT
 public:
  explicit TForm1(QWidget* parent = nullptr);

  TTrackBar* TrackBar1;
  TLabel* Label1;
  TImage* Image1;
  TImage* Image2;
  TTimer* Timer1;
  TPopupMenu* PopupMenu1;

  // The deferred start-up: runs once, on the program's first argument.
  void Timer1Timer();
  void Image2MouseDown(int X, int Y);
  void Image1MouseDown(int X, int Y);
  void TrackBar1Change();
  void FormClose();

  // Start-up on a given argument, a path taken byte for byte: an empty one closes the
  // window; otherwise loads the font, sizes the sheet and the slider and draws character
  // 0. If a step after the load fails, the font is closed again, so the window is left
  // without a font rather than half set up. A file of another format that no usual font
  // could be is refused before anything is drawn, with an Exception that says what it
  // is (OtherFormatRefusal). Throws what those steps throw, but a raster that cannot be
  // made as EOutOfResources saying what the file asks for (StartUpRefusal).
  void StartUp(const std::string& argument);
};

extern TForm1* Form1;
