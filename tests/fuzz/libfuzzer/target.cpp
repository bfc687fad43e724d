// One libFuzzer target: VARNEL_FUZZ_TARGET names the entry point it drives.

#include <cstdlib>

#include "fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fuzz::Entry entry = fuzz::entryNamed(VARNEL_FUZZ_TARGET);
    if (!entry) std::abort();
    entry(data, size);
    return 0;
}
