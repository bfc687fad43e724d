// weld.cpp: vertex welding. A vector joins the lowest-numbered kept vector that lies
// within epsilon of it on every axis; otherwise it is kept itself, with its own
// coordinates. Nearness does not chain: vectors are compared with kept vectors only.
//
// Comparing each vector with every kept one is quadratic. Here a spatial hash finds the
// candidates instead: every kept vector is listed in each grid cell that its epsilon box
// touches, so one lookup of the query's own cell yields every kept vector that can match,
// in keeping order. The exact test then decides, so the kept vectors and the numbering
// are those of the one-by-one comparison.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "glm/internal.h"

namespace glm_detail {

// The one comparison of the welding: the difference rounded to a float, then its
// magnitude strictly below epsilon. A NaN anywhere fails it. std::fabs and _glmAbs give
// the same verdict here (they differ only in the sign of a zero or a NaN); fabs inlines.
static inline bool withinOnAxis(float a, float b, float epsilon) {
    return std::fabs(a - b) < epsilon;
}

static inline bool equalWithin(const float* u, const float* v, float epsilon) {
    return withinOnAxis(u[0], v[0], epsilon) && withinOnAxis(u[1], v[1], epsilon) &&
           withinOnAxis(u[2], v[2], epsilon);
}

bool _glmEqualWithin(const float* u, const float* v, float epsilon) {
    return _glmAbs(u[0] - v[0]) < epsilon && _glmAbs(u[1] - v[1]) < epsilon &&
           _glmAbs(u[2] - v[2]) < epsilon;
}

namespace {

// A kept vector as listed in one bucket: its coordinates travel with it so that testing
// a candidate touches no other memory.
struct WeldEntry {
    float position[3];
    uint32_t number;  // the kept vector's number, from 1
    uint32_t next;    // the entry listed before it in the same bucket; 0 ends the list
};

struct WeldGrid {
    std::vector<uint32_t> buckets;   // newest entry of each bucket, 0 when empty
    std::vector<WeldEntry> entries;  // entry 0 is unused so that 0 can end a list
    uint64_t mask;                   // buckets.size() - 1
    double cellsPerUnit;             // 1 / (a multiple of epsilon): scales coordinates to cells
    bool onecell;                    // epsilon is infinite: every vector shares one cell
};

// Cells are several epsilons wide, so an epsilon box touches one or two cells per axis.
constexpr double kCellsPerEpsilon = 8.0;

// Maps a scaled coordinate to its cell on one axis. Any non-decreasing map keeps the
// search exact; floor is one up to 2^61, beyond which the double's bit pattern (which
// orders positive doubles) continues the numbering instead of piling every far vector
// into one clamped cell.
int64_t cellOnAxis(double scaled) {
    constexpr double kLimit = 2305843009213693952.0;  // 2^61
    if (scaled > -kLimit && scaled < kLimit) {
        int64_t truncated = static_cast<int64_t>(scaled);
        return truncated - (scaled < static_cast<double>(truncated));  // floor
    }
    double magnitude = std::fabs(scaled);
    uint64_t bits;
    uint64_t limitbits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    std::memcpy(&limitbits, &kLimit, sizeof limitbits);
    int64_t cell = static_cast<int64_t>(bits - limitbits) + (int64_t{1} << 61);
    return scaled > 0 ? cell : -cell;
}

// Different cells may share a bucket; that only adds candidates, which the exact test
// then rejects.
uint64_t bucketOf(const WeldGrid& grid, int64_t cx, int64_t cy, int64_t cz) {
    uint64_t h = static_cast<uint64_t>(cx) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint64_t>(cy) * 0xC2B2AE3D27D4EB4Full;
    h ^= static_cast<uint64_t>(cz) * 0x165667B19E3779F9ull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return h & grid.mask;
}

// The cell of a query coordinate. Subtraction, scaling and rounding are monotonic, so a
// coordinate inside a kept vector's open epsilon interval lands in a cell between the
// cells of the interval's rounded ends (cellRange).
int64_t queryCell(const WeldGrid& grid, float coordinate) {
    if (grid.onecell) return 0;
    return cellOnAxis(static_cast<double>(coordinate) * grid.cellsPerUnit);
}

uint64_t queryBucket(const WeldGrid& grid, const float* position) {
    return bucketOf(grid, queryCell(grid, position[0]), queryCell(grid, position[1]),
                    queryCell(grid, position[2]));
}

void cellRange(const WeldGrid& grid, float coordinate, float epsilon, int64_t* low, int64_t* high) {
    if (grid.onecell) {
        *low = *high = 0;
        return;
    }
    double c = coordinate;
    *low = cellOnAxis((c - epsilon) * grid.cellsPerUnit);
    *high = cellOnAxis((c + epsilon) * grid.cellsPerUnit);
}

void listInBucket(WeldGrid& grid, uint64_t b, const float* position, uint32_t number) {
    uint32_t head = grid.buckets[b];
    // Two cells of one box can share a bucket; list the vector there once.
    if (head != 0 && grid.entries[head].number == number) return;
    if (grid.entries.size() >= UINT32_MAX)
        _glmFatal("glmMergeVertices() failed: too many vertices to index\n");
    grid.buckets[b] = static_cast<uint32_t>(grid.entries.size());
    grid.entries.push_back({{position[0], position[1], position[2]}, number, head});
}

void insertKept(WeldGrid& grid, const float* position, uint32_t number, float epsilon) {
    int64_t low[3];
    int64_t high[3];
    for (int axis = 0; axis < 3; ++axis)
        cellRange(grid, position[axis], epsilon, &low[axis], &high[axis]);
    for (int64_t cx = low[0]; cx <= high[0]; ++cx)
        for (int64_t cy = low[1]; cy <= high[1]; ++cy)
            for (int64_t cz = low[2]; cz <= high[2]; ++cz)
                listInBucket(grid, bucketOf(grid, cx, cy, cz), position, number);
}

// The lowest-numbered kept vector in bucket b that matches, or 0. Every kept vector
// that can match is listed in the query's bucket.
uint32_t findKept(const WeldGrid& grid, uint64_t b, const float* position, float epsilon) {
    uint32_t found = 0;
    for (uint32_t e = grid.buckets[b]; e != 0; e = grid.entries[e].next) {
        const WeldEntry& entry = grid.entries[e];
        if (equalWithin(position, entry.position, epsilon)) found = entry.number;
    }
    return found;  // lists run newest first, so the last match is the lowest number
}

bool isFinite(const float* v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// Welds vectors 1 to count of `vectors` (1-based, three floats each). numbers[i] receives
// the number of the kept vector that stands for vector i; kept vectors go to `kept`
// (1-based, room for count + 1 vectors). Returns the number kept.
uint32_t weldVectors(const float* vectors, uint32_t count, float epsilon, uint32_t* numbers,
                     float* kept) {
    uint32_t m = 0;
    auto keep = [&](uint32_t i) {
        ++m;
        std::memcpy(&kept[3 * static_cast<size_t>(m)], &vectors[3 * static_cast<size_t>(i)],
                    3 * sizeof(float));
        numbers[i] = m;
        return m;
    };

    // With epsilon 0, negative or NaN nothing matches, not even two equal vectors.
    if (!(epsilon > 0)) {
        for (uint32_t i = 1; i <= count; ++i) keep(i);
        return m;
    }

    WeldGrid grid;
    size_t buckets = 16;
    while (buckets < 2 * size_t{count}) buckets *= 2;
    grid.buckets.assign(buckets, 0);
    grid.mask = buckets - 1;
    grid.entries.reserve(static_cast<size_t>(count) + 1);
    grid.entries.push_back({{0, 0, 0}, 0, 0});
    grid.onecell = std::isinf(epsilon);
    grid.cellsPerUnit = 1.0 / (kCellsPerEpsilon * static_cast<double>(epsilon));

    // Bucket numbers are worked out a few vectors ahead so that the bucket's memory is on
    // its way by the time the vector is looked up.
    constexpr uint32_t kAhead = 16;
    uint64_t ahead[kAhead];
    for (uint32_t i = 1; i <= count && i <= kAhead; ++i) {
        ahead[i % kAhead] = queryBucket(grid, &vectors[3 * static_cast<size_t>(i)]);
        __builtin_prefetch(&grid.buckets[ahead[i % kAhead]]);
    }
    for (uint32_t i = 1; i <= count; ++i) {
        const float* v = &vectors[3 * static_cast<size_t>(i)];
        uint64_t b = ahead[i % kAhead];
        if (count - i >= kAhead) {
            uint32_t later = i + kAhead;
            ahead[later % kAhead] = queryBucket(grid, &vectors[3 * static_cast<size_t>(later)]);
            __builtin_prefetch(&grid.buckets[ahead[later % kAhead]]);
        }
        // A vector with an infinite or NaN coordinate has a NaN or infinite difference
        // from every vector, itself included: it is kept and nothing ever joins it.
        if (!isFinite(v)) {
            keep(i);
            continue;
        }
        uint32_t match = findKept(grid, b, v, epsilon);
        if (match != 0) {
            numbers[i] = match;
        } else {
            insertKept(grid, v, keep(i), epsilon);
        }
    }
    return m;
}

}  // namespace

float* _glmMergeVectors(float* vectors, uint32_t* count, float epsilon) {
    uint32_t n = *count;
    size_t floats = 3 * (static_cast<size_t>(n) + 1);
    float* kept = static_cast<float*>(_glmCalloc(floats, sizeof(float), "_glmMergeVectors()"));
    std::vector<uint32_t> numbers(static_cast<size_t>(n) + 1, 0);
    *count = weldVectors(vectors, n, epsilon, numbers.data(), kept);
    // The numbering goes back through the x components, as floats: exact up to 2^24.
    for (uint32_t i = 1; i <= n; ++i)
        vectors[3 * static_cast<size_t>(i)] = static_cast<float>(numbers[i]);
    return kept;
}

}  // namespace glm_detail

void glmMergeVertices(GlmModel* model, float epsilon) {
    using namespace glm_detail;
    GLM_ASSERT(model);
    GLM_ASSERT(model->vertices);
    uint32_t n = model->vertexcount;
    size_t floats = 3 * (static_cast<size_t>(n) + 1);
    float* kept = static_cast<float*>(_glmCalloc(floats, sizeof(float), "glmMergeVertices()"));
    // The numbers stay integers here, so any vertex count is renumbered exactly.
    std::vector<uint32_t> numbers(static_cast<size_t>(n) + 1, 0);
    uint32_t m = weldVectors(model->vertices, n, epsilon, numbers.data(), kept);

    for (uint32_t t = 0; t < model->trianglecount; ++t) {
        uint32_t* corners = model->triangles[t].vertexidx;
        for (int k = 0; k < 3; ++k) {
            // An index that names no vertex (0, or past the count) stays as it was.
            if (corners[k] >= 1 && corners[k] <= n) corners[k] = numbers[corners[k]];
        }
    }

    std::free(model->vertices);
    size_t keptbytes = 3 * (static_cast<size_t>(m) + 1) * sizeof(float);
    void* exact = std::realloc(kept, keptbytes);
    model->vertices = static_cast<float*>(exact ? exact : kept);
    model->vertexcount = m;
}
