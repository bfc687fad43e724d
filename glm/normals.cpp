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
// normalisation, two at a time through the vector unit, written out operation by
// operation so that each result is rounded exactly as _glmNormalize rounds it. (One
// loop doing both, left to GCC 12's straight-line vectoriser at -O2 and above, comes out
// one ulp off on some triangles.) The pair-wise normalisation takes about a fifth off
// the facet pass on 2,000,000 triangles; the scalar loop after it finishes odd blocks.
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
        const __m128d x = _mm_cvtps_pd(
            _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b.x + j))));
        const __m128d y = _mm_cvtps_pd(
            _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b.y + j))));
        const __m128d z = _mm_cvtps_pd(
            _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b.z + j))));
        __m128d length = _mm_sqrt_pd(
            _mm_add_pd(_mm_add_pd(_mm_mul_pd(x, x), _mm_mul_pd(y, y)), _mm_mul_pd(z, z)));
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

template <typename T>
Scratch<T> zeroed(size_t count) {
    return Scratch<T>(static_cast<T*>(_glmCalloc(count, sizeof(T), "glmVertexNormals()")));
}

// The facet normals in triangle order, for a model whose facetidx do not number them so:
// the walks read the facet normal of triangle t at facets + 3 t, never a triangle record
// for its facetidx. A facetidx outside the array reads as the zero vector.
Scratch<float> facetsInTriangleOrder(const GlmModel* model) {
    Scratch<float> copy = zeroed<float>(3 * static_cast<size_t>(model->trianglecount) + 1);
    for (uint32_t t = 0; t < model->trianglecount; ++t) {
        const uint32_t facet = model->triangles[t].facetidx;
        if (facet - 1 < model->facetnormcount)
            std::memcpy(copy.get() + 3 * static_cast<size_t>(t),
                        model->facetnorms + 3 * static_cast<size_t>(facet), 3 * sizeof(float));
    }
    return copy;
}

// What the passes keep per vertex, together so that a corner touches one place.
struct VertexTally {
    uint32_t reference;  // triangle + 1 of the reference; 0 for a vertex no triangle names
    // The corners whose facets did not join, then the number of the next copy.
    uint32_t copies;
    // 1 if some facet joined, then the number of the averaged normal (0 if none).
    uint32_t averaged;
};

inline bool names(uint32_t vertex, uint32_t vertexcount) {
    return vertex - 1 < vertexcount;
}

// Which facets join at each corner (bit k of joined[t] for corner k of triangle t),
// whether any joins at each vertex, and how many do not. Returns whether
// every triangle t has facetidx t + 1, the order facets is read in.
bool tallyCorners(const GlmModel* model, const float* facets, float cosAngle, VertexTally* tally,
                  uint8_t* joined) {
    const uint32_t vertexcount = model->vertexcount;
    const GlmTriangle* triangles = model->triangles;
    bool inOrder = true;
    for (uint32_t t = model->trianglecount; t-- > 0;) {
        const uint32_t* corners = triangles[t].vertexidx;
        inOrder &= triangles[t].facetidx == t + 1;
        const float* facet = facets + 3 * static_cast<size_t>(t);
        const double dx = facet[0], dy = facet[1], dz = facet[2];
        uint32_t bits = 0;
        for (int k = 2; k >= 0; --k) {
            const uint32_t vertex = corners[k];
            if (!names(vertex, vertexcount)) continue;
            VertexTally& v = tally[vertex];
            // Averaging is measured against one reference, the highest-numbered triangle,
            // which is the first this walk meets at the vertex.
            const uint32_t reference = v.reference ? v.reference : t + 1;
            v.reference = reference;
            const float* r = facets + 3 * (static_cast<size_t>(reference) - 1);
            const double d = dz * r[2] + dy * r[1] + dx * r[0];
            const bool joins = d > cosAngle;
            bits |= static_cast<uint32_t>(joins) << k;
            v.averaged |= joins;
            v.copies += !joins;
        }
        joined[t] = static_cast<uint8_t>(bits);
    }
    return inOrder;
}

}  // namespace

