// load.cpp: glmLoadOBJ, the reader for programs that must not end on a bad file.

#include <cstdlib>
#include <cstring>
#include <new>

#include "glm/internal.h"
#include "glm/read.h"

// The error for the caller: a copy it frees with free, or null when even that cannot be
// allocated. Made with malloc alone, so that it can report running out of memory.
static char* copyError(const char* first, const char* second = "") {
    const size_t a = std::strlen(first), b = std::strlen(second);
    char* copy = static_cast<char*>(std::malloc(a + b + 1));
    if (!copy) return nullptr;
    std::memcpy(copy, first, a);
    std::memcpy(copy + a, second, b + 1);
    return copy;
}

GlmModel* glmLoadOBJ(const char* filename, const GlmLoadOptions* options, char** error) {
    if (error) *error = nullptr;
    const GlmLoadOptions defaults{};
    if (!options) options = &defaults;
    if (!filename) {
        if (error) *error = copyError("no file name given");
        return nullptr;
    }
    // Every allocation that fails on the way, the containers' included, throws
    // std::bad_alloc up to here, and what was built is freed as it passes.
    glm_detail::GlmRecoverableScope recoverable;
    try {
        // By the exact rules, threads other than 1 read a large file in parts on threads
        // (see read_parallel.cpp); the exported rules read on the caller's thread.
        glm_detail::GlmReadFailure failure;
        GlmModel* model = glm_detail::_glmParseOBJ(filename, &failure, options);
        if (!model && error) *error = copyError(failure.error.c_str());
        return model;
    } catch (const std::bad_alloc&) {
        if (error) *error = copyError(filename, ": out of memory");
        return nullptr;
    }
}
