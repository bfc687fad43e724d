// load.cpp: glmLoadOBJ and glmLoadOBJFromMemory, the readers for programs that must not end
// on a bad file.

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

// Both entries: the reading of the source by the options, the failure as the caller's error.
static GlmModel* load(const glm_detail::GlmTextSource& source, const GlmLoadOptions* options,
                      char** error) {
    const GlmLoadOptions defaults{};
    // By the exact rules, threads other than 1 read a large text in parts on threads (see
    // read_parallel.cpp); the exported rules read on the caller's thread.
    glm_detail::GlmReadFailure failure;
    GlmModel* model = glm_detail::_glmParseOBJ(source, &failure, options ? options : &defaults);
    if (!model && error) *error = copyError(failure.error);
    return model;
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
