// Every real OBJ file that the reader accepts goes through the model operations of
// this folder's neighbours and is drawn in every mode: every pointer handed to OpenGL
// must point into the model's own arrays, and no generated vector may be NaN.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "glm/glm.h"
#include "glm/read.h"
#include "tests/draw/gl_recorder.h"
#include "tests/support/corpus.h"

namespace {

// The corpus's files named .obj, as full paths.
std::vector<std::string> corpusModels() {
    std::vector<std::string> paths;
    for (const std::string& file : corpus::objInputs())
        if (std::filesystem::path(file).extension() == ".obj")
            paths.push_back((corpus::root() / file).string());
    return paths;
}

// Draws in every mode and returns the calls that sent a pointer from outside the model.
std::vector<std::string> foreignPointers(GlmModel* model) {
    std::vector<std::string> foreign;
    for (uint32_t mode = 0; mode < 32; ++mode) {
        recorder::start(model);
        glmDraw(model, mode);
        for (const std::string& call : recorder::calls())
            if (call.find("foreign") != std::string::npos)
                foreign.push_back(std::to_string(mode) + ": " + call);
        if (foreign.size() > 5) break;
    }
    return foreign;
}

size_t nanCount(const float* array, uint32_t count, int width) {
    size_t nans = 0;
    for (size_t i = width; array && i < (static_cast<size_t>(count) + 1) * width; ++i)
        nans += std::isnan(array[i]);
    return nans;
}

bool finiteVertices(const GlmModel* m) {
    for (size_t i = 3; i < (static_cast<size_t>(m->vertexcount) + 1) * 3; ++i)
        if (!std::isfinite(m->vertices[i])) return false;
    return true;
}

TEST(CorpusDraw, EveryLoadedModelDrawsFromItsOwnArraysInEveryMode) {
    VARNEL_SKIP_WITHOUT_CORPUS();
    size_t loaded = 0;
    for (const std::string& path : corpusModels()) {
        SCOPED_TRACE(path);
        glm_detail::GlmReadFailure failure{};
        testing::internal::CaptureStdout();
        GlmModel* model = glm_detail::_glmParseOBJ(path.c_str(), &failure);
        testing::internal::GetCapturedStdout();
        if (!model) continue;
        ++loaded;

        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(foreignPointers(model), std::vector<std::string>{}) << "as read";
        const bool finite = finiteVertices(model);
        glmFitToUnitCube(model);
        float dimensions[3];
        glmMeasureDimensions(model, dimensions);
        glmComputeFacetNormals(model);
        glmVertexNormals(model, 90);
        glmSphereTexCoords(model);
        EXPECT_EQ(foreignPointers(model), std::vector<std::string>{}) << "with generated normals";
        glmPlanarTexCoords(model);
        glmFlipWinding(model);
        EXPECT_EQ(foreignPointers(model), std::vector<std::string>{})
            << "flipped, planar texcoords";
        testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();

        // A file with huge or infinite coordinates may overflow the extents; with finite
        // ones no generated vector may be NaN.
        if (finite) {
            EXPECT_EQ(nanCount(model->facetnorms, model->facetnormcount, 3), 0u);
            EXPECT_EQ(nanCount(model->normals, model->normalcount, 3), 0u);
            EXPECT_EQ(nanCount(model->texcoords, model->texcoordcount, 2), 0u);
        }
        glmFreeModel(model);
    }
    EXPECT_GT(loaded, 20u) << "the corpus was not found, or the reader refuses it";
}

}  // namespace
