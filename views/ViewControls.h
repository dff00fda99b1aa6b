#pragma once

#include "TImage.h"
#include "TTrackBar.h"

// The window's controls that the views draw on and read. The window hands them over
// once, when it is built; the views never own them.
struct ViewControls {
  TImage* Image1 = nullptr;        // the character editor
  TImage* Image2 = nullptr;        // the character sheet
  TTrackBar* TrackBar1 = nullptr;  // the width slider
};

void AttachViews(const ViewControls& controls);

// The controls last attached (all null before).
const ViewControls& Views();
