// normals.cpp: facet normals, vertex normals with a crease angle or by smoothing group,
// and the small vector helpers they use.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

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
using glm_detail::_glmMallocLarge;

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

    // Facet normals made again for the same triangles are written over the old ones: a
    // large array freed and allocated anew would fault in every page again.
    if (!model->facetnorms || model->facetnormcount != model->trianglecount) {
        std::free(model->facetnorms);
        model->facetnormcount = model->trianglecount;
        size_t floats = 3 * (static_cast<size_t>(model->trianglecount) + 1);
        model->facetnorms =
            static_cast<float*>(_glmMalloc(floats * sizeof(float), "glmComputeFacetNormals()"));
    }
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
// Working arrays, allocated with malloc and written before they are read, so that each
// page faults once.
template <typename T>
using Scratch = std::unique_ptr<T[], FreeDeleter>;

template <typename T>
Scratch<T> scratch(size_t count, const char* operation) {
    return Scratch<T>(static_cast<T*>(_glmMallocLarge(count * sizeof(T), operation)));
}

// The facet normals in triangle order, for a model whose facetidx do not number them so:
// the walk reads the facet normal of triangle t at facets + 3 t, never a triangle record
// for its facetidx. A facetidx outside the array reads as the zero vector.
Scratch<float> facetsInTriangleOrder(const GlmModel* model, const char* operation) {
    Scratch<float> copy =
        scratch<float>(3 * static_cast<size_t>(model->trianglecount) + 1, operation);
    for (uint32_t t = 0; t < model->trianglecount; ++t) {
        const uint32_t facet = model->triangles[t].facetidx;
        float* to = copy.get() + 3 * static_cast<size_t>(t);
        if (facet - 1 < model->facetnormcount)
            std::memcpy(to, model->facetnorms + 3 * static_cast<size_t>(facet), 3 * sizeof(float));
        else
            to[0] = to[1] = to[2] = 0.0f;
    }
    return copy;
}

// Normalises vectors first to last (three floats each, side by side), two at a time
// through the vector unit where there is one, rounded exactly as normalize() rounds.
void normalizeAll(float* vectors, size_t count) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128d one = _mm_set1_pd(1.0);
    for (; i + 2 <= count; i += 2) {
        float* p = vectors + 3 * i;
        const __m128d x = _mm_set_pd(p[3], p[0]);
        const __m128d y = _mm_set_pd(p[4], p[1]);
        const __m128d z = _mm_set_pd(p[5], p[2]);
        __m128d length = _mm_sqrt_pd(
            _mm_add_pd(_mm_add_pd(_mm_mul_pd(x, x), _mm_mul_pd(y, y)), _mm_mul_pd(z, z)));
        // A zero vector is divided by 1 instead, which leaves it as it is.
        const __m128d zero = _mm_cmpeq_pd(length, _mm_setzero_pd());
        length = _mm_or_pd(_mm_andnot_pd(zero, length), _mm_and_pd(zero, one));
        double nx[2], ny[2], nz[2];
        _mm_storeu_pd(nx, _mm_div_pd(x, length));
        _mm_storeu_pd(ny, _mm_div_pd(y, length));
        _mm_storeu_pd(nz, _mm_div_pd(z, length));
        const float pair[6] = {static_cast<float>(nx[0]), static_cast<float>(ny[0]),
                               static_cast<float>(nz[0]), static_cast<float>(nx[1]),
                               static_cast<float>(ny[1]), static_cast<float>(nz[1])};
        std::memcpy(p, pair, sizeof pair);
    }
#endif
    for (; i < count; ++i) normalize(vectors + 3 * i);
}

inline bool names(uint32_t vertex, uint32_t vertexcount) {
    return vertex - 1 < vertexcount;
}

// reference: the triangle + 1 whose facet normal the others at the vertex are measured
// against (0 until the walk meets the vertex), with kJoined set once some facet joined;
// then the number of the vertex's averaged normal (0 if none). Triangle numbers stay below
// 2^31 (three normals each must be countable). extras: how many other normals the vertex
// has so far; then the number of the first of them.
struct VertexState {
    uint32_t reference;
    uint32_t extras;
};
constexpr uint32_t kJoined = 0x80000000u;

// How a corner got its normal, two bits per corner in a byte per triangle.
enum CornerKind : uint32_t {
    kAveraged = 0,  // joined its vertex's averaged normal
    kOwn = 1,       // a copy of its facet normal
    kShared = 2,    // the normal its smoothing group has at the vertex
};

// The normals of the smoothing groups other than the reference's at a vertex, one per
// (vertex, group), in an open-addressing table keyed by both, grown as it fills.
struct SharedNormal {
    uint64_t key;   // vertex << 32 | group; 0 for an empty slot (vertex numbers start at 1)
    uint32_t rank;  // among the vertex's other normals
    float sum[3];
};

