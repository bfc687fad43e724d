// normals.cpp: facet normals, vertex normals with a crease angle, and the small vector
// helpers they use.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "glm/internal.h"

namespace {

// The helpers' arithmetic, inline so the loops below over millions of triangles keep
// it in registers; the public helpers add their precondition checks.
inline double dot(const float* u, const float* v) {
    return static_cast<double>(u[2]) * v[2] + static_cast<double>(u[1]) * v[1] +
           static_cast<double>(u[0]) * v[0];
}

inline void cross(const float* u, const float* v, float* n) {
    n[0] = static_cast<float>(static_cast<double>(u[1]) * v[2] - static_cast<double>(v[1]) * u[2]);
    n[1] = static_cast<float>(static_cast<double>(u[2]) * v[0] - static_cast<double>(u[0]) * v[2]);
    n[2] = static_cast<float>(static_cast<double>(u[0]) * v[1] - static_cast<double>(u[1]) * v[0]);
}

// A zero vector (a triangle without area, normals that cancel) has no direction and
// stays (0, 0, 0) rather than becoming NaN.
inline void normalize(float* v) {
    double x = v[0], y = v[1], z = v[2];
    double length = std::sqrt(x * x + y * y + z * z);
    if (length == 0.0) return;
    v[0] = static_cast<float>(x / length);
    v[1] = static_cast<float>(y / length);
    v[2] = static_cast<float>(z / length);
}

}  // namespace

namespace glm_detail {

// Summed from the last component to the first; the caller gets the unrounded double.
double _glmDot(const float* u, const float* v) {
    GLM_ASSERT(u);
    GLM_ASSERT(v);
    return dot(u, v);
}

void _glmCross(const float* u, const float* v, float* n) {
    GLM_ASSERT(u);
    GLM_ASSERT(v);
    GLM_ASSERT(n);
    cross(u, v, n);
}

void _glmNormalize(float* v) {
    GLM_ASSERT(v);
    normalize(v);
}

}  // namespace glm_detail

using glm_detail::_glmCalloc;
using glm_detail::_glmFatal;
using glm_detail::_glmMalloc;

namespace {

// Facet normals are made in blocks: the cross products first, then the block's
// normalisation, where the square roots and divisions (most of the work) go two at a
// time through the vector unit with the same correctly rounded results.
constexpr uint32_t kFacetBlock = 256;

struct FacetBlock {
    float x[kFacetBlock], y[kFacetBlock], z[kFacetBlock];
};

void crossProducts(const GlmModel* model, uint32_t first, uint32_t count, FacetBlock& b) {
    const float* v = model->vertices;
    for (uint32_t j = 0; j < count; ++j) {
        const uint32_t* corners = model->triangles[first + j].vertexidx;
        const float* p0 = v + 3 * static_cast<size_t>(corners[0]);
        const float* p1 = v + 3 * static_cast<size_t>(corners[1]);
        const float* p2 = v + 3 * static_cast<size_t>(corners[2]);
        // Whole-vector initialisers keep the edges in registers; element-wise stores
        // into arrays cost a failed store forwarding per triangle.
        const float e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        const float e2[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
        float n[3];
        cross(e1, e2, n);
        b.x[j] = n[0];
        b.y[j] = n[1];
        b.z[j] = n[2];
    }
}

// Writes the block's normalised vectors as facet normals out[0], out[3], ...
void normalizeBlock(const FacetBlock& b, uint32_t count, float* out) {
    uint32_t j = 0;
#if defined(__SSE2__)
    const __m128d one = _mm_set1_pd(1.0);
    for (; j + 2 <= count; j += 2) {
        const __m128d x = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(
            reinterpret_cast<const __m128i*>(b.x + j))));
        const __m128d y = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(
            reinterpret_cast<const __m128i*>(b.y + j))));
        const __m128d z = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(
            reinterpret_cast<const __m128i*>(b.z + j))));
        __m128d length = _mm_sqrt_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(x, x), _mm_mul_pd(y, y)),
                                                _mm_mul_pd(z, z)));
        // A zero vector is divided by 1 instead, which leaves it (0, 0, 0).
        const __m128d zero = _mm_cmpeq_pd(length, _mm_setzero_pd());
        length = _mm_or_pd(_mm_andnot_pd(zero, length), _mm_and_pd(zero, one));
        float nx[4], ny[4], nz[4];
        _mm_storeu_ps(nx, _mm_cvtpd_ps(_mm_div_pd(x, length)));
        _mm_storeu_ps(ny, _mm_cvtpd_ps(_mm_div_pd(y, length)));
        _mm_storeu_ps(nz, _mm_cvtpd_ps(_mm_div_pd(z, length)));
        const float pair[6] = {nx[0], ny[0], nz[0], nx[1], ny[1], nz[1]};
        std::memcpy(out + 3 * static_cast<size_t>(j), pair, sizeof pair);
    }
