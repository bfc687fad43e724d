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
// - A vector equal to an earlier one takes its number without a search, and a cell's first
//   vector looks in the neighbouring cells only where a small filter says a cell may be:
//   on exact duplicates most vectors touch nothing but their own cell's record.
// The exact test decides every candidate, so the kept vectors and the numbering are
// those of the one-by-one comparison.

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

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

// One cell: the first vector met in it, which its exact copies join without a search, and
// its kept vectors, entries[begin] onwards, with room for every other vector of the cell.
struct WeldCell {
    float first[3];
    uint32_t firstIndex;  // that vector's input number
    uint32_t begin;
    uint32_t size;
};

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// The working arrays are read at random: on huge pages where the system offers them, so
// that their reads miss the address translation caches far less and filling them takes a
// page fault per 2 MiB. Uninitialised: each is written before it is read.
template <typename T>
using LargeArray = std::unique_ptr<T[], FreeDeleter>;

template <typename T>
LargeArray<T> largeArray(size_t count) {
    return LargeArray<T>(static_cast<T*>(_glmMallocLarge(count * sizeof(T), "glmMergeVertices()")));
}

struct WeldGrid {
    // Open addressing: a slot holds the upper half of its cell's hash and the cell's
    // index + 1 (0 for an empty slot). Two cells whose hashes share their upper half share a
    // cell record, which only adds candidates.
    LargeArray<uint64_t> slots;
    size_t slotcount;  // a power of two
    int shift;         // 64 - log2(slots.size()): the hash's top bits pick a slot
    // A filter over the cells that exist, two bits of one word per cell hash: a cell whose
    // bits are not both set has no record, and looking for it reads no slot. It is an
    // eighth of the slots' size, so the neighbours of a vector far from every other are
    // mostly ruled out in cache. Made once every cell is known.
    LargeArray<uint64_t> filter;
    int filterShift;             // 64 - log2(filter.size())
    uint64_t seed[3][2];         // per axis: the value mixed in and the multiplier
    LargeArray<WeldCell> cells;  // in order of first appearance
    uint32_t cellcount;
    LargeArray<WeldEntry> entries;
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

// The filter's word for hash h, its slot's eighth, and its two bits, from the low bits of
// the slot's half of the hash, so that the filter can be made from the slots alone.
inline size_t filterWord(const WeldGrid& grid, uint64_t h) {
    return static_cast<size_t>(h >> grid.filterShift);
}
inline uint64_t filterBits(uint64_t h) {
    return (uint64_t{1} << ((h >> 32) & 63)) | (uint64_t{1} << ((h >> 38) & 63));
}

// Sets the filter's bits of every cell, from the tags in the slots.
void fillFilter(WeldGrid& grid) {
    for (size_t s = 0; s < grid.slotcount; ++s) {
        const uint64_t slot = grid.slots[s];
        if (slot == 0) continue;
        const uint64_t h = slot & 0xFFFFFFFF00000000ull;  // the hash's upper half
        grid.filter[filterWord(grid, h)] |= filterBits(h);
    }
}

inline bool mayExist(const WeldGrid& grid, uint64_t h) {
    const uint64_t bits = filterBits(h);
    return (grid.filter[filterWord(grid, h)] & bits) == bits;
}

// The index of the cell with hash h, or UINT32_MAX when it has no record.
uint32_t findCell(const WeldGrid& grid, uint64_t h) {
    if (!mayExist(grid, h)) return UINT32_MAX;
    uint64_t tag = h >> 32;
    size_t mask = grid.slotcount - 1;
    for (size_t s = h >> grid.shift;; s = (s + 1) & mask) {
        uint64_t slot = grid.slots[s];
        if (slot == 0) return UINT32_MAX;
        if ((slot >> 32) == tag) return static_cast<uint32_t>(slot) - 1;
    }
}

// The index of the cell with hash h, made for vector i (at v) when it is new; *added says
// whether it was.
uint32_t findOrAddCell(WeldGrid& grid, uint64_t h, const float* v, uint32_t i, bool* added) {
    uint64_t tag = h >> 32;
    size_t mask = grid.slotcount - 1;
    for (size_t s = h >> grid.shift;; s = (s + 1) & mask) {
        uint64_t slot = grid.slots[s];
        if ((slot >> 32) == tag && slot != 0) {
            *added = false;
            return static_cast<uint32_t>(slot) - 1;
        }
        if (slot == 0) {
            grid.cells[grid.cellcount] = {{v[0], v[1], v[2]}, i, 0, 0};
            uint32_t index = ++grid.cellcount;
            grid.slots[s] = (tag << 32) | index;
            *added = true;
            return index - 1;
        }
    }
}

bool isFinite(const float* v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

bool equal(const float* a, const float* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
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

// The lowest-numbered kept vector of the cell within epsilon of v, if lower than found.
uint32_t lowestInCell(const WeldGrid& grid, const WeldCell& cell, const float* v, float epsilon,
                      uint32_t found) {
    // Entries run in keeping order: the first match is the cell's lowest. The three axes
    // are tested together, without a branch each: the verdict is _glmEqualWithin's.
    for (uint32_t e = cell.begin; e < cell.begin + cell.size; ++e) {
        const WeldEntry& entry = grid.entries[e];
        if (entry.number >= found) break;
        const bool near = (std::fabs(v[0] - entry.position[0]) < epsilon) &
                          (std::fabs(v[1] - entry.position[1]) < epsilon) &
                          (std::fabs(v[2] - entry.position[2]) < epsilon);
        if (near) return entry.number;
    }
    return found;
}

// The hashes of the cells other than its own that a vector's box reaches: two cells per
// axis, or three where rounding widens the box, so at most 26.
struct WeldQuery {
    uint64_t hashes[26];
    uint32_t cells[26];  // once resolved: the records of those cells that exist
    int count;
};

// Plans the query for v and asks for the filter words it will read, so that they are on
// their way while earlier vectors are looked up.
void planQuery(const WeldGrid& grid, const float* v, float epsilon, WeldQuery* query) {
    int64_t low[3];
    int64_t high[3];
    for (int axis = 0; axis < 3; ++axis) cellRange(grid, v[axis], epsilon, &low[axis], &high[axis]);
    const int64_t ownx = cellOf(grid, v[0]), owny = cellOf(grid, v[1]), ownz = cellOf(grid, v[2]);
    query->count = 0;
    for (int64_t cx = low[0]; cx <= high[0]; ++cx) {
        uint64_t hx = axisHash(grid, 0, cx);
        for (int64_t cy = low[1]; cy <= high[1]; ++cy) {
            uint64_t hxy = hx ^ axisHash(grid, 1, cy);
            for (int64_t cz = low[2]; cz <= high[2]; ++cz) {
                if (cx == ownx && cy == owny && cz == ownz) continue;
                uint64_t h = hxy ^ axisHash(grid, 2, cz);
                query->hashes[query->count++] = h;
                __builtin_prefetch(&grid.filter[filterWord(grid, h)]);
            }
        }
    }
}

// Drops from a planned query the cells the filter rules out, once its words have come,
// and asks for the slots of the rest.
void admitQuery(const WeldGrid& grid, WeldQuery* query) {
    int kept = 0;
    for (int q = 0; q < query->count; ++q) {
        const uint64_t h = query->hashes[q];
        if (!mayExist(grid, h)) continue;
        query->hashes[kept++] = h;
        __builtin_prefetch(&grid.slots[h >> grid.shift]);
    }
    query->count = kept;
}

// Finds the records of the admitted cells once their slots have come, and asks for them.
// A cell sharing the own cell's record is searched with it and dropped here.
void resolveQuery(const WeldGrid& grid, uint32_t own, WeldQuery* query) {
    int kept = 0;
    for (int q = 0; q < query->count; ++q) {
        const uint32_t cell = findCell(grid, query->hashes[q]);
        if (cell == UINT32_MAX || cell == own) continue;
        query->cells[kept++] = cell;
        __builtin_prefetch(&grid.cells[cell]);
    }
    query->count = kept;
}

// Asks for the entries of the resolved cells once their records have come.
void fetchQuery(const WeldGrid& grid, const WeldQuery& query) {
    for (int q = 0; q < query.count; ++q)
        __builtin_prefetch(&grid.entries[grid.cells[query.cells[q]].begin]);
}

// The lowest-numbered kept vector within epsilon of v, or 0: in v's own cell `own`, then in
// the cells of its resolved query.
uint32_t findKept(const WeldGrid& grid, uint32_t own, const WeldQuery& query, const float* v,
                  float epsilon) {
    uint32_t found = lowestInCell(grid, grid.cells[own], v, epsilon, UINT32_MAX);
    for (int q = 0; q < query.count; ++q)
        found = lowestInCell(grid, grid.cells[query.cells[q]], v, epsilon, found);
    return found == UINT32_MAX ? 0 : found;
}

uint64_t ownCellHash(const WeldGrid& grid, const float* v) {
    return axisHash(grid, 0, cellOf(grid, v[0])) ^ axisHash(grid, 1, cellOf(grid, v[1])) ^
           axisHash(grid, 2, cellOf(grid, v[2]));
}

// What the first pass found for each vector.
constexpr uint32_t kNotFinite = UINT32_MAX;  // kept, and nothing joins it

// Welds vectors 1 to count of `vectors` (1-based, three floats each). numbers[i] receives
// the number of the kept vector that stands for vector i; kept vectors go to `kept`
// (1-based, room for count + 1 vectors). Returns the number kept.
//
// A vector equal on every axis to an earlier one compares with every kept vector as that
// one did, and the vectors kept after it all have higher numbers: so it takes the earlier
// one's number, with no search. The second pass gives the copies of each cell's first
// vector its number so; the others search their own cell first for an equal kept vector,
// and the neighbouring cells only when there is none.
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
    grid.slots = largeArray<uint64_t>(slots);
    std::memset(grid.slots.get(), 0, slots * sizeof(uint64_t));
    grid.slotcount = slots;
    grid.shift = 64 - bits;
    grid.filter = largeArray<uint64_t>(slots / 8);
    std::memset(grid.filter.get(), 0, slots / 8 * sizeof(uint64_t));
    grid.filterShift = 64 - (bits - 3);
    seedGrid(grid);
    grid.onecell = std::isinf(epsilon);
    grid.cellsPerUnit = 1.0 / (2.0 * static_cast<double>(epsilon));
    grid.cells = largeArray<WeldCell>(count);
    grid.cellcount = 0;

    // First pass: each finite vector's own cell, and how many vectors each cell has
    // (counted apart from the records, in an array a sixth of their size). A vector with an
    // infinite or NaN coordinate has a NaN or infinite difference from every vector, itself
    // included: it is kept and nothing ever joins it. Hashes are worked out kAhead vectors
    // early, with their slots prefetched.
    constexpr uint32_t kAhead = 64;
    LargeArray<uint32_t> owncell = largeArray<uint32_t>(static_cast<size_t>(count) + 1);
    LargeArray<uint32_t> members = largeArray<uint32_t>(count);
    uint64_t ownhash[kAhead];
    auto planOwn = [&](uint32_t i) {
        if (i > count || !isFinite(at(i))) return;
        ownhash[i % kAhead] = ownCellHash(grid, at(i));
        __builtin_prefetch(&grid.slots[ownhash[i % kAhead] >> grid.shift]);
    };
    for (uint32_t i = 1; i <= kAhead; ++i) planOwn(i);
    for (uint32_t i = 1; i <= count; ++i) {
        const float* v = at(i);
        if (!isFinite(v)) {
            owncell[i] = kNotFinite;
        } else {
            bool added;
            const uint32_t cell = findOrAddCell(grid, ownhash[i % kAhead], v, i, &added);
            owncell[i] = cell;
            members[cell] = added ? 1 : members[cell] + 1;
        }
        planOwn(i + kAhead);
    }
    uint32_t begin = 0;
    for (uint32_t c = 0; c < grid.cellcount; ++c) {
        grid.cells[c].begin = begin;
        begin += members[c];
    }
    members.reset();
    // Only the pages that kept vectors reach are touched.
    grid.entries = largeArray<WeldEntry>(begin + size_t{1});
    fillFilter(grid);

    // Second pass, in input order. A vector equal to its cell's first vector takes that
    // vector's number, which it has by then; the others search. The cell's record is asked
    // for kAhead vectors ahead; half as far ahead, by what it says, the number to take or
    // the entries and the filter words of the neighbouring cells.
    constexpr uint32_t kSoon = kAhead / 2;
    // One more query than planned ahead, so that planning the next does not overwrite the
    // one in use.
    constexpr uint32_t kQueries = kSoon + 1;
    WeldQuery queries[kQueries];
    auto copiesFirst = [&](const WeldCell& cell, uint32_t i) {
        return cell.firstIndex != i && equal(cell.first, at(i));
    };
    // searching[i % kQueries]: whether vector i has a query under way.
    bool searching[kQueries] = {};
    auto plan = [&](uint32_t i) {
        searching[i % kQueries] = false;
        if (i > count || owncell[i] == kNotFinite) return;
        const WeldCell& cell = grid.cells[owncell[i]];
        if (copiesFirst(cell, i)) {
            __builtin_prefetch(&numbers[cell.firstIndex]);
            return;
        }
        __builtin_prefetch(&grid.entries[cell.begin]);
        planQuery(grid, at(i), epsilon, &queries[i % kQueries]);
        searching[i % kQueries] = true;
    };
    for (uint32_t i = 1; i <= kAhead && i <= count; ++i)
        if (owncell[i] != kNotFinite) __builtin_prefetch(&grid.cells[owncell[i]]);
    // Then, nearer, the slots of the cells the filter lets through, their records and
    // their entries, each once the step before has come.
    constexpr uint32_t kSlots = kSoon / 2, kRecords = kSoon / 4, kEntries = kSoon / 8;
    auto admit = [&](uint32_t i) {
        if (searching[i % kQueries]) admitQuery(grid, &queries[i % kQueries]);
    };
    auto resolve = [&](uint32_t i) {
        if (searching[i % kQueries]) resolveQuery(grid, owncell[i], &queries[i % kQueries]);
    };
    auto fetch = [&](uint32_t i) {
        if (searching[i % kQueries]) fetchQuery(grid, queries[i % kQueries]);
    };
    for (uint32_t i = 1; i <= kSoon; ++i) plan(i);
    for (uint32_t i = 1; i <= kSlots; ++i) admit(i);
    for (uint32_t i = 1; i <= kRecords; ++i) resolve(i);
    for (uint32_t i = 1; i <= kEntries; ++i) fetch(i);
    for (uint32_t i = 1; i <= count; ++i) {
        const uint32_t later = i + kAhead;
        if (later <= count && owncell[later] != kNotFinite)
            __builtin_prefetch(&grid.cells[owncell[later]]);
        plan(i + kSoon);
        admit(i + kSlots);
        resolve(i + kRecords);
        fetch(i + kEntries);

        const uint32_t own = owncell[i];
        if (own == kNotFinite) {
            keep(i);
            continue;
        }
        const float* v = at(i);
        WeldCell& cell = grid.cells[own];
        if (copiesFirst(cell, i)) {
            numbers[i] = numbers[cell.firstIndex];
            continue;
        }
        uint32_t match = 0;
        for (uint32_t e = cell.begin; e < cell.begin + cell.size && match == 0; ++e)
            if (equal(grid.entries[e].position, v)) match = grid.entries[e].number;
        if (match == 0) match = findKept(grid, own, queries[i % kQueries], v, epsilon);
        if (match != 0)
            numbers[i] = match;
        else
            grid.entries[cell.begin + cell.size++] = {{v[0], v[1], v[2]}, keep(i)};
    }
    return m;
}

}  // namespace

float* _glmMergeVectors(float* vectors, uint32_t* count, float epsilon) {
    uint32_t n = *count;
    size_t floats = 3 * (static_cast<size_t>(n) + 1);
    float* kept = static_cast<float*>(_glmCalloc(floats, sizeof(float), "_glmMergeVectors()"));
    LargeArray<uint32_t> numbers = largeArray<uint32_t>(static_cast<size_t>(n) + 1);
    *count = weldVectors(vectors, n, epsilon, numbers.get(), kept);
    // The numbering goes back through the x components, as floats: exact up to 2^24.
    for (uint32_t i = 1; i <= n; ++i)
        vectors[3 * static_cast<size_t>(i)] = static_cast<float>(numbers[i]);
    return kept;
}

}  // namespace glm_detail

