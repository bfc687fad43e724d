// convert.cpp: read, apply the operations in command-line order, write.
#include "obj/convert.h"

#include <cstdio>
#include <string>
#include <vector>

#include "common/corners.h"
#include "common/fit.h"
#include "common/load.h"
#include "common/progress.h"
#include "obj/safe_write.h"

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

// fullMode without the normals or texture coordinates that some corners lack (said on
// standard error), so that the file written can be read back.
uint32_t writableMode(const GlmModel* model) {
    uint32_t mode = fullMode(model);
    // A corner without its index would be written as index 0, which no reader takes.
    if ((mode & GLM_MODE_SMOOTH) && !toolEveryCornerHasNormal(model)) {
        std::fprintf(stderr,
                     "%s: not every corner has a normal; normals are not written "
                     "(--normals ANGLE computes them for all)\n",
                     kProgram);
        mode &= ~uint32_t{GLM_MODE_SMOOTH};
        if (model->facetnorms) mode |= GLM_MODE_FLAT;
    }
    if ((mode & GLM_MODE_TEXTURE) && !toolEveryCornerHasTexcoord(model)) {
        std::fprintf(stderr,
                     "%s: not every corner has a texture coordinate; texture "
                     "coordinates are not written (--planar or --sphere make them for all)\n",
                     kProgram);
        mode &= ~uint32_t{GLM_MODE_TEXTURE};
    }
    return mode;
}

}  // namespace

int runConvert(const ObjArguments& arguments) {
    std::vector<std::string> warnings;
    std::string error;
    progressBegin(kProgram, "reading " + arguments.input);
    GlmModel* model = toolLoadModel(arguments.input.c_str(), arguments.exact, &warnings, &error);
    progressEnd();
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
    const uint32_t mode = arguments.modeGiven ? arguments.mode : writableMode(model);
    progressBegin(kProgram, "writing " + arguments.output);
    const bool written = safeWriteOBJ(model, arguments.output, mode, &error);
    progressEnd();
    glmFreeModel(model);
    if (!written) {
        std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
        return 1;
    }
    return 0;
}
