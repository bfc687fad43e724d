// load.cpp: glmLoadOBJ and glmLoadOBJFromMemory, the readers for programs that must not end
// on a bad file or on running out of memory.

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

// Both entries: the reading of the source by the options, the failure as the caller's
// error. Every allocation that fails on the way, the containers' included, throws
// std::bad_alloc up to here, and what was built is freed as it passes.
static GlmModel* load(const glm_detail::GlmTextSource& source, const GlmLoadOptions* options,
                      char** error) {
    const GlmLoadOptions defaults{};
    glm_detail::GlmRecoverableScope recoverable;
    try {
        // Threads other than 1 read a large text in parts on threads (see
        // read_parallel.cpp), by either rules.
        glm_detail::GlmReadFailure failure;
        GlmModel* model = glm_detail::_glmParseOBJ(source, &failure, options ? options : &defaults);
        if (!model && error) *error = copyError(failure.error.c_str());
        return model;
    } catch (const std::bad_alloc&) {
        if (error) *error = copyError(source.path, ": out of memory");
        return nullptr;
    }
}

GlmModel* glmLoadOBJ(const char* filename, const GlmLoadOptions* options, char** error) {
    if (error) *error = nullptr;
    if (!filename) {
        if (error) *error = copyError("no file name given");
        return nullptr;
    }
    return load(glm_detail::GlmTextSource{filename, nullptr, 0}, options, error);
}

GlmModel* glmLoadOBJFromMemory(const char* text, size_t size, const char* name,
                               const GlmLoadOptions* options, char** error) {
    if (error) *error = nullptr;
    if (!name || (!text && size != 0)) {
        if (error) *error = copyError(name ? "no text given" : "no name given");
        return nullptr;
    }
    // Null bytes would mean a file: an empty text still reads from memory.
    return load(glm_detail::GlmTextSource{name, text ? text : "", size}, options, error);
}
