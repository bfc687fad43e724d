// read_scan.cpp: the counting scan, the counting pass's quick look at its common lines.
//
// Most lines of a large file are v, vt, vn and plain face lines; the counting pass needs
// of them only how many there are and how many corners each face has. The scan takes such
// lines without leaving the text's block, and every line the pass would skip whole, and
// hands anything else back to the pass at its keyword. It tells statements apart by the
// pass's own classifier, so a statement the pass reads always reaches the pass.

#include <cstdint>
#include <string_view>

#include "glm/read.h"

namespace glm_detail {

template <bool Exported>
const char* _glmCountLines(const char* p, const char* end, GlmLineCounts* counts) {
    while (p != end) {
        if (*p == '\n') {
            ++p;
            ++counts->feeds;
            continue;
        }
        // The keyword, as the pass would read it: it must end at white space (a backslash
        // may go on with the word or the line: the pass looks).
        const char* after = p;
        while (_glmByteClass(after) == GLM_BYTE_WORD) ++after;
        if (after == p || _glmByteClass(after) == GLM_BYTE_BACKSLASH) return p;
        const GlmStatement statement =
            _glmStatementOf<Exported>(std::string_view(p, size_t(after - p)));
        const char* feed;
        uint64_t* counter = nullptr;
        switch (statement) {
            case GLM_STATEMENT_FACE: {
                int64_t corners = 0;
                if (!_glmCountPlainFace(after, &corners, &feed) || !_glmFaceEndsAtLine(feed, end))
                    return p;
                if (Exported && corners == 2) return p;  // a line segment: the pass counts it
                if (corners >= 3) {
                    uint64_t added = uint64_t(corners) - 2;
                    if (counts->triangles + added > kGlmMaxCount) return p;
                    counts->triangles += added;
                    counts->groupTriangles += added;
                }
                p = feed + 1;
                ++counts->feeds;
                continue;
            }
            case GLM_STATEMENT_VERTEX:
                counter = &counts->vertices;
                break;
            case GLM_STATEMENT_NORMAL:
                counter = &counts->normals;
                break;
            case GLM_STATEMENT_TEXCOORD:
                counter = &counts->texcoords;
                break;
            default:
                if (_glmRuleOf<Exported>(statement).count) return p;
                break;
        }
        if (counter && *counter >= kGlmMaxCount) return p;
        feed = _glmFindFeed(after);
        if (_glmContinuedAt(p, feed)) return p;
        if (counter) ++*counter;
        p = feed + 1;
        ++counts->feeds;
    }
    return p;
}

template const char* _glmCountLines<false>(const char*, const char*, GlmLineCounts*);
template const char* _glmCountLines<true>(const char*, const char*, GlmLineCounts*);

}  // namespace glm_detail
