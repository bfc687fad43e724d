// The committed scene models load through the library without a word on the console,
// hold exactly what the generator says it wrote (its manifest, regenerated into the
// build tree), have no triangle without area, and have the proportions the scene's
// placements rely on.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "glm/glm.h"

namespace {

struct ManifestGroup {
    std::string name;  // as after "g ", without the blank the reader keeps
    uint32_t triangles = 0;
    std::string material;
};

struct ManifestModel {
    uint32_t vertices = 0, normals = 0, texcoords = 0, triangles = 0, materials = 0;
    std::vector<ManifestGroup> groups;
};

// Manifest lines: "model NAME vertices V normals N texcoords T triangles F materials M
// groups G", then one "group NAME triangles F material MAT" per group.
std::map<std::string, ManifestModel> readManifest() {
    std::map<std::string, ManifestModel> models;
    std::ifstream in(VARNEL_MODEL_MANIFEST);
    std::string line;
    ManifestModel* current = nullptr;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind, name, key;
        words >> kind >> name;
        if (kind == "model") {
            current = &models[name];
            uint32_t groups = 0;
            words >> key >> current->vertices >> key >> current->normals >> key >>
                current->texcoords >> key >> current->triangles >> key >> current->materials >>
                key >> groups;
        } else if (kind == "group" && current) {
            ManifestGroup group;
            group.name = name;
            words >> key >> group.triangles >> key >> group.material;
            current->groups.push_back(group);
        }
    }
    return models;
}

const std::map<std::string, ManifestModel>& manifest() {
    static const std::map<std::string, ManifestModel> models = readManifest();
    return models;
}

std::string modelPath(const std::string& name) {
    return std::string(VARNEL_MODELS_DIR) + "/" + name + ".obj";
}

const GlmGroup* findGroup(const GlmModel* model, const std::string& name) {
    for (const GlmGroup* group = model->groups; group; group = group->next)
        if (name == group->name) return group;
    return nullptr;
}

struct Bounds {
    std::array<float, 3> low, high;
};

Bounds measure(const GlmModel* model) {
    Bounds bounds{{model->vertices[3], model->vertices[4], model->vertices[5]},
                  {model->vertices[3], model->vertices[4], model->vertices[5]}};
    for (uint32_t i = 1; i <= model->vertexcount; ++i)
        for (int axis = 0; axis < 3; ++axis) {
            bounds.low[axis] = std::min(bounds.low[axis], model->vertices[3 * i + axis]);
            bounds.high[axis] = std::max(bounds.high[axis], model->vertices[3 * i + axis]);
        }
    return bounds;
}

const char* const kSceneModels[] = {"table", "lamp",   "apple", "trumpet",
                                    "cow",   "cessna", "al",    "dolphins"};

class SceneModel : public testing::TestWithParam<const char*> {};

TEST_P(SceneModel, LoadsSilentlyWithTheGeneratorsCountsAndGroups) {
    const std::string name = GetParam();
    auto entry = manifest().find(name);
    ASSERT_NE(entry, manifest().end()) << "no manifest entry for " << name;
    const ManifestModel& expected = entry->second;

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    GlmModel* model = glmReadOBJ(modelPath(name).c_str());
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");

    EXPECT_EQ(model->vertexcount, expected.vertices);
    EXPECT_EQ(model->normalcount, expected.normals);
    EXPECT_EQ(model->texcoordcount, expected.texcoords);
    EXPECT_EQ(model->trianglecount, expected.triangles);
    EXPECT_EQ(model->materialcount, expected.materials);
    // The reader's own "default" group comes on top of the file's groups; it stays
    // empty because every face follows a group line.
    EXPECT_EQ(model->groupcount, expected.groups.size() + 1);
    const GlmGroup* fallback = findGroup(model, "default");
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->trianglecount, 0u);
    for (const ManifestGroup& group : expected.groups) {
        SCOPED_TRACE(group.name);
        const GlmGroup* loaded = findGroup(model, " " + group.name);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->trianglecount, group.triangles);
        ASSERT_LT(loaded->material, model->materialcount);
        EXPECT_EQ(std::string(model->materials[loaded->material].name), group.material);
    }
    glmFreeModel(model);
}

// The demo fits every model on every frame; a model whose box already spans -1..1
// around the origin is shown at its final size from the first frame on.
TEST_P(SceneModel, IsCentredWithLargestExtentTwo) {
    GlmModel* model = glmReadOBJ(modelPath(GetParam()).c_str());
    const Bounds bounds = measure(model);
    float largest = 0;
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        EXPECT_LE(bounds.low[axis], 0.0f);
        EXPECT_GE(bounds.high[axis], 0.0f);
        EXPECT_NEAR(bounds.low[axis] + bounds.high[axis], 0.0f, 1e-4f);
        largest = std::max(largest, bounds.high[axis] - bounds.low[axis]);
    }
    EXPECT_NEAR(largest, 2.0f, 1e-4f);
    EXPECT_NEAR(glmFitToUnitCube(model), 1.0f, 1e-4f);
    glmFreeModel(model);
}

// A triangle without area has no facet normal to give, which the normal generation and
// any lit drawing of the model would trip over.
TEST_P(SceneModel, HasNoTriangleWithoutArea) {
    GlmModel* model = glmReadOBJ(modelPath(GetParam()).c_str());
    uint32_t flat = 0;
    for (uint32_t t = 0; t < model->trianglecount; ++t) {
        const uint32_t* corner = model->triangles[t].vertexidx;
        const float* a = &model->vertices[3 * corner[0]];
        const float* b = &model->vertices[3 * corner[1]];
        const float* c = &model->vertices[3 * corner[2]];
        const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                             u[0] * v[1] - u[1] * v[0]};
        if (n[0] * n[0] + n[1] * n[1] + n[2] * n[2] < 1e-18) ++flat;
    }
    EXPECT_EQ(flat, 0u);
    glmFreeModel(model);
}

INSTANTIATE_TEST_SUITE_P(Scene, SceneModel, testing::ValuesIn(kSceneModels),
                         [](const testing::TestParamInfo<const char*>& param) {
                             return std::string(param.param);
                         });

// Height over largest extent, which decides where a fitted model stands: the table top
// must meet the lamp and the apple at 3.2, the cow and al must reach the floor.
TEST(SceneModelProportions, HeightsSuitTheirPlacements) {
    struct Case {
        const char* name;
        float low, high;
    };
    const Case cases[] = {
        {"table", 0.58f, 0.62f}, {"cow", 0.58f, 0.62f}, {"lamp", 1.0f, 1.0f},
        {"apple", 1.0f, 1.0f},   {"al", 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlmModel* model = glmReadOBJ(modelPath(c.name).c_str());
        const Bounds bounds = measure(model);
        float largest = 0;
        for (int axis = 0; axis < 3; ++axis)
            largest = std::max(largest, bounds.high[axis] - bounds.low[axis]);
        const float ratio = (bounds.high[1] - bounds.low[1]) / largest;
        EXPECT_GE(ratio, c.low - 1e-4f);
        EXPECT_LE(ratio, c.high + 1e-4f);
        glmFreeModel(model);
    }
}

}  // namespace
