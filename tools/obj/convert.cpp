// convert.cpp: read, apply the operations in command-line order, write with
// glmSaveOBJWithOptions, its progress on the progress line.
#include "obj/convert.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/fit.h"
#include "common/load.h"
#include "common/progress.h"
#include "obj/input.h"

namespace {

const char kProgram[] = "varnel-obj";

// Vertex normals are averaged from facet normals, which are made first when missing.
void smoothNormals(GlmModel* model, float angle) {
    if (!model->facetnorms) glmComputeFacetNormals(model);
    glmVertexNormals(model, angle);
}

void apply(GlmModel* model, const ObjOperation& operation) {
    switch (operation.kind) {
        case ObjOperationKind::Fit:
            toolFitModel(model);
            break;
        case ObjOperationKind::Scale:
            glmScaleModel(model, operation.value);
            break;
        case ObjOperationKind::Flip:
            glmFlipWinding(model);
            break;
        case ObjOperationKind::Weld:
            glmMergeVertices(model, operation.value);
            break;
        case ObjOperationKind::FacetNormals:
            glmComputeFacetNormals(model);
            break;
        case ObjOperationKind::Normals:
            smoothNormals(model, operation.value);
            break;
        case ObjOperationKind::Planar:
            glmPlanarTexCoords(model);
            break;
        case ObjOperationKind::Sphere:
            // The sphere map is made from vertex normals; a model without any gets them
            // as the viewer would show it, at a 90 degree crease.
            if (!model->normals) {
                std::fprintf(stderr,
                             "%s: --sphere: the model has no normals; computing them "
                             "at 90 degrees\n",
                             kProgram);
                smoothNormals(model, 90.0f);
            }
            glmSphereTexCoords(model);
            break;
    }
}

// The mode that writes everything the model has: smooth normals (or else facet
// normals), texture coordinates and materials.
uint32_t fullMode(const GlmModel* model) {
    uint32_t mode = GLM_MODE_NONE;
    if (model->normals)
        mode |= GLM_MODE_SMOOTH;
    else if (model->facetnorms)
        mode |= GLM_MODE_FLAT;
    if (model->texcoords) mode |= GLM_MODE_TEXTURE;
    if (model->materials) mode |= GLM_MODE_MATERIAL;
    return mode;
}

// Bits of a --mode the model cannot serve; the writer leaves them out without a word.
void reportUnservedMode(const GlmModel* model, uint32_t mode) {
    const struct {
        uint32_t bit;
        bool served;
        const char* what;
    } bits[] = {
        {GLM_MODE_FLAT, model->facetnorms != nullptr, "flat: the model has no facet normals"},
        {GLM_MODE_SMOOTH, model->normals != nullptr, "smooth: the model has no normals"},
        {GLM_MODE_TEXTURE, model->texcoords != nullptr,
         "texture: the model has no texture coordinates"},
        {GLM_MODE_COLOR, model->materials != nullptr, "color: the model has no materials"},
        {GLM_MODE_MATERIAL, model->materials != nullptr, "material: the model has no materials"},
    };
    for (const auto& bit : bits)
        if ((mode & bit.bit) && !bit.served)
            std::fprintf(stderr, "%s: --mode %s; not written\n", kProgram, bit.what);
}

// Whether a face line gives the triangle's corners back with the indices they have (of
// the kinds written): the line takes its form from its first corner ("v/t/n", "v//n") and
// later corners may stop short of it ("v", "v/t", "v//"). Where it cannot, the writer
// gives the line a kind only for all its corners.
bool faceLineKeeps(const GlmTriangle& t, bool texture, bool smooth) {
    const auto has = [](const uint32_t(&i)[3], bool written, int k) { return written && i[k]; };
    bool led = true, anyTexture = false;
    for (int k = 0; k < 3; ++k) {
        const bool tk = has(t.texcoordidx, texture, k), nk = has(t.normalidx, smooth, k);
        const bool t0 = has(t.texcoordidx, texture, 0), n0 = has(t.normalidx, smooth, 0);
        anyTexture = anyTexture || tk;
        led = led && tk <= t0 && nk <= n0 && (!nk || !t0 || tk);
    }
    return led || !anyTexture;
}

// Triangles that have an index of the kind at some corners but not at all three, where
// the face line cannot keep them so.
uint32_t partlyIndexed(const GlmModel* model, const uint32_t (GlmTriangle::*field)[3], bool texture,
                       bool smooth) {
    uint32_t count = 0;
    for (uint32_t t = 0; t < model->trianglecount; ++t) {
        const uint32_t* i = model->triangles[t].*field;
        const int set = (i[0] != 0) + (i[1] != 0) + (i[2] != 0);
        count += (set == 1 || set == 2) && !faceLineKeeps(model->triangles[t], texture, smooth);
    }
    return count;
}

// Says what the file written with `mode` cannot keep.
void reportLosses(const GlmModel* model, uint32_t mode) {
    const bool smooth = (mode & GLM_MODE_SMOOTH) && model->normals;
    const bool texture = (mode & GLM_MODE_TEXTURE) && model->texcoords;
    if (uint32_t n = smooth ? partlyIndexed(model, &GlmTriangle::normalidx, texture, smooth) : 0)
        std::fprintf(stderr,
                     "%s: %u triangle%s a normal at some corners only; written without normals "
                     "(--normals ANGLE computes them for all)\n",
                     kProgram, n, n == 1 ? " has" : "s have");
    if (uint32_t n = texture ? partlyIndexed(model, &GlmTriangle::texcoordidx, texture, smooth) : 0)
        std::fprintf(stderr,
                     "%s: %u triangle%s a texture coordinate at some corners only; written "
                     "without texture coordinates (--planar or --sphere make them for all)\n",
                     kProgram, n, n == 1 ? " has" : "s have");
}

}  // namespace

int runConvert(const ObjArguments& arguments) {
    std::vector<std::string> warnings;
    std::string error;
    GlmModel* model = objReadInput(arguments, &warnings, &error);
    if (!model) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
        return 1;
    }
    printWarnings(kProgram, warnings);
    for (const ObjOperation& operation : arguments.operations) {
        progressBegin(kProgram, objOperationName(operation.kind) + 2);
        apply(model, operation);
        progressEnd();
    }
    const uint32_t mode = arguments.modeGiven ? arguments.mode : fullMode(model);
    if (arguments.modeGiven) reportUnservedMode(model, mode);
    reportLosses(model, mode);
    // A file size limit then fails the write, which is reported, instead of ending the
    // program without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    // The save counts the items it writes, its text's length not being known beforehand.
    progressBegin(kProgram, "writing " + arguments.output, ProgressUnit::Items);
    GlmSaveOptions options{};
    options.progress = progressCallback;
    char* message = nullptr;
    const int saved =
        glmSaveOBJWithOptions(model, arguments.output.c_str(), mode, &options, &message);
    progressEnd();
    glmFreeModel(model);
    if (saved != 0) {
        std::fprintf(stderr, "%s: %s\n", kProgram,
                     message ? message : (arguments.output + ": cannot be written").c_str());
        std::free(message);
        return 1;
    }
    return 0;
}
