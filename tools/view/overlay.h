// overlay.h: the text drawn over the model.
#ifndef VARNEL_TOOLS_VIEW_OVERLAY_H
#define VARNEL_TOOLS_VIEW_OVERLAY_H

// The status line at the bottom (file name, what the model holds, the last frame's time,
// the drawing choices, the number of warnings, what the last key did), above it the
// progress of a file being read, and the key help or the warnings panel when one is on.
void viewDrawOverlay();

// The lines of the key help.
extern const char* const kViewHelpLines[];

#endif  // VARNEL_TOOLS_VIEW_OVERLAY_H
