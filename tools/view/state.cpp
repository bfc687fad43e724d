// state.cpp: the viewer's one state record, its camera reset and the model's preparation.
#include "view/state.h"

#include "common/corners.h"
#include "common/fit.h"
#include "common/load.h"
#include "common/progress.h"

ViewState view;

namespace {

const char kProgram[] = "varnel-view";

std::string lastComponent(const char* path) {
    std::string text = path;
    size_t slash = text.rfind('/');
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

}  // namespace

void viewResetCamera() {
    for (int i = 0; i < 16; ++i) view.rotation[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    // The fitted model lies within a sphere of radius sqrt(3), which 30 degrees of view
    // take in from 6.7; a little closer fills the window better and clips only corners.
    view.distance = 6.5f;
    view.pan[0] = view.pan[1] = 0;
}

bool viewLoadModel(const char* path, bool exact, std::string* error) {
    std::vector<std::string> warnings;
    progressBegin(kProgram, std::string("reading ") + path);
    view.model = toolLoadModel(path, exact, &warnings, error);
    progressEnd();
    printWarnings(kProgram, warnings);
    if (!view.model) return false;
    view.name = lastComponent(path);
    progressBegin(kProgram, "preparing normals");
    toolFitModel(view.model);
    glmComputeFacetNormals(view.model);
    // The file's own normals serve only when every corner has one.
    if (!toolEveryCornerHasNormal(view.model)) glmVertexNormals(view.model, view.creaseAngle);
    progressEnd();
    viewResetCamera();
    return true;
}

void viewRecomputeNormals() {
    progressBegin(kProgram, "computing normals");
    glmVertexNormals(view.model, view.creaseAngle);
    progressEnd();
    view.listsStale = true;
}
