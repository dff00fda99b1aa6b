/*
 * Keeps one program-wide copy of the control pointers.
 */
#include "ViewControls.h"

namespace {
ViewControls attached;
}

void AttachViews(const ViewControls& controls) { attached = controls; }

// A kept reference also sees later attachments.
const ViewControls& Views() { return attached; }
