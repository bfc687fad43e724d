// model_compare.h: one comparison of two models, array for array: every count, every
// coordinate (the same float, NaN matching NaN), every index, the group list in order with
// names and materials, every field of every material and texture map, the lines, points
// and smoothing groups. Each array reports its first difference only.

#ifndef VARNEL_TESTS_SUPPORT_MODEL_COMPARE_H
#define VARNEL_TESTS_SUPPORT_MODEL_COMPARE_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "glm/glm.h"

namespace compare {

// Stricter than == for zeros and looser for NaN: 0.0f and -0.0f are equal to == but differ in
// their sign bit, so they count as different, while two NaNs match whatever their sign or payload.
inline bool sameFloat(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

// For failure messages. The quotes keep an empty name apart from a missing one, and the test for
// null comes first because a std::string must not be built from a null pointer.
inline std::string text(const char* s) {
    return s ? "\"" + std::string(s) + "\"" : "null";
}

// The first of `count` floats that differ, or -1.
inline int64_t firstFloatDifference(const float* a, const float* b, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (!sameFloat(a[i], b[i])) return static_cast<int64_t>(i);
    return -1;
}

// A 1-based coordinate array of `count` items of `width` floats (element 0 not compared).
inline void expectSameCoordinates(const char* what, const float* a, const float* b, uint32_t count,
                                  int width) {
    // An array absent from both models is a match, and the next line then returns. A failed ASSERT
    // leaves only this helper, so the caller goes on to its next array.
    ASSERT_EQ(a == nullptr, b == nullptr) << what << " present in one model only";
    if (!a) return;
    // Starting at `width` steps over element 0, so both arrays must hold (count + 1) * width
    // floats. The product is taken in size_t so that it cannot wrap at 32 bits.
    const int64_t at = firstFloatDifference(a + width, b + width, size_t(count) * width);
    // `at` counts floats from item 1. With width 3 and at = 4, the item named is 4 / 3 + 1 = 2 and
    // the values shown are a[7] and b[7], its second component.
    EXPECT_EQ(at, -1) << what << " " << (at / width + 1)
                      << " differ first: " << (at >= 0 ? a[width + at] : 0) << " and "
                      << (at >= 0 ? b[width + at] : 0);
}

template <typename Record, typename Same>
void expectSameRecords(const char* what, const Record* a, const Record* b, uint32_t count,
                       Same same) {
    // With a count of zero both sides are true, so null matches an allocated empty array. With a
    // larger count, null in just one model stops the comparison before anything is read.
    ASSERT_EQ(count == 0 || a == nullptr, count == 0 || b == nullptr) << what;
    for (uint32_t i = 0; i < count; ++i)
        if (!same(a[i], b[i])) {
            // The index counts from 0 here, unlike the item numbers in expectSameCoordinates.
            ADD_FAILURE() << what << " " << i << " differ first";
            return;
        }
}

inline bool sameTriangle(const GlmTriangle& a, const GlmTriangle& b) {
    // Comparing bytes covers a field added to the record later without a change here, but it
    // relies on a record without padding, whose bytes could differ between equal triangles.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline bool sameLine(const GlmLine& a, const GlmLine& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Null matches only null: null against "" is a difference, and strcmp runs only when both pointers
// are set.
inline bool sameString(const char* a, const char* b) {
    return (!a && !b) || (a && b && std::strcmp(a, b) == 0);
}

// Unlike expectSameCoordinates this compares from element 0, as suits the fixed arrays inside
// materials and textures.
inline bool sameFloats(const float* a, const float* b, size_t n) {
    return firstFloatDifference(a, b, n) < 0;
}

// Every check is an EXPECT, so one run reports all the fields that differ, and the trace adds
// which map they belong to.
inline void expectSameTexture(const std::string& where, const GlmTexture& a, const GlmTexture& b) {
    SCOPED_TRACE(where);
    EXPECT_PRED2(sameString, a.path, b.path);
    EXPECT_TRUE(sameFloats(a.offset, b.offset, 3)) << "-o";
    EXPECT_TRUE(sameFloats(a.scale, b.scale, 3)) << "-s";
    EXPECT_TRUE(sameFloats(a.turbulence, b.turbulence, 3)) << "-t";
    EXPECT_TRUE(sameFloat(a.base, b.base) && sameFloat(a.gain, b.gain)) << "-mm";
    EXPECT_TRUE(sameFloat(a.boost, b.boost)) << "-boost";
    EXPECT_TRUE(sameFloat(a.bumpscale, b.bumpscale)) << "-bm";
    EXPECT_EQ(a.resolution, b.resolution) << "-texres";
    EXPECT_EQ(a.clamp, b.clamp) << "-clamp";
    EXPECT_EQ(a.blendu, b.blendu) << "-blendu";
    EXPECT_EQ(a.blendv, b.blendv) << "-blendv";
    EXPECT_EQ(a.colorcorrect, b.colorcorrect) << "-cc";
    EXPECT_EQ(a.channel, b.channel) << "-imfchan";
    EXPECT_PRED2(sameString, a.type, b.type) << "-type";
}

inline void expectSameMaterial(const GlmMaterial& a, const GlmMaterial& b) {
    SCOPED_TRACE("material " + text(a.name));
    EXPECT_PRED2(sameString, a.name, b.name);
    EXPECT_TRUE(sameFloats(a.diffuse, b.diffuse, 4)) << "diffuse";
    EXPECT_TRUE(sameFloats(a.ambient, b.ambient, 4)) << "ambient";
    EXPECT_TRUE(sameFloats(a.specular, b.specular, 4)) << "specular";
    EXPECT_TRUE(sameFloats(a.emissive, b.emissive, 4)) << "emissive";
    EXPECT_TRUE(sameFloat(a.shininess, b.shininess)) << a.shininess << " and " << b.shininess;
    EXPECT_PRED2(sameString, a.diffusemap, b.diffusemap);
    EXPECT_TRUE(sameFloats(a.transmission, b.transmission, 3)) << "Tf";
    EXPECT_TRUE(sameFloat(a.ior, b.ior)) << "Ni";
    EXPECT_EQ(a.illum, b.illum);
    // Separate fields are gathered so that one check covers them. Both arrays must list them in
    // the same order, and the 7 below must grow with them.
    const float pbrA[] = {a.roughness,         a.metallic,           a.sheen,
                          a.clearcoat,         a.clearcoatroughness, a.anisotropy,
                          a.anisotropyrotation};
    const float pbrB[] = {b.roughness,         b.metallic,           b.sheen,
                          b.clearcoat,         b.clearcoatroughness, b.anisotropy,
                          b.anisotropyrotation};
    EXPECT_TRUE(sameFloats(pbrA, pbrB, 7)) << "Pr Pm Ps Pc Pcr aniso anisor";
    for (uint32_t i = 0; i < GLM_MAP_COUNT; ++i)
        expectSameTexture("map " + std::to_string(i), a.maps[i], b.maps[i]);
    // This must stop on a mismatch, since the loop indexes b's extras by a's count. Extras match
    // by position, so the same pairs in another order differ.
    ASSERT_EQ(a.extracount, b.extracount);
    for (uint32_t i = 0; i < a.extracount; ++i) {
        EXPECT_PRED2(sameString, a.extras[i].name, b.extras[i].name);
        EXPECT_PRED2(sameString, a.extras[i].value, b.extras[i].value);
    }
}

// The pointers are borrowed from the model and are good only while it lives.
inline std::vector<const GlmGroup*> groupsOf(const GlmModel* m) {
    std::vector<const GlmGroup*> list;
    for (const GlmGroup* g = m->groups; g; g = g->next) list.push_back(g);
    return list;
}

inline void expectSameGroups(const GlmModel* a, const GlmModel* b) {
    const std::vector<const GlmGroup*> ga = groupsOf(a), gb = groupsOf(b);
    // The stored counts are compared separately from the lengths of the walked lists; only the
    // lengths guard the indexing of `gb` below.
    EXPECT_EQ(a->groupcount, b->groupcount);
    ASSERT_EQ(ga.size(), gb.size()) << "groups in the list";
    for (size_t i = 0; i < ga.size(); ++i) {
        SCOPED_TRACE("group " + std::to_string(i) + " " + text(ga[i]->name));
        ASSERT_PRED2(sameString, ga[i]->name, gb[i]->name);
        ASSERT_EQ(ga[i]->material, gb[i]->material);
        // expectSameRecords takes one count for both lists, so the counts have to agree first.
        ASSERT_EQ(ga[i]->trianglecount, gb[i]->trianglecount);
        expectSameRecords("triangle list entry", ga[i]->triangles, gb[i]->triangles,
                          ga[i]->trianglecount, [](uint32_t x, uint32_t y) { return x == y; });
    }
}

// The library names compare by their last component: a library is written beside its model.
inline std::string libraryBase(const char* name) {
    if (!name) return "(none)";
    // "in/a.mtl" and "out/a.mtl" both give "a.mtl"; a name without a slash is kept whole.
    const char* slash = std::strrchr(name, '/');
    return slash ? slash + 1 : name;
}

// Each count is asserted before the arrays it measures, because the helpers read both models by
// a's count. A differing count ends the whole comparison, while a differing array is reported and
// the later ones are still compared.
inline void expectSameModel(const GlmModel* a, const GlmModel* b) {
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(libraryBase(a->mtlfile), libraryBase(b->mtlfile));
    ASSERT_EQ(a->vertexcount, b->vertexcount);
    expectSameCoordinates("vertex", a->vertices, b->vertices, a->vertexcount, 3);
    expectSameCoordinates("vertex colour", a->colors, b->colors, a->vertexcount, 3);
    ASSERT_EQ(a->normalcount, b->normalcount);
    expectSameCoordinates("normal", a->normals, b->normals, a->normalcount, 3);
    ASSERT_EQ(a->texcoordcount, b->texcoordcount);
    expectSameCoordinates("texture coordinate", a->texcoords, b->texcoords, a->texcoordcount, 2);
    ASSERT_EQ(a->facetnormcount, b->facetnormcount);
    expectSameCoordinates("facet normal", a->facetnorms, b->facetnorms, a->facetnormcount, 3);
    ASSERT_EQ(a->trianglecount, b->trianglecount);
    expectSameRecords("triangle", a->triangles, b->triangles, a->trianglecount, sameTriangle);
    // Checked apart from the records because expectSameRecords accepts null against allocated when
    // there are no triangles; here presence must match even then.
    ASSERT_EQ(a->smoothing == nullptr, b->smoothing == nullptr) << "smoothing groups";
    if (a->smoothing)
        expectSameRecords("smoothing group of triangle", a->smoothing, b->smoothing,
                          a->trianglecount, [](uint32_t x, uint32_t y) { return x == y; });
    ASSERT_EQ(a->linecount, b->linecount);
    expectSameRecords("line", a->lines, b->lines, a->linecount, sameLine);
    ASSERT_EQ(a->pointcount, b->pointcount);
    expectSameRecords("point", a->points, b->points, a->pointcount,
                      [](uint32_t x, uint32_t y) { return x == y; });
    ASSERT_EQ(a->materialcount, b->materialcount);
    ASSERT_EQ(a->materials == nullptr, b->materials == nullptr);
    // Materials pair up by index, so the same materials in another order count as different.
    for (uint32_t i = 0; i < a->materialcount; ++i)
        expectSameMaterial(a->materials[i], b->materials[i]);
    expectSameGroups(a, b);
}

}  // namespace compare

#endif  // VARNEL_TESTS_SUPPORT_MODEL_COMPARE_H