#endif
    for (; j < count; ++j) {
        float n[3] = {b.x[j], b.y[j], b.z[j]};
        normalize(n);
        std::memcpy(out + 3 * static_cast<size_t>(j), n, sizeof n);
    }
}

}  // namespace

void glmComputeFacetNormals(GlmModel* model) {
    GLM_ASSERT(model);
    GLM_ASSERT(model->vertices);

    std::free(model->facetnorms);
    model->facetnormcount = model->trianglecount;
    size_t floats = 3 * (static_cast<size_t>(model->trianglecount) + 1);
    model->facetnorms =
        static_cast<float*>(_glmMalloc(floats * sizeof(float), "glmComputeFacetNormals()"));
    model->facetnorms[0] = model->facetnorms[1] = model->facetnorms[2] = 0.0f;

    FacetBlock block;
    for (uint32_t first = 0; first < model->trianglecount; first += kFacetBlock) {
        const uint32_t count =
            model->trianglecount - first < kFacetBlock ? model->trianglecount - first : kFacetBlock;
        crossProducts(model, first, count, block);
        normalizeBlock(block, count, model->facetnorms + 3 * (static_cast<size_t>(first) + 1));
        for (uint32_t j = 0; j < count; ++j) model->triangles[first + j].facetidx = first + j + 1;
    }
}

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Scratch = std::unique_ptr<T[], FreeDeleter>;

// The triangles at each vertex, as one flat array: the corners naming vertex i are
// links[start[i]] to links[start[i + 1] - 1], from the highest-numbered triangle to
// the lowest, one entry per corner (a triangle naming the vertex twice stands twice).
// Built by counting, so two passes over the triangles and no allocation per corner.
struct VertexTriangles {
    Scratch<uint32_t> start;  // vertexcount + 2 offsets; start[vertexcount + 1] = corners listed
    Scratch<uint32_t> links;  // triangle numbers, below 2^31; kAveraged marks a joined facet
    bool facetsInOrder;       // every triangle t has facetidx t + 1, as facet normals number them
};

// Corners naming no vertex of the array stand in no list; they get the zero normal 0.
VertexTriangles collectVertexTriangles(GlmModel* model) {
    const uint32_t vertexcount = model->vertexcount;
    VertexTriangles vt;
    vt.start.reset(static_cast<uint32_t*>(
        _glmCalloc(static_cast<size_t>(vertexcount) + 2, sizeof(uint32_t), "glmVertexNormals()")));
    uint32_t* end = vt.start.get();

    vt.facetsInOrder = true;
    for (uint32_t t = 0; t < model->trianglecount; ++t) {
        GlmTriangle& tri = model->triangles[t];
        vt.facetsInOrder &= tri.facetidx == t + 1;
        for (int k = 0; k < 3; ++k) {
            uint32_t vertex = tri.vertexidx[k];
            if (vertex - 1 < vertexcount)
                ++end[vertex];
            else
                tri.normalidx[k] = 0;
        }
    }
    // end[i] becomes the end of vertex i's run; filling each run backwards from its end
    // in rising triangle order leaves it in falling order and end[i] at its start.
    for (size_t i = 1; i <= vertexcount; ++i) end[i] += end[i - 1];
    end[static_cast<size_t>(vertexcount) + 1] = end[vertexcount];

    vt.links.reset(static_cast<uint32_t*>(
        _glmMalloc(end[vertexcount] * sizeof(uint32_t), "glmVertexNormals()")));
    for (uint32_t t = 0; t < model->trianglecount; ++t)
        for (uint32_t vertex : model->triangles[t].vertexidx)
            if (vertex - 1 < vertexcount) vt.links[--end[vertex]] = t;
    return vt;
}

// The top bit of a link marks a facet that joined the vertex's averaged normal; triangle
// numbers stay below it, there being fewer than 2^32 / 3 triangles.
constexpr uint32_t kAveraged = 0x80000000u;
constexpr uint32_t kTriangle = ~kAveraged;

