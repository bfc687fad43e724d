// summary.h: what varnel-obj info reports of a model, gathered once for both its forms.
#ifndef VARNEL_TOOLS_OBJ_SUMMARY_H
#define VARNEL_TOOLS_OBJ_SUMMARY_H

#include <cstdint>
#include <string>
#include <vector>

#include "glm/glm.h"

struct GroupSummary {
    const char* name;
    uint32_t triangles;
    const char* material;  // null when the group names no material of the model
};

struct ModelSummary {
    const GlmModel* model;
    std::vector<GroupSummary> groups;  // in file order: the list is newest first
    uint32_t materialcount = 0;        // 0 when the model has no materials array
    uint32_t smoothinggroups = 0;      // distinct non-zero smoothing groups
    bool hasBounds = false;            // false for a model without vertices
    float min[3] = {0, 0, 0};
    float max[3] = {0, 0, 0};
    std::vector<std::string> warnings;
};

// Fills everything but the warnings, which the reading gives.
void summarizeModel(const GlmModel* model, ModelSummary* summary);

// The statement that names each map, indexed by GLM_MAP_*: "map_Kd", "bump", ...
extern const char* const kMapStatements[GLM_MAP_COUNT];

// The physically based values of a material in MTL order, with their statements and
// the names info gives them.
struct PbrValue {
    const char* statement;  // "Pr"
    const char* key;        // "roughness"
    float GlmMaterial::*value;
};
extern const PbrValue kPbrValues[7];

// The maximum minus the minimum on an axis.
float summaryExtent(const ModelSummary& summary, int axis);

// The two forms, on standard output.
void printInfoText(const ModelSummary& summary);
void printInfoJson(const ModelSummary& summary);

#endif  // VARNEL_TOOLS_OBJ_SUMMARY_H
