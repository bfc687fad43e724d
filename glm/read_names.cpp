// read_names.cpp: names of groups, objects, materials and libraries by the exported rules.

#include <string>

#include "glm/read.h"

namespace glm_detail {

static bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\n';
}

// The bytes [begin, end) of text less the white space around them.
static std::string trimmed(const std::string& text, size_t begin, size_t end) {
    while (begin < end && isSpace(text[begin])) ++begin;
    while (end > begin && isSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

std::string _glmTrimmedName(const std::string& rest) {
    size_t end = rest.find('#');
    return trimmed(rest, 0, end == std::string::npos ? rest.size() : end);
}

std::string _glmTrimmed(const std::string& text) {
    return trimmed(text, 0, text.size());
}

}  // namespace glm_detail
