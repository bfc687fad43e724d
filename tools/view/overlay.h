// overlay.h: the text drawn over the model.
#ifndef VARNEL_TOOLS_VIEW_OVERLAY_H
#define VARNEL_TOOLS_VIEW_OVERLAY_H

// The status line (file name, triangle count, the last frame's time, the drawing
// choices) at the bottom, and the key help when it is switched on.
void viewDrawOverlay();

// The lines of the key help.
extern const char* const kViewHelpLines[];

#endif  // VARNEL_TOOLS_VIEW_OVERLAY_H
