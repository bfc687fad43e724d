// weld.cpp: vertex welding. A vector joins the lowest-numbered kept vector that lies
// within epsilon of it on every axis; otherwise it is kept itself, with its own
// coordinates. Nearness does not chain: vectors are compared with kept vectors only.
//
// Comparing each vector with every kept one is quadratic. Here a grid finds the
// candidates instead, and no input can make its lists long:
// - Cells are two epsilons wide and every kept vector is listed in its own cell only. A
//   query's epsilon box then touches two cells per axis, and since kept vectors lie at
//   least epsilon apart on some axis, one cell holds about eight of them at the most.
// - Cells are found through a table keyed by the cell itself with a hash seeded afresh
//   on every call, so cells cannot be chosen to pile into one slot.
// - A first pass counts the vectors of each cell, so that a cell's kept vectors lie side
//   by side in keeping order and its first match is its lowest-numbered one.
// The exact test decides every candidate, so the kept vectors and the numbering are
// those of the one-by-one comparison.

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "glm/internal.h"

namespace glm_detail {

// The difference is rounded to a float and its magnitude must lie strictly below
// epsilon; a NaN anywhere fails it. std::fabs gives the verdict _glmAbs would (they
// differ only in the sign of a zero or a NaN) and inlines.
bool _glmEqualWithin(const float* u, const float* v, float epsilon) {
    return std::fabs(u[0] - v[0]) < epsilon && std::fabs(u[1] - v[1]) < epsilon &&
           std::fabs(u[2] - v[2]) < epsilon;
}

namespace {

// A kept vector as listed in its cell: its coordinates travel with it so that testing a
// candidate touches no other memory.
struct WeldEntry {
    float position[3];
    uint32_t number;  // the kept vector's number, from 1
};

// The kept vectors of one cell: entries[begin] onwards, room for every input vector of
// the cell.
struct WeldCell {
    uint32_t begin;
    uint32_t size;
};

struct WeldGrid {
    // Open addressing: a slot holds the upper half of its cell's hash and the cell's
    // index + 1 (0 for an empty slot). Two cells whose hashes share their upper half share a
    // cell record, which only adds candidates.
    std::vector<uint64_t> slots;
    int shift;                    // 64 - log2(slots.size()): the hash's top bits pick a slot
    uint64_t seed[3][2];          // per axis: the value mixed in and the multiplier
    std::vector<WeldCell> cells;  // in order of first appearance
    std::vector<WeldEntry> entries;
    double cellsPerUnit;  // 1 / (2 epsilon): scales coordinates to cells
    bool onecell;         // epsilon is infinite: every vector shares one cell
};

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

int64_t cellOf(const WeldGrid& grid, double coordinate) {
    if (grid.onecell) return 0;
    return cellOnAxis(coordinate * grid.cellsPerUnit);
}

// One axis's share of a cell's hash: a 64 x 64 -> 128-bit multiply folded, keyed by the
// seed. The shares of the three axes are combined by exclusive or.
uint64_t axisHash(const WeldGrid& grid, int axis, int64_t cell) {
    __uint128_t product =
        static_cast<__uint128_t>(static_cast<uint64_t>(cell) ^ grid.seed[axis][0]) *
        grid.seed[axis][1];
    return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
}

// A fresh seed per call: the clock, a stack address and a call counter, mixed.
void seedGrid(WeldGrid& grid) {
    static std::atomic<uint64_t> calls{0};
    int local = 0;
    uint64_t state =
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        reinterpret_cast<uintptr_t>(&local) ^ (calls.fetch_add(1) << 40);
    for (auto& axis : grid.seed) {
        for (uint64_t& word : axis) {
            state += 0x9E3779B97F4A7C15ull;  // splitmix64
            uint64_t z = state;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            word = z ^ (z >> 31);
        }
        axis[1] |= 1;
    }
}

// The index of the cell with hash h, or UINT32_MAX when it has no record.
uint32_t findCell(const WeldGrid& grid, uint64_t h) {
    uint64_t tag = h >> 32;
    size_t mask = grid.slots.size() - 1;
    for (size_t s = h >> grid.shift;; s = (s + 1) & mask) {
        uint64_t slot = grid.slots[s];
        if (slot == 0) return UINT32_MAX;
        if ((slot >> 32) == tag) return static_cast<uint32_t>(slot) - 1;
    }
}

// The index of the cell with hash h, made when it is new.
uint32_t findOrAddCell(WeldGrid& grid, uint64_t h) {
    uint64_t tag = h >> 32;
    size_t mask = grid.slots.size() - 1;
    for (size_t s = h >> grid.shift;; s = (s + 1) & mask) {
        uint64_t slot = grid.slots[s];
        if ((slot >> 32) == tag && slot != 0) return static_cast<uint32_t>(slot) - 1;
        if (slot == 0) {
            grid.cells.push_back({0, 0});
            uint32_t index = static_cast<uint32_t>(grid.cells.size());
            grid.slots[s] = (tag << 32) | index;
            return index - 1;
        }
    }
}

bool isFinite(const float* v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// The cells on one axis that a query's open epsilon box can reach. Subtraction, scaling
// and rounding are monotonic, so a kept coordinate inside the box lands in a cell from
// the cell of the box's rounded lower end to that of its upper end: two cells, or three
// when rounding widens the box.
void cellRange(const WeldGrid& grid, float coordinate, float epsilon, int64_t* low, int64_t* high) {
    double c = coordinate;
    *low = cellOf(grid, c - epsilon);
    *high = cellOf(grid, c + epsilon);
}

// The hashes of the cells that a query's box reaches: two per axis, or three where
// rounding widens the box, so at most 27.
struct WeldQuery {
    uint64_t hashes[27];
    int count;
};

// Plans the query for v and asks for the slots it will read, so that their memory is on
// its way while earlier vectors are looked up.
void planQuery(const WeldGrid& grid, const float* v, float epsilon, WeldQuery* query) {
    int64_t low[3];
    int64_t high[3];
    for (int axis = 0; axis < 3; ++axis) cellRange(grid, v[axis], epsilon, &low[axis], &high[axis]);
    query->count = 0;
    for (int64_t cx = low[0]; cx <= high[0]; ++cx) {
        uint64_t hx = axisHash(grid, 0, cx);
        for (int64_t cy = low[1]; cy <= high[1]; ++cy) {
            uint64_t hxy = hx ^ axisHash(grid, 1, cy);
            for (int64_t cz = low[2]; cz <= high[2]; ++cz) {
                uint64_t h = hxy ^ axisHash(grid, 2, cz);
                query->hashes[query->count++] = h;
                __builtin_prefetch(&grid.slots[h >> grid.shift]);
            }
        }
    }
}

// The lowest-numbered kept vector within epsilon of v, or 0.
uint32_t findKept(const WeldGrid& grid, const WeldQuery& query, const float* v, float epsilon) {
    uint32_t found = UINT32_MAX;
    for (int q = 0; q < query.count; ++q) {
        uint32_t cell = findCell(grid, query.hashes[q]);
        if (cell == UINT32_MAX) continue;
        const WeldCell& record = grid.cells[cell];
        // Entries run in keeping order: the first match is the cell's lowest.
        for (uint32_t e = record.begin; e < record.begin + record.size; ++e) {
            const WeldEntry& entry = grid.entries[e];
            if (entry.number >= found) break;
            if (_glmEqualWithin(v, entry.position, epsilon)) {
                found = entry.number;
                break;
            }
        }
    }
    return found == UINT32_MAX ? 0 : found;
}

// A vector equal on every axis to a kept one compares with every other kept vector as
// that one does, and kept vectors never match earlier kept ones: so its number is that
// kept vector's, with no other cell to search. The number, or 0 when there is none in
// the vector's own cell.
uint32_t equalKept(const WeldGrid& grid, const WeldCell& cell, const float* v) {
    for (uint32_t e = cell.begin; e < cell.begin + cell.size; ++e) {
        const float* k = grid.entries[e].position;
        if (k[0] == v[0] && k[1] == v[1] && k[2] == v[2]) return grid.entries[e].number;
    }
    return 0;
}

uint64_t ownCellHash(const WeldGrid& grid, const float* v) {
    return axisHash(grid, 0, cellOf(grid, v[0])) ^ axisHash(grid, 1, cellOf(grid, v[1])) ^
           axisHash(grid, 2, cellOf(grid, v[2]));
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
    auto at = [&](uint32_t i) { return &vectors[3 * static_cast<size_t>(i)]; };

    // With epsilon 0, negative or NaN nothing matches, not even two equal vectors.
    if (!(epsilon > 0)) {
        for (uint32_t i = 1; i <= count; ++i) keep(i);
        return m;
    }

    WeldGrid grid;
    size_t slots = 16;
    int bits = 4;
    while (slots < 2 * size_t{count}) {
        slots *= 2;
        ++bits;
    }
    grid.slots.assign(slots, 0);
    grid.shift = 64 - bits;
    seedGrid(grid);
    grid.onecell = std::isinf(epsilon);
    grid.cellsPerUnit = 1.0 / (2.0 * static_cast<double>(epsilon));

    // First pass: each finite vector's own cell, and how many vectors each cell has. A
    // vector with an infinite or NaN coordinate has a NaN or infinite difference from
    // every vector, itself included: it is kept and nothing ever joins it. In both passes
    // hashes are worked out kAhead vectors early, with their slots prefetched.
    constexpr uint32_t kAhead = 16;
    std::vector<uint32_t> owncell(static_cast<size_t>(count) + 1, UINT32_MAX);
    uint64_t ownhash[kAhead];
    auto planOwn = [&](uint32_t i) {
        if (i > count || !isFinite(at(i))) return;
        ownhash[i % kAhead] = ownCellHash(grid, at(i));
        __builtin_prefetch(&grid.slots[ownhash[i % kAhead] >> grid.shift]);
    };
    for (uint32_t i = 1; i <= kAhead; ++i) planOwn(i);
    for (uint32_t i = 1; i <= count; ++i) {
        if (isFinite(at(i))) {
            uint32_t cell = findOrAddCell(grid, ownhash[i % kAhead]);
            owncell[i] = cell;
            ++grid.cells[cell].size;
        }
        planOwn(i + kAhead);
    }
    uint32_t begin = 0;
    for (WeldCell& cell : grid.cells) {
        cell.begin = begin;
        begin += cell.size;
        cell.size = 0;
    }
    grid.entries.resize(begin);

    WeldQuery queries[kAhead];
    // The vector's own cell is read first: its record is asked for with the query's
    // slots, and the start of its entries half as far ahead.
    auto plan = [&](uint32_t i) {
        if (i > count || owncell[i] == UINT32_MAX) return;
        planQuery(grid, at(i), epsilon, &queries[i % kAhead]);
        __builtin_prefetch(&grid.cells[owncell[i]]);
    };
    for (uint32_t i = 1; i <= kAhead; ++i) plan(i);
    for (uint32_t i = 1; i <= count; ++i) {
        const float* v = at(i);
        uint32_t soon = i + kAhead / 2;
        if (soon <= count && owncell[soon] != UINT32_MAX)
            __builtin_prefetch(&grid.entries[grid.cells[owncell[soon]].begin]);
        if (owncell[i] == UINT32_MAX) {
            keep(i);
            plan(i + kAhead);
            continue;
        }
        uint32_t match = equalKept(grid, grid.cells[owncell[i]], v);
        if (match == 0) match = findKept(grid, queries[i % kAhead], v, epsilon);
        plan(i + kAhead);
        if (match != 0) {
            numbers[i] = match;
        } else {
            WeldCell& cell = grid.cells[owncell[i]];
            grid.entries[cell.begin + cell.size++] = {{v[0], v[1], v[2]}, keep(i)};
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
