// state.cpp: the viewer's one state record and its camera reset.
#include "view/state.h"

#include <algorithm>

#include "common/progress.h"
#include "view/scene.h"

ViewState view;

void viewResetCamera() {
    if (view.scene)
        std::copy(view.scene->firstRotation, view.scene->firstRotation + 16, view.rotation);
    else
        for (int i = 0; i < 16; ++i) view.rotation[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    // The fitted model lies within a sphere of radius sqrt(3), which 30 degrees of view
    // take in from 6.7; a little closer fills the window better and clips only corners.
    view.distance = 6.5f;
    view.pan[0] = view.pan[1] = 0;
}

void viewRecomputeNormals() {
    if (!view.model || !view.model->trianglecount) return;
    progressBegin("varnel-view", "computing normals");
    viewCreaseNormals(view.model, view.creaseAngle);
    progressEnd();
    view.scene->groupNormals = false;
    view.batchesStale = true;
}
