// loaders.h: the OBJ loaders the reader benchmark compares, each behind one function.
//
// A loader reads a whole file as its users would (its defaults, triangulating where it
// can) and returns a count from what it built, so that the loaders' results can be set
// side by side: triangles for a loader, line feeds for the floor.

#ifndef VARNEL_BENCH_READ_LOADERS_H
#define VARNEL_BENCH_READ_LOADERS_H

#include <cstdint>

namespace varnel_bench {

struct ReadLoader {
    const char* name;                    // as given to --only and --loaders
    uint64_t (*load)(const char* path);  // null when the loader was not built in
    const char* unit;                    // what the returned count counts
    const char* missing;                 // why the loader is absent, when it is
    bool heavy;                          // slow or large: left out of a default run on
                                         // files over kHeavyLimitBytes
};

// The loaders, glmReadOBJ first (every ratio is taken against it), the floor last.
extern const ReadLoader kReadLoaders[];
extern const int kReadLoaderCount;

constexpr uint64_t kHeavyLimitBytes = uint64_t(300) << 20;

}  // namespace varnel_bench

#endif  // VARNEL_BENCH_READ_LOADERS_H