// The triangles at a vertex, in the order they are taken, run from the highest-numbered
// corner (3 t + k for corner k of triangle t) to the lowest: a walk over the triangles
// backwards, each one's corners from 2 to 0, meets every vertex's corners in that order,
// so no per-vertex list is built. Each triangle's facet normal is read once for its
// three corners.
void glmVertexNormals(GlmModel* model, float angle) {
    GLM_ASSERT(model);
    GLM_ASSERT(model->facetnorms);

    // Normal numbers are 32-bit; one normal per corner must stay countable.
    if (model->trianglecount > (UINT32_MAX - 1) / 3)
        _glmFatal("glmVertexNormals() failed: %u triangles are too many to number their normals\n",
                  model->trianglecount);

    const float cosAngle = static_cast<float>(
        std::cos(static_cast<double>(angle) * 3.1415927f * 0.005555555555555556));
    const uint32_t vertexcount = model->vertexcount;
    const uint32_t trianglecount = model->trianglecount;
    GlmTriangle* triangles = model->triangles;

    Scratch<VertexTally> tallies = zeroed<VertexTally>(static_cast<size_t>(vertexcount) + 1);
    VertexTally* tally = tallies.get();
    // Bit k of joined[t]: the facet of triangle t joined at its corner k.
    Scratch<uint8_t> joined = zeroed<uint8_t>(static_cast<size_t>(trianglecount) + 1);

    // The facets are taken to be in triangle order, as glmComputeFacetNormals numbers
    // them, while the walk checks it; if they are not, the walk is made again on a copy
    // in that order.
    const bool mayBeInOrder = model->facetnormcount >= trianglecount;
    Scratch<float> facetCopy;
    const float* facets = model->facetnorms + 3;
    if (!mayBeInOrder || !tallyCorners(model, facets, cosAngle, tally, joined.get())) {
        facetCopy = facetsInTriangleOrder(model);
        facets = facetCopy.get();
        std::memset(tally, 0, (static_cast<size_t>(vertexcount) + 1) * sizeof(VertexTally));
        tallyCorners(model, facets, cosAngle, tally, joined.get());
    }

    // Normals numbered vertex by vertex: the averaged one first, then the copies.
    uint32_t next = 1;
    for (uint32_t i = 1; i <= vertexcount; ++i) {
        VertexTally& v = tally[i];
        if (v.reference == 0) {
            std::fprintf(stderr, "glmVertexNormals(): vertex w/o a triangle\n");
            continue;
        }
        v.averaged = v.averaged ? next++ : 0;
        const uint32_t copyCount = v.copies;
        v.copies = next;
        next += copyCount;
    }

    std::free(model->normals);
    model->normalcount = next - 1;
    // Zeroed: the averaged normals are summed in place.
    float* normals = static_cast<float*>(
        _glmCalloc(3 * static_cast<size_t>(next), sizeof(float), "glmVertexNormals()"));
    model->normals = normals;

    // The copies, numbered at each vertex in the order its corners were taken, and the
    // sums of the joined facets, in the same order; a corner naming no vertex gets the
    // zero normal 0.
    for (uint32_t t = trianglecount; t-- > 0;) {
        GlmTriangle& tri = triangles[t];
        const uint32_t* corners = tri.vertexidx;
        const float* facet = facets + 3 * static_cast<size_t>(t);
        const uint32_t bits = joined[t];
        uint32_t n[3];
        for (int k = 2; k >= 0; --k) {
            const uint32_t vertex = corners[k];
            if (!names(vertex, vertexcount)) {
                n[k] = 0;
                continue;
            }
            const bool joins = (bits >> k) & 1;
            VertexTally& v = tally[vertex];
            const uint32_t copy = v.copies;
            n[k] = joins ? v.averaged : copy;
            v.copies = copy + !joins;
            // Without a branch: whether a facet joins follows no pattern. A joining facet
            // is added to the averaged normal (each component stored as a float), one
            // that does not is copied bit for bit.
            float* normal = normals + 3 * static_cast<size_t>(n[k]);
            for (int a = 0; a < 3; ++a) normal[a] = joins ? normal[a] + facet[a] : facet[a];
        }
        // A triangle naming one vertex at several corners is taken once per corner, and
        // each corner got a number of its own; every such corner takes the number of
        // the lowest of them, the last one taken, as the first such corner would if
        // each taking set every corner naming the vertex.
        tri.normalidx[0] = n[0];
        tri.normalidx[1] = corners[1] == corners[0] ? n[0] : n[1];
        tri.normalidx[2] = corners[2] == corners[0] ? n[0] : corners[2] == corners[1] ? n[1] : n[2];
    }

    for (uint32_t i = 1; i <= vertexcount; ++i)
        if (tally[i].averaged != 0) normalize(normals + 3 * static_cast<size_t>(tally[i].averaged));
}