struct SharedNormals {
    std::vector<SharedNormal> slots;
    size_t used = 0;
    uint64_t seed = 0;

    size_t home(uint64_t key) const {
        uint64_t h = (key ^ seed) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h ^ (h >> 31)) & (slots.size() - 1);
    }
    SharedNormal* find(uint64_t key) {
        size_t s = home(key);
        while (slots[s].key != 0 && slots[s].key != key) s = (s + 1) & (slots.size() - 1);
        return &slots[s];
    }
    // The entry for key, and whether it is new (with only its key set).
    SharedNormal* findOrAdd(uint64_t key, bool* added) {
        if (2 * (used + 1) > slots.size()) {
            std::vector<SharedNormal> old(std::max<size_t>(16, 2 * slots.size()));
            old.swap(slots);
            for (const SharedNormal& entry : old)
                if (entry.key != 0) *find(entry.key) = entry;
        }
        SharedNormal* entry = find(key);
        *added = entry->key == 0;
        if (*added) {
            entry->key = key;
            ++used;
        }
        return entry;
    }
};

// What the walk leaves, per vertex the state and the sum of the joining facets (at
// sums + 3 v), per triangle the kinds of its corners. A corner's normalidx holds its
// vertex where it joined, its rank among the vertex's other normals where not.
struct Walk {
    Scratch<VertexState> state;
    Scratch<float> sums;
    Scratch<uint8_t> kinds;
    SharedNormals shared;
    uint32_t extras;  // some corner did not join
};

// The corner whose number corner k takes: the lowest corner naming the same vertex. A
// triangle naming one vertex at several corners is taken once per corner, and each corner
// got a number of its own; every such corner takes the number of the lowest of them, the
// last one taken, as the first such corner would if each taking set every corner naming
// the vertex.
inline int sourceCorner(const uint32_t* corners, int k) {
    if (k > 0 && corners[k] == corners[0]) return 0;
    if (k > 1 && corners[k] == corners[1]) return 1;
    return k;
}

// How a corner that did not join gets its normal: shared with the other corners of the
// same group at its vertex, or, with kOwnGroup, a copy of its facet's.
constexpr uint32_t kOwnGroup = 0;

// The triangles at a vertex, in the order they are taken, run from the highest-numbered
// corner (3 t + k for corner k of triangle t) to the lowest: one walk over the triangles
// backwards, each one's corners from 2 to 0, meets every vertex's corners in that order,
// so no per-vertex list is built, and the first corner met at a vertex is its
// reference's. After joins.triangle(t), joins(r) says whether the facet of triangle t joins
// at a vertex whose reference is triangle r; group(t) which normal a corner of t gets that
// does not.
// With checkOrder, returns false as soon as some triangle t has a facetidx other than
// t + 1, the order facets is read in.
template <typename Joins, typename Group>
bool walkCorners(GlmModel* model, const float* facets, bool checkOrder, Walk* walk, Joins joins,
                 Group group) {
    const uint32_t vertexcount = model->vertexcount;
    GlmTriangle* triangles = model->triangles;
    VertexState* state = walk->state.get();
    float* sums = walk->sums.get();
    uint8_t* kinds = walk->kinds.get();
    std::memset(state, 0, (static_cast<size_t>(vertexcount) + 1) * sizeof(VertexState));
    // Summed from zero as floats. A sum from +0 is never -0, so adding +0 for a facet that
    // does not join leaves it as it is, to the bit: no branch on whether a facet joins,
    // which follows no pattern.
    std::memset(sums, 0, 3 * (static_cast<size_t>(vertexcount) + 1) * sizeof(float));
    walk->shared = SharedNormals{};
    walk->shared.seed = reinterpret_cast<uintptr_t>(walk) | 1;
    uint32_t extras = 0;
    for (uint32_t t = model->trianglecount; t-- > 0;) {
        GlmTriangle& tri = triangles[t];
        if (checkOrder && tri.facetidx != t + 1) return false;
        const uint32_t* corners = tri.vertexidx;
        const float* facet = facets + 3 * static_cast<size_t>(t);
        const float f0 = facet[0], f1 = facet[1], f2 = facet[2];
        joins.triangle(t);
        uint32_t kind = 0;
        for (int k = 2; k >= 0; --k) {
            const uint32_t vertex = corners[k];
            if (!names(vertex, vertexcount)) {
                tri.normalidx[k] = 0;
                continue;
            }
            VertexState& v = state[vertex];
            const uint32_t r = v.reference ? v.reference : t + 1;
            const bool joined = joins((r & ~kJoined) - 1);
            float* sum = sums + 3 * static_cast<size_t>(vertex);
            sum[0] += joined ? f0 : 0.0f;
            sum[1] += joined ? f1 : 0.0f;
            sum[2] += joined ? f2 : 0.0f;
            v.reference = joined ? r | kJoined : r;
            const uint32_t g = group(t);
            if (joined || g == kOwnGroup) {
                // Its vertex where it joined, its rank among the vertex's others if not.
                tri.normalidx[k] = joined ? vertex : v.extras;
                v.extras += !joined;
                kind |= static_cast<uint32_t>(!joined) << (2 * k);
                extras |= !joined;
                continue;
            }
            bool added;
            SharedNormal* entry =
                walk->shared.findOrAdd((static_cast<uint64_t>(vertex) << 32) | g, &added);
            if (added) {
                entry->rank = v.extras++;
                for (int a = 0; a < 3; ++a) entry->sum[a] = 0.0f + facet[a];
            } else {
                for (int a = 0; a < 3; ++a) entry->sum[a] += facet[a];
            }
            tri.normalidx[k] = entry->rank;
            kind |= kShared << (2 * k);
            extras = 1;
        }
        kinds[t] = static_cast<uint8_t>(kind);
    }
    walk->extras = extras;
    return true;
}

