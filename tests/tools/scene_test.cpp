// The viewer's scene preparation, without a window: which vertex normals a file without
// normals is given.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/model_fixture.h"
#include "view/scene.h"

namespace {

// Two squares folded 30 degrees along their shared edge (x = 0), which the crease angle of
// 90 smooths over; the smoothing groups, when written, keep it sharp.
//
//   1 --- 2 --- 3      the left square lies flat, the right one rises to z = 0.58
//   |     |     |
//   4 --- 5 --- 6
std::string folded(const char* leftGroup, const char* rightGroup) {
    return std::string("v -1 1 0\nv 0 1 0\nv 1 1 0.57735\nv -1 -1 0\nv 0 -1 0\nv 1 -1 0.57735\n") +
           leftGroup + "f 4 5 2 1\n" + rightGroup + "f 5 6 3 2\n";
}

// The number of distinct normals at the corners that name vertex `v`.
size_t normalsAt(const GlmModel* model, uint32_t v) {
    std::vector<fixture::Vec3> seen;
    for (uint32_t t = 0; t < model->trianglecount; ++t)
        for (int k = 0; k < 3; ++k)
            if (model->triangles[t].vertexidx[k] == v) {
                const fixture::Vec3 n = fixture::normal(model, model->triangles[t].normalidx[k]);
                if (std::find(seen.begin(), seen.end(), n) == seen.end()) seen.push_back(n);
            }
    return seen.size();
}

TEST(ViewSceneTest, SmoothingGroupsOrElseTheCreaseAngleGiveTheNormals) {
    const std::filesystem::path folder = fixture::makeTempDir();
    struct Case {
        const char* name;
        std::string text;
        size_t normalsOnTheFold;
        bool groupNormals;
    };
    const Case cases[] = {
        {"no groups: the crease angle smooths the fold", folded("", ""), 1, false},
        {"one group: smooth across the fold", folded("s 1\n", ""), 1, true},
        {"two groups: the fold stays sharp", folded("s 1\n", "s 2\n"), 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (folder / "folded.obj").string();
        std::ofstream(path) << c.text;
        std::string error;
        ViewScene* scene = viewLoadScene(path, false, 90.0f, &error, nullptr);
        ASSERT_NE(scene, nullptr) << error;
        EXPECT_EQ(scene->groupNormals, c.groupNormals);
        EXPECT_EQ(normalsAt(scene->model, 2), c.normalsOnTheFold);
        EXPECT_EQ(normalsAt(scene->model, 5), c.normalsOnTheFold);
        EXPECT_EQ(normalsAt(scene->model, 1), 1u);  // away from the fold, one face
        viewFreeScene(scene);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
