// fatal.cpp: the library's single fatal path, its allocation helpers and the scope in
// which running out of memory is an error instead.

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

#include "glm/internal.h"

namespace glm_detail {

// Failed allocations end in _glmOutOfMemory, which throws std::bad_alloc while the calling
// thread's flag is set and otherwise prints and exits with status 1. The allocators other than
// _glmTryRealloc therefore never return null. Each attempt asks refused() first, so an installed
// hook can make it fail.
void _glmFatal(const char* format, ...) {
    std::fflush(stdout);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::exit(1);
}

// Per thread: a scope opened on one thread leaves the others at false, so each worker needs its
// own.
static thread_local bool recoverableHere = false;

// Keeping the previous value lets scopes nest, an inner false included.
GlmRecoverableScope::GlmRecoverableScope(bool recoverable) : outer_(recoverableHere) {
    recoverableHere = recoverable;
}

GlmRecoverableScope::~GlmRecoverableScope() {
    recoverableHere = outer_;
}

bool _glmAllocationRecoverable() {
    return recoverableHere;
}

void _glmOutOfMemory(const char* format, ...) {
    if (recoverableHere) throw std::bad_alloc();
    std::fflush(stdout);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::exit(1);
}

bool (*_glmAllocationFails)(size_t bytes) = nullptr;

static bool refused(size_t bytes) {
    return _glmAllocationFails && _glmAllocationFails(bytes);
}

// Zero bytes become 1, because malloc(0) may return null, which would pass for exhaustion.
void* _glmMalloc(size_t bytes, const char* operation) {
    void* p = refused(bytes) ? nullptr : std::malloc(bytes ? bytes : 1);
    if (!p) _glmOutOfMemory("%s failed: out of memory (%zu bytes)\n", operation, bytes);
    return p;
}

void* _glmCalloc(size_t count, size_t size, const char* operation) {
    // Must precede the products below, which would wrap to a small size; testing size first avoids
    // dividing by zero.
    if (size != 0 && count > SIZE_MAX / size)
        _glmOutOfMemory("%s failed: allocation of %zu x %zu bytes overflows\n", operation, count,
                        size);
    void* p = refused(count * size) ? nullptr : std::calloc(count ? count : 1, size ? size : 1);
    if (!p) _glmOutOfMemory("%s failed: out of memory (%zu x %zu bytes)\n", operation, count, size);
    return p;
}

void* _glmMallocLarge(size_t bytes, const char* operation) {
    constexpr size_t kHugePage = size_t(2) << 20;
    // Below a few huge pages the rounding would waste more than the faults cost.
    if (bytes < 4 * kHugePage || bytes > SIZE_MAX - kHugePage) return _glmMalloc(bytes, operation);
    // Rounds up to whole 2 MiB pages, as aligned_alloc wants a multiple of the alignment: 9 MiB
    // becomes 10 MiB.
    const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* p = refused(bytes) ? nullptr : std::aligned_alloc(kHugePage, rounded);
    if (!p) _glmOutOfMemory("%s failed: out of memory (%zu bytes)\n", operation, bytes);
#if defined(MADV_HUGEPAGE)
    madvise(p, rounded, MADV_HUGEPAGE);  // only advice: without huge pages nothing changes
#endif
    return p;
}

char* _glmStrdup(const char* text, const char* operation) {
    size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(_glmMalloc(n, operation));
    std::memcpy(copy, text, n);
    return copy;
}

// On null the old block is still valid and still the caller's to free.
void* _glmTryRealloc(void* block, size_t bytes) {
    return refused(bytes) ? nullptr : std::realloc(block, bytes);
}

}  // namespace glm_detail
