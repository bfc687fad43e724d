// model_fixture.h: small models built by hand for the model library's tests, laid out
// exactly as the reader lays them out: malloc'd arrays indexed from 1 with element 0
// zero, every unset index field 0, one group list with the newest group first; and the
// temporary directories and file reading the writer's tests use.

#ifndef VARNEL_TESTS_SUPPORT_MODEL_FIXTURE_H
#define VARNEL_TESTS_SUPPORT_MODEL_FIXTURE_H

#include <stdlib.h>  // mkdtemp

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "glm/glm.h"

namespace fixture {

using Vec3 = std::array<float, 3>;
using Vec2 = std::array<float, 2>;
using Corners = std::array<uint32_t, 3>;

// A 1-based coordinate array of `items` vectors of `width` floats, element 0 zero.
template <size_t width>
inline float* coordinateArray(const std::vector<std::array<float, width>>& items) {
    float* array = static_cast<float*>(std::calloc((items.size() + 1) * width, sizeof(float)));
    for (size_t i = 0; i < items.size(); ++i)
        std::memcpy(array + (i + 1) * width, items[i].data(), width * sizeof(float));
    return array;
}

inline char* copyOf(const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// Vertices 1..n and triangles naming them; every triangle in the one group "default".
inline GlmModel* model(const std::vector<Vec3>& vertices, const std::vector<Corners>& triangles) {
    GlmModel* m = static_cast<GlmModel*>(std::calloc(1, sizeof(GlmModel)));
    m->filepath = copyOf("hand.obj");
    m->vertexcount = static_cast<uint32_t>(vertices.size());
    m->vertices = coordinateArray(vertices);
    m->trianglecount = static_cast<uint32_t>(triangles.size());
    m->triangles =
        static_cast<GlmTriangle*>(std::calloc(triangles.size() + 1, sizeof(GlmTriangle)));
    for (size_t t = 0; t < triangles.size(); ++t)
        for (int k = 0; k < 3; ++k) m->triangles[t].vertexidx[k] = triangles[t][k];

    GlmGroup* group = static_cast<GlmGroup*>(std::calloc(1, sizeof(GlmGroup)));
    group->name = copyOf("default");
    group->trianglecount = m->trianglecount;
    group->triangles = static_cast<uint32_t*>(std::calloc(triangles.size() + 1, sizeof(uint32_t)));
    for (uint32_t t = 0; t < m->trianglecount; ++t) group->triangles[t] = t;
    m->groups = group;
    m->groupcount = 1;
    return m;
}

// Replaces one coordinate array and, for the first indices.size() triangles, the
// corners' indices into it.
template <size_t width>
inline void replaceCoordinates(GlmModel* m, float*& array, uint32_t& count,
                               const std::vector<std::array<float, width>>& items,
                               uint32_t (GlmTriangle::*field)[3],
                               const std::vector<Corners>& indices) {
    std::free(array);
    count = static_cast<uint32_t>(items.size());
    array = coordinateArray(items);
    for (size_t t = 0; t < indices.size(); ++t)
        for (int k = 0; k < 3; ++k) (m->triangles[t].*field)[k] = indices[t][k];
}

inline void setNormals(GlmModel* m, const std::vector<Vec3>& normals,
                       const std::vector<Corners>& normalidx) {
    replaceCoordinates(m, m->normals, m->normalcount, normals, &GlmTriangle::normalidx, normalidx);
}

inline void setTexcoords(GlmModel* m, const std::vector<Vec2>& texcoords,
                         const std::vector<Corners>& texcoordidx) {
    replaceCoordinates(m, m->texcoords, m->texcoordcount, texcoords, &GlmTriangle::texcoordidx,
                       texcoordidx);
}

// Facet normal t + 1 belongs to triangle t, as the library numbers them.
inline void setFacetNormals(GlmModel* m, const std::vector<Vec3>& facetnorms) {
    std::free(m->facetnorms);
    m->facetnormcount = static_cast<uint32_t>(facetnorms.size());
    m->facetnorms = coordinateArray(facetnorms);
    for (uint32_t t = 0; t < m->trianglecount; ++t) m->triangles[t].facetidx = t + 1;
}

struct Material {
    std::string name;
    std::array<float, 4> diffuse{0.8f, 0.8f, 0.8f, 1.0f};
    std::array<float, 4> ambient{0.2f, 0.2f, 0.2f, 1.0f};
    std::array<float, 4> specular{0.0f, 0.0f, 0.0f, 1.0f};
    float shininess = 65.0f;
};

inline void setMaterials(GlmModel* m, const std::vector<Material>& materials) {
    m->materialcount = static_cast<uint32_t>(materials.size());
    m->materials =
        static_cast<GlmMaterial*>(std::calloc(materials.size() + 1, sizeof(GlmMaterial)));
    for (size_t i = 0; i < materials.size(); ++i) {
        GlmMaterial& out = m->materials[i];
        out.name = copyOf(materials[i].name);
        std::memcpy(out.diffuse, materials[i].diffuse.data(), sizeof out.diffuse);
        std::memcpy(out.ambient, materials[i].ambient.data(), sizeof out.ambient);
        std::memcpy(out.specular, materials[i].specular.data(), sizeof out.specular);
        out.shininess = materials[i].shininess;
    }
}

struct Group {
    std::string name;
    std::vector<uint32_t> triangles;
    uint32_t material = 0;
};

// Replaces the group list; `groups` stands in list order, head (newest) first.
inline void setGroups(GlmModel* m, const std::vector<Group>& groups) {
    // The old list leaves with an otherwise empty model, so the library's own release
    // frees it.
    GlmModel* old = static_cast<GlmModel*>(std::calloc(1, sizeof(GlmModel)));
    old->groups = m->groups;
    glmFreeModel(old);
    m->groups = nullptr;
    GlmGroup** link = &m->groups;
    for (const Group& g : groups) {
        GlmGroup* group = static_cast<GlmGroup*>(std::calloc(1, sizeof(GlmGroup)));
        group->name = copyOf(g.name);
        group->trianglecount = static_cast<uint32_t>(g.triangles.size());
        group->triangles =
            static_cast<uint32_t*>(std::calloc(g.triangles.size() + 1, sizeof(uint32_t)));
        std::copy(g.triangles.begin(), g.triangles.end(), group->triangles);
        group->material = g.material;
        *link = group;
        link = &group->next;
    }
    m->groupcount = static_cast<uint32_t>(groups.size());
}

// The library's own release: a hand-built model must be one glmFreeModel can free.
struct Release {
    void operator()(GlmModel* m) const { glmFreeModel(m); }
};
using Owned = std::unique_ptr<GlmModel, Release>;

inline Vec3 vertex(const GlmModel* m, uint32_t i) {
    return {m->vertices[3 * i], m->vertices[3 * i + 1], m->vertices[3 * i + 2]};
}
inline Vec3 normal(const GlmModel* m, uint32_t i) {
    return {m->normals[3 * i], m->normals[3 * i + 1], m->normals[3 * i + 2]};
}
inline Vec3 facetNormal(const GlmModel* m, uint32_t i) {
    return {m->facetnorms[3 * i], m->facetnorms[3 * i + 1], m->facetnorms[3 * i + 2]};
}
inline Vec2 texcoord(const GlmModel* m, uint32_t i) {
    return {m->texcoords[2 * i], m->texcoords[2 * i + 1]};
}

// Elements 1..count of a coordinate array.
template <size_t width>
inline std::vector<std::array<float, width>> coordinatesOf(const float* array, uint32_t count) {
    std::vector<std::array<float, width>> out(count);
    for (uint32_t i = 0; i < count; ++i)
        std::memcpy(out[i].data(), array + (static_cast<size_t>(i) + 1) * width, sizeof out[i]);
    return out;
}

// One index field of every triangle, such as &GlmTriangle::normalidx, in triangle order.
inline std::vector<Corners> indicesOf(const GlmModel* m, uint32_t (GlmTriangle::*field)[3]) {
    std::vector<Corners> out;
    for (uint32_t t = 0; t < m->trianglecount; ++t) {
        const uint32_t* i = m->triangles[t].*field;
        out.push_back({i[0], i[1], i[2]});
    }
    return out;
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
    GlmModel* m =
        model({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {-0.5f, 2.25f, 1e-7f}}, {{1, 2, 3}, {1, 3, 4}});
    std::free(m->filepath);
    m->filepath = copyOf("models/two.obj");
    m->mtlfile = copyOf("../../somewhere/lib.mtl");
    setNormals(m, {{0, 0, 1}, {0, 0, -1}}, {{2, 1, 2}, {1, 2, 2}});
    setTexcoords(m, {{0, 0}, {1, 0}, {0.5f, 1}}, {{1, 2, 3}, {1, 3, 2}});
    setFacetNormals(m, {{0, 0, 1}, {0, 1, 0}});
    Material red{"red"};
    red.ambient = {0.1f, 0, 0, 1};
    red.diffuse = {1, 0, 0, 1};
    red.specular = {0.5f, 0.5f, 0.5f, 1};
    red.shininess = shininessOfNs65();
    setMaterials(m, {{"default"}, red});
    setGroups(m, {{" empty", {}, 0}, {" side", {1}, 1}, {"default", {0}, 0}});
    return m;
}

inline void freeArray(float*& array) {
    std::free(array);
    array = nullptr;
}

// A fresh directory below the system's temporary directory; the caller removes it.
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

#endif  // VARNEL_TESTS_SUPPORT_MODEL_FIXTURE_H
