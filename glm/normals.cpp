// normals.cpp: facet normals, vertex normals with a crease angle, and the small vector
// helpers they use.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "glm/internal.h"

namespace glm_detail {

// Summed from the last component to the first; the caller gets the unrounded double.
double _glmDot(const float* u, const float* v) {
    GLM_ASSERT(u);
    GLM_ASSERT(v);
    return static_cast<double>(u[2]) * v[2] + static_cast<double>(u[1]) * v[1] +
           static_cast<double>(u[0]) * v[0];
}

void _glmCross(const float* u, const float* v, float* n) {
    GLM_ASSERT(u);
    GLM_ASSERT(v);
    GLM_ASSERT(n);
    n[0] = static_cast<float>(static_cast<double>(u[1]) * v[2] - static_cast<double>(v[1]) * u[2]);
    n[1] = static_cast<float>(static_cast<double>(u[2]) * v[0] - static_cast<double>(u[0]) * v[2]);
    n[2] = static_cast<float>(static_cast<double>(u[0]) * v[1] - static_cast<double>(u[1]) * v[0]);
}

// A zero vector (a triangle without area, normals that cancel) has no direction and
// stays (0, 0, 0) rather than becoming NaN.
void _glmNormalize(float* v) {
    GLM_ASSERT(v);
    double x = v[0], y = v[1], z = v[2];
    double length = std::sqrt(x * x + y * y + z * z);
    if (length == 0.0) return;
    v[0] = static_cast<float>(x / length);
    v[1] = static_cast<float>(y / length);
    v[2] = static_cast<float>(z / length);
}

}  // namespace glm_detail

using glm_detail::_glmCross;
using glm_detail::_glmDot;
using glm_detail::_glmFatal;
using glm_detail::_glmMalloc;
using glm_detail::_glmNormalize;

void glmComputeFacetNormals(GlmModel* model) {
    GLM_ASSERT(model);
    GLM_ASSERT(model->vertices);

    std::free(model->facetnorms);
    model->facetnormcount = model->trianglecount;
    size_t floats = 3 * (static_cast<size_t>(model->trianglecount) + 1);
    model->facetnorms = static_cast<float*>(_glmMalloc(floats * sizeof(float), "glmComputeFacetNormals()"));
    model->facetnorms[0] = model->facetnorms[1] = model->facetnorms[2] = 0.0f;

    const float* v = model->vertices;
    for (uint32_t t = 0; t < model->trianglecount; ++t) {
        GlmTriangle& tri = model->triangles[t];
        tri.facetidx = t + 1;
        const float* p0 = v + 3 * static_cast<size_t>(tri.vertexidx[0]);
        const float* p1 = v + 3 * static_cast<size_t>(tri.vertexidx[1]);
        const float* p2 = v + 3 * static_cast<size_t>(tri.vertexidx[2]);
        float e1[3], e2[3];
        for (int axis = 0; axis < 3; ++axis) {
            e1[axis] = p1[axis] - p0[axis];
            e2[axis] = p2[axis] - p0[axis];
        }
        float* n = model->facetnorms + 3 * (static_cast<size_t>(t) + 1);
        _glmCross(e1, e2, n);
        _glmNormalize(n);
    }
}

namespace {

// The triangles at each vertex, as flat arrays: the corners naming vertex i are
// triangles[first[i]] to triangles[first[i + 1] - 1], from the highest-numbered triangle
// to the lowest, one entry per corner (so a triangle naming the vertex twice stands twice).
struct VertexTriangles {
    std::vector<size_t> first;        // vertexcount + 2 offsets; first[0] == first[1] == 0
    std::vector<uint32_t> triangles;  // one entry per corner that names a vertex 1..vertexcount
};

VertexTriangles collectVertexTriangles(const GlmModel* model) {
    const uint32_t vertexcount = model->vertexcount;
    VertexTriangles vt;
    vt.first.assign(static_cast<size_t>(vertexcount) + 2, 0);
    // Corners naming no vertex of the array stand in no list.
    auto listed = [vertexcount](uint32_t vertex) { return vertex - 1 < vertexcount; };

    for (uint32_t t = 0; t < model->trianglecount; ++t)
        for (uint32_t vertex : model->triangles[t].vertexidx)
            if (listed(vertex)) ++vt.first[vertex + 1];
    for (size_t i = 1; i < vt.first.size(); ++i) vt.first[i] += vt.first[i - 1];

    vt.triangles.resize(vt.first.back());
    std::vector<size_t> fill(vt.first.begin(), vt.first.end() - 1);
    for (uint32_t t = model->trianglecount; t-- > 0;)
        for (uint32_t vertex : model->triangles[t].vertexidx)
            if (listed(vertex)) vt.triangles[fill[vertex]++] = t;
    return vt;
}

const float* facetNormalOf(const GlmModel* model, uint32_t triangle) {
    return model->facetnorms + 3 * static_cast<size_t>(model->triangles[triangle].facetidx);
}

// Every corner of the triangle that names the vertex gets the index, so a triangle
// naming one vertex at several corners gives all of them the same normal.
void setNormalIndex(GlmTriangle& tri, uint32_t vertex, uint32_t normal) {
    for (int k = 0; k < 3; ++k)
        if (tri.vertexidx[k] == vertex) tri.normalidx[k] = normal;
}

}  // namespace