namespace {

// An index that names no vertex (0, or past the count) stays as it was.
inline void renumber(uint32_t* vertex, uint32_t count, const uint32_t* numbers) {
    if (*vertex >= 1 && *vertex <= count) *vertex = numbers[*vertex];
}

// The colours of the kept vertices: a kept vertex's number first appears, in input order,
// at the vertex kept, whose colour it keeps.
float* keptColors(const float* colors, uint32_t count, const uint32_t* numbers, uint32_t kept) {
    float* result = static_cast<float*>(glm_detail::_glmMalloc(
        3 * (static_cast<size_t>(kept) + 1) * sizeof(float), "glmMergeVertices()"));
    std::memcpy(result, colors, 3 * sizeof(float));
    uint32_t next = 1;
    for (uint32_t i = 1; i <= count; ++i) {
        if (numbers[i] != next) continue;
        std::memcpy(result + 3 * static_cast<size_t>(next), colors + 3 * static_cast<size_t>(i),
                    3 * sizeof(float));
        ++next;
    }
    return result;
}

}  // namespace

void glmMergeVertices(GlmModel* model, float epsilon) {
    using namespace glm_detail;
    GLM_ASSERT(model);
    GLM_ASSERT(model->vertices);
    uint32_t n = model->vertexcount;
    size_t floats = 3 * (static_cast<size_t>(n) + 1);
    float* kept = static_cast<float*>(_glmCalloc(floats, sizeof(float), "glmMergeVertices()"));
    // The numbers stay integers here, so any vertex count is renumbered exactly.
    LargeArray<uint32_t> numbers = largeArray<uint32_t>(static_cast<size_t>(n) + 1);
    uint32_t m = weldVectors(model->vertices, n, epsilon, numbers.get(), kept);

    for (uint32_t t = 0; t < model->trianglecount; ++t)
        for (uint32_t& corner : model->triangles[t].vertexidx) renumber(&corner, n, numbers.get());
    for (uint32_t l = 0; model->lines && l < model->linecount; ++l)
        for (uint32_t& end : model->lines[l].vertexidx) renumber(&end, n, numbers.get());
    for (uint32_t p = 0; model->points && p < model->pointcount; ++p)
        renumber(&model->points[p], n, numbers.get());
    if (model->colors) {
        float* colors = keptColors(model->colors, n, numbers.get(), m);
        std::free(model->colors);
        model->colors = colors;
    }

    std::free(model->vertices);
    size_t keptbytes = 3 * (static_cast<size_t>(m) + 1) * sizeof(float);
    void* exact = std::realloc(kept, keptbytes);
    model->vertices = static_cast<float*>(exact ? exact : kept);
    model->vertexcount = m;
}
