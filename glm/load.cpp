// load.cpp: glmLoadOBJ, the reader for programs that must not end on a bad file.

#include <cstdlib>
#include <cstring>

#include "glm/read.h"

// The error for the caller: a copy it frees with free, or null when even that cannot be
// allocated.
static char* copyError(const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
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
    // By the exact rules, threads other than 1 read a large file in parts on threads (see
    // read_parallel.cpp); the exported rules read on the caller's thread.
    glm_detail::GlmReadFailure failure;
    GlmModel* model = glm_detail::_glmParseOBJ(filename, &failure, options);
    if (!model && error) *error = copyError(failure.error);
    return model;
}