// Runs the walk on the model's facet normals, in triangle order as glmComputeFacetNormals
// numbers them; if some triangle's facetidx says otherwise, again on a copy in that order.
// Returns the facets the walk read (the model's, or the copy in *copy).
template <typename Joins, typename Group>
const float* walkModel(GlmModel* model, Walk* walk, Scratch<float>* copy, const char* operation,
                       Joins joins, Group group) {
    const float* facets = model->facetnorms + 3;
    const bool mayBeInOrder = model->facetnormcount >= model->trianglecount;
    if (mayBeInOrder && walkCorners(model, facets, true, walk, joins(facets), group)) return facets;
    *copy = facetsInTriangleOrder(model, operation);
    facets = copy->get();
    walkCorners(model, facets, false, walk, joins(facets), group);
    return facets;
}

// Numbers the normals vertex by vertex, the averaged one first, then the others in the
// order the walk met them (a group's where its first corner was met), and sets every
// corner's normalidx and the model's normals. Where every vertex has its averaged normal
// and no other, they are numbered as the vertices are, and the walk's sums and indices
// already are the result.
void numberNormals(GlmModel* model, Walk* walk, const float* facets, const char* operation,
                   const char* unused) {
    const uint32_t vertexcount = model->vertexcount;
    VertexState* state = walk->state.get();
    uint32_t next = 1;
    bool identity = !walk->extras;
    for (uint32_t v = 1; v <= vertexcount; ++v) {
        VertexState& s = state[v];
        if (s.reference == 0) {
            std::fprintf(stderr, "%s", unused);
            identity = false;
            continue;
        }
        s.reference = (s.reference & kJoined) ? next++ : 0;
        const uint32_t count = s.extras;
        s.extras = next;
        next += count;
    }

    std::free(model->normals);
    model->normalcount = next - 1;
    float* sums = walk->sums.get();
    if (identity) {
        model->normals = walk->sums.release();
        model->normals[0] = model->normals[1] = model->normals[2] = 0.0f;
        normalizeAll(model->normals + 3, vertexcount);
        return;
    }

    float* normals = static_cast<float*>(
        _glmMallocLarge(3 * static_cast<size_t>(next) * sizeof(float), operation));
    model->normals = normals;
    normals[0] = normals[1] = normals[2] = 0.0f;
    for (uint32_t v = 1; v <= vertexcount; ++v) {
        if (state[v].reference == 0) continue;
        float* n = normals + 3 * static_cast<size_t>(state[v].reference);
        std::memcpy(n, sums + 3 * static_cast<size_t>(v), 3 * sizeof(float));
        normalize(n);
    }
    const uint8_t* kinds = walk->kinds.get();
    for (uint32_t t = 0; t < model->trianglecount; ++t) {
        GlmTriangle& tri = model->triangles[t];
        const float* facet = facets + 3 * static_cast<size_t>(t);
        uint32_t n[3];
        for (int k = 0; k < 3; ++k) {
            const uint32_t vertex = tri.vertexidx[k];
            if (!names(vertex, vertexcount)) {
                n[k] = 0;
                continue;
            }
            const uint32_t kind = (kinds[t] >> (2 * k)) & 3;
            n[k] = kind == kAveraged ? state[vertex].reference
                                     : state[vertex].extras + tri.normalidx[k];
            // A copy of the facet normal, bit for bit; without a branch, the others write
            // it to normal 0, cleared below.
            std::memcpy(normals + 3 * static_cast<size_t>(kind == kOwn ? n[k] : 0), facet,
                        3 * sizeof(float));
        }
        tri.normalidx[0] = n[0];
        tri.normalidx[1] = n[sourceCorner(tri.vertexidx, 1)];
        tri.normalidx[2] = n[sourceCorner(tri.vertexidx, 2)];
    }
    normals[0] = normals[1] = normals[2] = 0.0f;
    for (const SharedNormal& entry : walk->shared.slots) {
        if (entry.key == 0) continue;
        const uint32_t vertex = static_cast<uint32_t>(entry.key >> 32);
        float* n = normals + 3 * (static_cast<size_t>(state[vertex].extras) + entry.rank);
        std::memcpy(n, entry.sum, 3 * sizeof(float));
        normalize(n);
    }
}

