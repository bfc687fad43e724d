// scene.cpp: a model read, fitted and given normals, its images decoded, its first view.
#include "view/scene.h"

#include "common/corners.h"
#include "common/fit.h"
#include "common/load.h"
#include "view/first_view.h"
#include "view/texture.h"

namespace {

std::string lastComponent(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void viewCreaseNormals(GlmModel* model, float creaseAngle) {
    if (!model->facetnorms) glmComputeFacetNormals(model);
    glmVertexNormals(model, creaseAngle);
}

ViewScene* viewLoadScene(const std::string& path, bool exact, float creaseAngle, std::string* error,
                         int (*progress)(void* context, uint64_t done, uint64_t total)) {
    auto* scene = new ViewScene;
    ToolLoadSettings settings;
    settings.exact = exact;
    settings.progress = progress;
    scene->model = toolLoadModel(path.c_str(), settings, &scene->warnings, error);
    if (!scene->model) {
        delete scene;
        return nullptr;
    }
    scene->path = path;
    scene->name = lastComponent(path);
    GlmModel* model = scene->model;
    toolFitModel(model);
    glmComputeFacetNormals(model);
    // The file's own normals serve only when every corner has one; else its smoothing
    // groups say which faces share them, and without groups the crease angle does. A
    // model of lines and points alone needs none (and each of its vertices would be
    // reported as without a triangle).
    if (model->trianglecount && !toolEveryCornerHasNormal(model)) {
        if (model->smoothing)
            glmSmoothingNormals(model);
        else
            viewCreaseNormals(model, creaseAngle);
        scene->groupNormals = model->smoothing != nullptr;
    }
    viewFirstRotation(model, scene->firstRotation);
    viewReadImages(scene);
    return scene;
}

void viewFreeScene(ViewScene* scene) {
    if (!scene) return;
    if (scene->model) glmFreeModel(scene->model);
    delete scene;
}
