// info.cpp: what a model holds, as text for people or as JSON for programs. Both forms
// print the same summary, gathered once.
#include "obj/info.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "common/load.h"
#include "common/progress.h"
#include "obj/json.h"

namespace {

struct GroupSummary {
    const char* name;
    uint32_t triangles;
    const char* material;  // null when the group names no material of the model
};

struct ModelSummary {
    const GlmModel* model;
    std::vector<GroupSummary> groups;  // in file order: the list is newest first
    bool hasBounds = false;            // false for a model without vertices
    float min[3] = {0, 0, 0};
    float max[3] = {0, 0, 0};
    std::vector<std::string> warnings;
};

void gatherGroups(const GlmModel* model, ModelSummary* summary) {
    for (const GlmGroup* group = model->groups; group; group = group->next) {
        const char* material = nullptr;
        if (model->materials && group->material < model->materialcount)
            material = model->materials[group->material].name;
        summary->groups.push_back({group->name, group->trianglecount, material});
    }
    std::reverse(summary->groups.begin(), summary->groups.end());
}

void gatherBounds(const GlmModel* model, ModelSummary* summary) {
    for (uint32_t i = 1; i <= model->vertexcount; ++i) {
        const float* v = &model->vertices[3 * i];
        for (int axis = 0; axis < 3; ++axis) {
            if (!summary->hasBounds || v[axis] < summary->min[axis]) summary->min[axis] = v[axis];
            if (!summary->hasBounds || v[axis] > summary->max[axis]) summary->max[axis] = v[axis];
        }
        summary->hasBounds = true;
    }
}

// The dimensions are the true extents, maximum minus minimum.
float extent(const ModelSummary& summary, int axis) {
    return summary.max[axis] - summary.min[axis];
}

std::string jsonTriple(const float* values, int count = 3) {
    std::string out = "[";
    for (int i = 0; i < count; ++i) out += (i ? ", " : "") + jsonNumber(values[i]);
    return out + "]";
}

void printJson(const ModelSummary& summary) {
    const GlmModel* model = summary.model;
    std::printf("{\n  \"file\": %s,\n", jsonStringOrNull(model->filepath).c_str());
    std::printf(
        "  \"vertices\": %u,\n  \"normals\": %u,\n  \"texcoords\": %u,\n"
        "  \"triangles\": %u,\n",
        model->vertexcount, model->normalcount, model->texcoordcount, model->trianglecount);
    std::printf("  \"mtllib\": %s,\n", jsonStringOrNull(model->mtlfile).c_str());
    std::printf("  \"groups\": [");
    for (size_t i = 0; i < summary.groups.size(); ++i) {
        const GroupSummary& group = summary.groups[i];
        std::printf("%s\n    {\"name\": %s, \"triangles\": %u, \"material\": %s}", i ? "," : "",
                    jsonStringOrNull(group.name).c_str(), group.triangles,
                    jsonStringOrNull(group.material).c_str());
    }
    std::printf("%s],\n  \"materials\": [", summary.groups.empty() ? "" : "\n  ");
    for (uint32_t i = 0; model->materials && i < model->materialcount; ++i) {
        const GlmMaterial& m = model->materials[i];
        std::printf(
            "%s\n    {\"name\": %s, \"diffuse\": %s, \"ambient\": %s, \"specular\": %s, "
            "\"emissive\": %s, \"shininess\": %s, \"diffusemap\": %s}",
            i ? "," : "", jsonStringOrNull(m.name).c_str(), jsonTriple(m.diffuse, 4).c_str(),
            jsonTriple(m.ambient, 4).c_str(), jsonTriple(m.specular, 4).c_str(),
            jsonTriple(m.emissive, 4).c_str(), jsonNumber(m.shininess).c_str(),
            jsonStringOrNull(m.diffusemap).c_str());
    }
    std::printf("%s],\n", model->materialcount && model->materials ? "\n  " : "");
    if (summary.hasBounds) {
        const float dimensions[3] = {extent(summary, 0), extent(summary, 1), extent(summary, 2)};
        std::printf("  \"bounds\": {\"min\": %s, \"max\": %s},\n  \"dimensions\": %s,\n",
                    jsonTriple(summary.min).c_str(), jsonTriple(summary.max).c_str(),
                    jsonTriple(dimensions).c_str());
    } else {
        std::printf("  \"bounds\": {\"min\": null, \"max\": null},\n  \"dimensions\": null,\n");
    }
    std::printf("  \"warnings\": [");
    for (size_t i = 0; i < summary.warnings.size(); ++i)
        std::printf("%s\n    %s", i ? "," : "", jsonString(summary.warnings[i]).c_str());
    std::printf("%s]\n}\n", summary.warnings.empty() ? "" : "\n  ");
}

void printColour(const char* label, const float* rgba) {
    std::printf(" %s %g %g %g %g", label, rgba[0], rgba[1], rgba[2], rgba[3]);
}

// Names are shown as JSON strings: quoted, with blanks and odd bytes visible.
void printText(const ModelSummary& summary) {
    const GlmModel* model = summary.model;
    std::printf("file: %s\n", jsonStringOrNull(model->filepath).c_str());
    std::printf("vertices: %u\nnormals: %u\ntexcoords: %u\ntriangles: %u\n", model->vertexcount,
                model->normalcount, model->texcoordcount, model->trianglecount);
    std::printf("mtllib: %s\n", jsonStringOrNull(model->mtlfile).c_str());
    std::printf("groups: %zu\n", summary.groups.size());
    for (const GroupSummary& group : summary.groups)
        std::printf("  %s: %u triangles, material %s\n", jsonStringOrNull(group.name).c_str(),
                    group.triangles, jsonStringOrNull(group.material).c_str());
    const uint32_t materialcount = model->materials ? model->materialcount : 0;
    std::printf("materials: %u\n", materialcount);
    for (uint32_t i = 0; i < materialcount; ++i) {
        const GlmMaterial& m = model->materials[i];
        std::printf("  %s:", jsonStringOrNull(m.name).c_str());
        printColour("diffuse", m.diffuse);
        printColour("ambient", m.ambient);
        printColour("specular", m.specular);
        printColour("emissive", m.emissive);
        std::printf(" shininess %g", m.shininess);
        if (m.diffusemap) std::printf(" map_Kd %s", jsonString(m.diffusemap).c_str());
        std::printf("\n");
    }
    if (summary.hasBounds) {
        std::printf("bounds: min %g %g %g, max %g %g %g\n", summary.min[0], summary.min[1],
                    summary.min[2], summary.max[0], summary.max[1], summary.max[2]);
        std::printf("dimensions: %g %g %g\n", extent(summary, 0), extent(summary, 1),
                    extent(summary, 2));
    } else {
        std::printf("bounds: none (no vertices)\ndimensions: none\n");
    }
    std::printf("warnings: %zu\n", summary.warnings.size());
    for (const std::string& warning : summary.warnings)
        std::printf("  %s\n", jsonString(warning).c_str());
}

}  // namespace

int runInfo(const ObjArguments& arguments) {
    ModelSummary summary;
    std::string error;
    progressBegin("varnel-obj", "reading " + arguments.input);
    GlmModel* model =
        toolLoadModel(arguments.input.c_str(), arguments.exact, &summary.warnings, &error);
    progressEnd();
    if (!model) {
        std::fprintf(stderr, "varnel-obj: %s\n", error.c_str());
        return 1;
    }
    summary.model = model;
    gatherGroups(model, &summary);
    gatherBounds(model, &summary);
    if (arguments.json)
        printJson(summary);
    else
        printText(summary);
    glmFreeModel(model);
    return 0;
}
