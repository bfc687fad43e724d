// summary.cpp: gathering what info reports, and the names both forms share.
#include "obj/summary.h"

#include <algorithm>
#include <unordered_set>

// Collects into one ModelSummary the counts, group list and bounds of a model, and holds the
// tables of MTL statement names. summarizeModel sets the counts, then appends the groups and
// widens the bounds, so it needs a freshly constructed summary: a second call on the same one
// would add the groups again and keep the old bounds. Group and material names are borrowed
// pointers, so the model must outlive the summary.
const char* const kMapStatements[GLM_MAP_COUNT] = {
    "map_Ka", "map_Kd", "map_Ks", "map_Ns", "map_d",  "bump",   "disp",
    "decal",  "refl",   "norm",   "map_Pr", "map_Pm", "map_Ps", "map_Ke",
};

const PbrValue kPbrValues[7] = {
    {"Pr", "roughness", &GlmMaterial::roughness},
    {"Pm", "metallic", &GlmMaterial::metallic},
    {"Ps", "sheen", &GlmMaterial::sheen},
    {"Pc", "clearcoat", &GlmMaterial::clearcoat},
    {"Pcr", "clearcoatroughness", &GlmMaterial::clearcoatroughness},
    {"aniso", "anisotropy", &GlmMaterial::anisotropy},
    {"anisor", "anisotropyrotation", &GlmMaterial::anisotropyrotation},
};

namespace {

void gatherGroups(const GlmModel* model, ModelSummary* summary) {
    for (const GlmGroup* group = model->groups; group; group = group->next) {
        const char* material = nullptr;
        // An index past the materials leaves the name null rather than reading beyond the array.
        if (model->materials && group->material < model->materialcount)
            material = model->materials[group->material].name;
        summary->groups.push_back({group->name, group->trianglecount, material});
    }
    std::reverse(summary->groups.begin(), summary->groups.end());
}

void gatherBounds(const GlmModel* model, ModelSummary* summary) {
    // Vertices count from 1: vertex i starts at float 3 * i, and the last is vertexcount itself.
    for (uint32_t i = 1; i <= model->vertexcount; ++i) {
        const float* v = &model->vertices[3 * i];
        for (int axis = 0; axis < 3; ++axis) {
            // The first vertex sets both ends, so a model lying wholly at x = 5 gets a minimum of
            // 5, not the initial 0.
            if (!summary->hasBounds || v[axis] < summary->min[axis]) summary->min[axis] = v[axis];
            if (!summary->hasBounds || v[axis] > summary->max[axis]) summary->max[axis] = v[axis];
        }
        summary->hasBounds = true;
    }
}

uint32_t countSmoothingGroups(const GlmModel* model) {
    if (!model->smoothing) return 0;
    // Per-triangle values 0, 1, 1, 4 give the set {0, 1, 4}, and 2 once 0 is erased.
    std::unordered_set<uint32_t> groups(model->smoothing, model->smoothing + model->trianglecount);
    groups.erase(0);  // "s off" and "s 0" are no group
    return static_cast<uint32_t>(groups.size());
}

}  // namespace

void summarizeModel(const GlmModel* model, ModelSummary* summary) {
    summary->model = model;
    summary->materialcount = model->materials ? model->materialcount : 0;
    summary->smoothinggroups = countSmoothingGroups(model);
    gatherGroups(model, summary);
    gatherBounds(model, summary);
}

float summaryExtent(const ModelSummary& summary, int axis) {
    return summary.max[axis] - summary.min[axis];
}