// f where every bit of keep is set, +0 where none is.
inline float masked(float f, uint32_t keep) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    bits &= keep;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// With the facets in order the triangle's record need not be read for its facetidx:
// one dependent load less per link, on a branch that always goes the same way.
inline const float* facetNormalOf(const GlmModel* model, const VertexTriangles& vt,
                                  uint32_t triangle) {
    const size_t facet =
        vt.facetsInOrder ? static_cast<size_t>(triangle) + 1 : model->triangles[triangle].facetidx;
    return model->facetnorms + 3 * facet;
}

// Every corner of the triangle that names the vertex gets the index, so a triangle
// naming one vertex at several corners gives all of them the same normal.
inline void setNormalIndex(GlmTriangle& tri, uint32_t vertex, uint32_t normal) {
    for (int k = 0; k < 3; ++k)
        tri.normalidx[k] = tri.vertexidx[k] == vertex ? normal : tri.normalidx[k];
}

}  // namespace

void glmVertexNormals(GlmModel* model, float angle) {
    GLM_ASSERT(model);
    GLM_ASSERT(model->facetnorms);

    // Normal numbers are 32-bit; one normal per corner must stay countable.
    if (model->trianglecount > (UINT32_MAX - 1) / 3)
        _glmFatal("glmVertexNormals() failed: %u triangles are too many to number their normals\n",
                  model->trianglecount);

    const float cosAngle = static_cast<float>(
        std::cos(static_cast<double>(angle) * 3.1415927f * 0.005555555555555556));

    VertexTriangles vt = collectVertexTriangles(model);

    // First pass: which facets join each vertex's averaged normal, and so how many
    // normals there will be, so the array is allocated once at its final size.
    uint32_t count = 0;
    for (uint32_t i = 1; i <= model->vertexcount; ++i) {
        const uint32_t begin = vt.start[i], end = vt.start[static_cast<size_t>(i) + 1];
        if (begin == end) {
            std::fprintf(stderr, "glmVertexNormals(): vertex w/o a triangle\n");
            continue;
        }
        // Averaging is measured against one reference, the highest-numbered triangle.
        const float* reference = facetNormalOf(model, vt, vt.links[begin]);
        uint32_t joined = 0;
        for (uint32_t link = begin; link < end; ++link) {
            const bool joins = dot(facetNormalOf(model, vt, vt.links[link]), reference) > cosAngle;
            vt.links[link] |= joins ? kAveraged : 0;
            joined += joins;
        }
        count += (joined != 0) + (end - begin - joined);
    }

    std::free(model->normals);
    model->normalcount = count;
    float* normals = static_cast<float*>(
        _glmMalloc(3 * (static_cast<size_t>(count) + 1) * sizeof(float), "glmVertexNormals()"));
    model->normals = normals;
    normals[0] = normals[1] = normals[2] = 0.0f;

    // Second pass: normals numbered vertex by vertex, the averaged one first, then one
    // copy of its facet normal for each link whose facet did not join, in list order.
    uint32_t next = 1;
    for (uint32_t i = 1; i <= model->vertexcount; ++i) {
        const uint32_t begin = vt.start[i], end = vt.start[static_cast<size_t>(i) + 1];
        if (begin == end) continue;

        float sx = 0.0f, sy = 0.0f, sz = 0.0f;
        bool anyAveraged = false;
        for (uint32_t link = begin; link < end; ++link) {
            const float* facet = facetNormalOf(model, vt, vt.links[link] & kTriangle);
            const bool joins = vt.links[link] & kAveraged;
            anyAveraged |= joins;
            // Whether a facet joins follows no pattern, so a branch here mispredicts
            // often; adding +0 instead leaves the sum as it is (it is never -0).
            const uint32_t keep = 0u - static_cast<uint32_t>(joins);
            sx += masked(facet[0], keep);
            sy += masked(facet[1], keep);
            sz += masked(facet[2], keep);
        }

        float sum[3] = {sx, sy, sz};
        uint32_t averagedNormal = 0;
        if (anyAveraged) {
            normalize(sum);
            averagedNormal = next++;
            std::memcpy(normals + 3 * static_cast<size_t>(averagedNormal), sum, sizeof sum);
        }

        for (uint32_t link = begin; link < end; ++link) {
            const uint32_t t = vt.links[link] & kTriangle;
            const bool joined = vt.links[link] & kAveraged;
            // Without a branch: a link that joined writes the averaged normal again,
            // one that did not writes its copy as normal next and moves next on.
            const uint32_t normal = joined ? averagedNormal : next;
            std::memcpy(normals + 3 * static_cast<size_t>(normal),
                        joined ? sum : facetNormalOf(model, vt, t), 3 * sizeof(float));
            setNormalIndex(model->triangles[t], i, normal);
            next += !joined;
        }
    }
}