void glmVertexNormals(GlmModel* model, float angle) {
    GLM_ASSERT(model);
    GLM_ASSERT(model->facetnorms);

    // Normal numbers are 32-bit; one normal per corner must stay countable.
    if (model->trianglecount > (UINT32_MAX - 1) / 3)
        _glmFatal("glmVertexNormals() failed: %u triangles are too many to number their normals\n",
                  model->trianglecount);

    const float cosAngle = static_cast<float>(std::cos(static_cast<double>(angle) * 3.1415927f * 0.005555555555555556));

    std::free(model->normals);
    model->normals = nullptr;
    // Room for the worst case, one normal per corner; shrunk to the real count at the end.
    size_t worstFloats = 3 * (3 * static_cast<size_t>(model->trianglecount) + 1);
    float* normals = static_cast<float*>(_glmMalloc(worstFloats * sizeof(float), "glmVertexNormals()"));
    normals[0] = normals[1] = normals[2] = 0.0f;

    // Corners naming no vertex of the array are in no list; they point at the zero normal.
    for (uint32_t t = 0; t < model->trianglecount; ++t)
        for (int k = 0; k < 3; ++k)
            if (model->triangles[t].vertexidx[k] - 1 >= model->vertexcount) model->triangles[t].normalidx[k] = 0;

    VertexTriangles vt = collectVertexTriangles(model);
    std::vector<unsigned char> averaged(vt.triangles.size());

    uint32_t next = 1;
    for (uint32_t i = 1; i <= model->vertexcount; ++i) {
        const size_t begin = vt.first[i], end = vt.first[i + 1];
        if (begin == end) {
            std::fprintf(stderr, "glmVertexNormals(): vertex w/o a triangle\n");
            continue;
        }

        // Averaging is measured against one reference, the highest-numbered triangle.
        const float* reference = facetNormalOf(model, vt.triangles[begin]);
        float sum[3] = {0.0f, 0.0f, 0.0f};
        bool anyAveraged = false;
        for (size_t link = begin; link < end; ++link) {
            const float* facet = facetNormalOf(model, vt.triangles[link]);
            averaged[link] = _glmDot(facet, reference) > cosAngle;
            if (!averaged[link]) continue;
            anyAveraged = true;
            for (int axis = 0; axis < 3; ++axis) sum[axis] += facet[axis];
        }

        uint32_t averagedNormal = 0;
        if (anyAveraged) {
            _glmNormalize(sum);
            averagedNormal = next++;
            std::memcpy(normals + 3 * static_cast<size_t>(averagedNormal), sum, sizeof sum);
        }

        for (size_t link = begin; link < end; ++link) {
            GlmTriangle& tri = model->triangles[vt.triangles[link]];
            if (averaged[link]) {
                setNormalIndex(tri, i, averagedNormal);
            } else {
                std::memcpy(normals + 3 * static_cast<size_t>(next), facetNormalOf(model, vt.triangles[link]),
                            3 * sizeof(float));
                setNormalIndex(tri, i, next++);
            }
        }
    }

    model->normalcount = next - 1;
    size_t floats = 3 * (static_cast<size_t>(model->normalcount) + 1);
    float* shrunk = static_cast<float*>(std::realloc(normals, floats * sizeof(float)));
    model->normals = shrunk ? shrunk : normals;
}
