// A small model built by hand, owning its arrays the way a read model does (malloc, so
// glmFreeModel releases it), and a temporary directory for the files the writer makes.

#ifndef VARNEL_TESTS_WRITE_MODEL_FIXTURE_H
#define VARNEL_TESTS_WRITE_MODEL_FIXTURE_H

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdlib.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "glm/glm.h"

namespace fixture {

inline char* copyText(const char* text) {
    char* copy = static_cast<char*>(std::malloc(std::strlen(text) + 1));
    std::strcpy(copy, text);
    return copy;
}

inline float* floatArray(std::initializer_list<float> values) {
    float* array = static_cast<float*>(std::malloc(values.size() * sizeof(float)));
    std::copy(values.begin(), values.end(), array);
    return array;
}

inline GlmGroup* pushGroup(GlmModel* model, const char* name,
                           std::initializer_list<uint32_t> triangles, uint32_t material) {
    auto* group = static_cast<GlmGroup*>(std::calloc(1, sizeof(GlmGroup)));
    group->name = copyText(name);
    group->trianglecount = static_cast<uint32_t>(triangles.size());
    group->triangles =
        static_cast<uint32_t*>(std::malloc((triangles.size() + 1) * sizeof(uint32_t)));
    std::copy(triangles.begin(), triangles.end(), group->triangles);
    group->material = material;
    group->next = model->groups;
    model->groups = group;
    ++model->groupcount;
    return group;
}

inline void setMaterial(GlmMaterial* m, const char* name, std::initializer_list<float> ambient,
                        std::initializer_list<float> diffuse, std::initializer_list<float> specular,
                        float shininess) {
    m->name = copyText(name);
    std::copy(ambient.begin(), ambient.end(), m->ambient);
    std::copy(diffuse.begin(), diffuse.end(), m->diffuse);
    std::copy(specular.begin(), specular.end(), m->specular);
    m->ambient[3] = m->diffuse[3] = m->specular[3] = 1.0f;
    m->shininess = shininess;
}

// The shininess a library line "Ns 65" leaves in a material: n * 0.001 then * 128, each
// rounded to single precision.
inline float shininessOfNs65() {
    float s = static_cast<float>(65 * 0.001);
    return static_cast<float>(s * 128);
}

// Four vertices, two triangles, every kind of array, and three groups, newest first:
// " empty" (no triangles), " side" (triangle 1, material "red") and "default" (triangle 0).
//
//   3 --- 2      4
//   |   /        triangle 0: 1 2 3
//   | /          triangle 1: 1 3 4
//   1
inline GlmModel* twoTriangles() {
    auto* model = static_cast<GlmModel*>(std::calloc(1, sizeof(GlmModel)));
    model->filepath = copyText("models/two.obj");
    model->mtlfile = copyText("../../somewhere/lib.mtl");
    model->vertexcount = 4;
    model->vertices = floatArray({0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 1, 0, -0.5f, 2.25f, 1e-7f});
    model->normalcount = 2;
    model->normals = floatArray({0, 0, 0, 0, 0, 1, 0, 0, -1});
    model->texcoordcount = 3;
    model->texcoords = floatArray({0, 0, 0, 0, 1, 0, 0.5f, 1});
    model->facetnormcount = 2;
    model->facetnorms = floatArray({0, 0, 0, 0, 0, 1, 0, 1, 0});
    model->trianglecount = 2;
    model->triangles = static_cast<GlmTriangle*>(std::calloc(2, sizeof(GlmTriangle)));
    model->triangles[0] = {{1, 2, 3}, {2, 1, 2}, {1, 2, 3}, 1};
    model->triangles[1] = {{1, 3, 4}, {1, 2, 2}, {1, 3, 2}, 2};
    model->materialcount = 2;
    model->materials = static_cast<GlmMaterial*>(std::calloc(2, sizeof(GlmMaterial)));
    setMaterial(&model->materials[0], "default", {0.2f, 0.2f, 0.2f}, {0.8f, 0.8f, 0.8f}, {0, 0, 0},
                65.0f);
    setMaterial(&model->materials[1], "red", {0.1f, 0, 0}, {1, 0, 0}, {0.5f, 0.5f, 0.5f},
                shininessOfNs65());
    pushGroup(model, "default", {0}, 0);
    pushGroup(model, " side", {1}, 1);
    pushGroup(model, " empty", {}, 0);
    return model;
}

inline void freeArray(float*& array) {
    std::free(array);
    array = nullptr;
}

// A fresh directory below the system's temporary directory; removeTree deletes it.
inline std::filesystem::path makeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "varnel-XXXXXX").string();
    return ::mkdtemp(pattern.data());
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace fixture

#endif  // VARNEL_TESTS_WRITE_MODEL_FIXTURE_H
