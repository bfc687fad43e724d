// assert.cpp: the precondition check. Both libraries carry their own copy of it, since
// the drawing library sees nothing of the model library but its public names.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "glm/internal.h"

namespace glm_detail {

static const char* baseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

void _glmAssertFailed(const char* expression, const char* file, int line) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s:%d: failed assertion `%s'\n", baseName(file), line, expression);
    std::abort();
}

}  // namespace glm_detail
