// paths.cpp: paths of files that stand beside another, as a model's libraries do.

#include <cstdlib>
#include <cstring>
#include <string>

#include "glm/internal.h"

namespace glm_detail {

char* _glmDirectory(const char* path) {
    GLM_ASSERT(path);
    const char* slash = std::strrchr(path, '/');
    size_t n = slash ? static_cast<size_t>(slash - path) + 1 : 0;
    char* dir = static_cast<char*>(_glmMalloc(n + 1, "_glmDirectory()"));
    std::memcpy(dir, path, n);
    dir[n] = '\0';
    return dir;
}

// No malloc'd directory in between: a string that cannot grow leaves nothing to free.
std::string _glmPathBeside(const char* path, const std::string& name) {
    GLM_ASSERT(path);
    const char* slash = std::strrchr(path, '/');
    std::string beside(path, slash ? static_cast<size_t>(slash - path) + 1 : 0);
    return beside + name;
}

}  // namespace glm_detail
