// loader.h: the files of the command line, each read on a worker thread while the
// window goes on showing the one before.
#ifndef VARNEL_TOOLS_VIEW_LOADER_H
#define VARNEL_TOOLS_VIEW_LOADER_H

#include <cstddef>

#include "view/state.h"

// Starts reading view.files[index] on a worker thread; does nothing while a reading is
// under way. The window shows the reading's progress, polled from a GLUT timer. When
// it ends, a model replaces the one shown (its warnings on standard error and in the
// window); a file that fails leaves the model shown as it was and its message in the
// window. Before any model has been shown a file that fails is reported on standard
// error and the next file is tried; when none is left the process exits with status 1.
void viewStartLoading(size_t index);

// Shows a scene read with viewLoadScene instead of the one shown, which is released:
// uploads its images, resets the camera to its first view. Needs the GL context.
void viewShowScene(ViewScene* scene);

// Steps `step` files on from the one last asked for, around the end, and reads it; a
// step asked for while a file is being read is taken once that reading ends.
void viewStepFiles(int step);

#endif  // VARNEL_TOOLS_VIEW_LOADER_H
