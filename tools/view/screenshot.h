// screenshot.h: the window saved as a PNG file.
#ifndef VARNEL_TOOLS_VIEW_SCREENSHOT_H
#define VARNEL_TOOLS_VIEW_SCREENSHOT_H

// Reads the frame just drawn (the back buffer, before it is shown) and writes it with
// stb_image_write to "varnel-view-<model>-<n>.png" in the current folder, n the first
// number from 1 whose file does not exist yet: no file is ever written over. Says what
// it did, or why not, in view.notice.
void viewSaveScreenshot();

#endif  // VARNEL_TOOLS_VIEW_SCREENSHOT_H
