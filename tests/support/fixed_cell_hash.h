// A bucket hash with fixed constants over the cells of a grid index: cells 8 epsilons wide, mixed
// into a bucket of a power-of-two table. Because its constants are known, cells can be chosen that
// all land in a few buckets; the welding test and benchmark build such inputs with it.
#pragma once

#include <cstdint>

namespace fixture {

inline uint64_t fixedCellBucket(int64_t cx, int64_t cy, int64_t cz, uint64_t mask) {
    uint64_t h = static_cast<uint64_t>(cx) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint64_t>(cy) * 0xC2B2AE3D27D4EB4Full;
    h ^= static_cast<uint64_t>(cz) * 0x165667B19E3779F9ull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return h & mask;
}

}  // namespace fixture
