// read_names.cpp: names of groups, objects, materials and libraries by the exported rules.

#include <string>

#include "glm/read.h"

namespace glm_detail {

static bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\n';
}

std::string _glmTrimmedName(const std::string& rest) {
    size_t end = rest.find('#');
    if (end == std::string::npos) end = rest.size();
    size_t begin = 0;
    while (begin < end && isSpace(rest[begin])) ++begin;
    while (end > begin && isSpace(rest[end - 1])) --end;
    return rest.substr(begin, end - begin);
}

}  // namespace glm_detail
