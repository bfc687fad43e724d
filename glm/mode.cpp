// mode.cpp: which mode bits a model can serve, shared by drawing and writing.

#include <cstdio>

#include "glm/internal.h"

namespace {

bool hasFacetNormals(const GlmModel* model) {
    return model->facetnorms;
}
bool hasNormals(const GlmModel* model) {
    return model->normals;
}
bool hasTexcoords(const GlmModel* model) {
    return model->texcoords;
}
bool hasMaterials(const GlmModel* model) {
    return model->materials;
}

// One step of the reconciliation: `bit` is dropped when the model lacks what it needs
// (`serves` is false) or, for a step without `serves`, when `winner` is also requested.
struct ModeStep {
    uint32_t bit;
    bool (*serves)(const GlmModel* model);
    uint32_t winner;
    const char* warning[3];  // the warning line, indexed by ModeUser; null: none
};

// The order is the rule: presence first, so FLAT | SMOOTH without normals keeps FLAT,
// and COLOR | MATERIAL without materials warns for both.
const ModeStep steps[] = {
    {GLM_MODE_FLAT,
     hasFacetNormals,
     0,
     {"glmDraw() warning: flat render mode requested with no facet normals defined.\n",
      "glmWriteOBJ() warning: flat normal output requested with no facet normals defined.\n"}},
    {GLM_MODE_SMOOTH,
     hasNormals,
     0,
     {"glmDraw() warning: smooth render mode requested with no normals defined.\n",
      "glmWriteOBJ() warning: smooth normal output requested with no normals defined.\n"}},
    {GLM_MODE_TEXTURE,
     hasTexcoords,
     0,
     {"glmDraw() warning: texture render mode requested with no texture coordinates defined.\n",
      "glmWriteOBJ() warning: texture coordinate output requested with no texture coordinates "
      "defined.\n"}},
    {GLM_MODE_FLAT,
     nullptr,
     GLM_MODE_SMOOTH,
     {"glmDraw() warning: flat render mode requested and smooth render mode requested (using "
      "smooth).\n",
      "glmWriteOBJ() warning: flat normal output requested and smooth normal output requested "
      "(using smooth).\n"}},
    {GLM_MODE_COLOR,
     hasMaterials,
     0,
     {"glmDraw() warning: color render mode requested with no materials defined.\n",
      "glmWriteOBJ() warning: color output requested with no colors (materials) defined.\n"}},
    {GLM_MODE_MATERIAL,
     hasMaterials,
     0,
     {"glmDraw() warning: material render mode requested with no materials defined.\n",
      "glmWriteOBJ() warning: material output requested with no materials defined.\n"}},
    {GLM_MODE_COLOR,
     nullptr,
     GLM_MODE_MATERIAL,
     {"glmDraw() warning: color and material render mode requested using only material "
      "mode.\n",
      "glmWriteOBJ() warning: color and material output requested outputting only "
      "materials.\n"}},
};

}  // namespace

namespace glm_detail {

uint32_t _glmReconcileMode(const GlmModel* model, uint32_t mode, ModeUser user) {
    for (const ModeStep& step : steps) {
        if (!(mode & step.bit)) continue;
        const bool dropped = step.serves ? !step.serves(model) : (mode & step.winner) != 0;
        if (!dropped) continue;
        if (const char* warning = step.warning[static_cast<int>(user)]) std::fputs(warning, stdout);
        mode &= ~step.bit;
    }
    return mode;
}

}  // namespace glm_detail