// Averaging against a crease angle: the facet of the current triangle, converted once,
// joins where its dot product with the reference's exceeds the threshold.
struct CreaseJoin {
    const float* facets;
    float cosAngle;
    double x = 0, y = 0, z = 0;

    void triangle(uint32_t t) {
        const float* f = facets + 3 * static_cast<size_t>(t);
        x = f[0], y = f[1], z = f[2];
    }
    bool operator()(uint32_t reference) const {
        const float* r = facets + 3 * static_cast<size_t>(reference);
        return z * r[2] + y * r[1] + x * r[0] > cosAngle;
    }
};

// Averaging by smoothing group: the current triangle joins where the reference is in the
// same group and the group is not 0.
struct GroupJoin {
    const uint32_t* groups;
    uint32_t group;

    void triangle(uint32_t t) { group = groups ? groups[t] : 0; }
    bool operator()(uint32_t reference) const { return group != 0 && group == groups[reference]; }
};

// Allocates the walk's arrays: a state and a sum per vertex, a byte per triangle.
// The model's old normals, one per vertex, become the sums (they are not read): normals
// made again for the same model then fault in no fresh pages for them.
Walk makeWalk(GlmModel* model, const char* operation) {
    Walk walk;
    const size_t vertices = static_cast<size_t>(model->vertexcount) + 1;
    walk.state = scratch<VertexState>(vertices, operation);
    if (model->normals && model->normalcount == model->vertexcount) {
        walk.sums.reset(model->normals);
        model->normals = nullptr;
        model->normalcount = 0;
    } else {
        walk.sums = scratch<float>(3 * vertices, operation);
    }
    walk.kinds = scratch<uint8_t>(static_cast<size_t>(model->trianglecount) + 1, operation);
    walk.extras = 0;
    return walk;
}

// Normal numbers are 32-bit; one normal per corner must stay countable.
void checkCountable(const GlmModel* model, const char* operation) {
    if (model->trianglecount > (UINT32_MAX - 1) / 3)
        _glmFatal("%s failed: %u triangles are too many to number their normals\n", operation,
                  model->trianglecount);
}

}  // namespace

void glmVertexNormals(GlmModel* model, float angle) {
    GLM_ASSERT(model);
    GLM_ASSERT(model->facetnorms);
    const char* operation = "glmVertexNormals()";
    checkCountable(model, operation);
    const float cosAngle = static_cast<float>(
        std::cos(static_cast<double>(angle) * 3.1415927f * 0.005555555555555556));

    Walk walk = makeWalk(model, operation);
    Scratch<float> copy;
    // Averaging is measured against one reference, the highest-numbered triangle at the
    // vertex, which is the first the walk meets there.
    const float* facets = walkModel(
        model, &walk, &copy, operation,
        [cosAngle](const float* f) {
            return CreaseJoin{f, cosAngle};
        },
        [](uint32_t) { return kOwnGroup; });
    numberNormals(model, &walk, facets, operation, "glmVertexNormals(): vertex w/o a triangle\n");
}

void glmSmoothingNormals(GlmModel* model) {
    GLM_ASSERT(model);
    GLM_ASSERT(model->facetnorms);
    const char* operation = "glmSmoothingNormals()";
    checkCountable(model, operation);
    // Without smoothing groups every triangle is in group 0.
    const uint32_t* groups = model->smoothing;
    auto group = [groups](uint32_t t) { return groups ? groups[t] : 0u; };

    Walk walk = makeWalk(model, operation);
    Scratch<float> copy;
    // A facet joins the averaged normal of a vertex whose highest-numbered triangle is in the
    // same non-zero group; those of other non-zero groups share one normal per group there.
    const float* facets = walkModel(
        model, &walk, &copy, operation,
        [groups](const float*) {
            return GroupJoin{groups, 0};
        },
        group);
    numberNormals(model, &walk, facets, operation,
                  "glmSmoothingNormals(): vertex w/o a triangle\n");
}
