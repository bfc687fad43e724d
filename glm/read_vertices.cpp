// read_vertices.cpp: the coordinate statements v, vn and vt.
//
// The counting pass counts each line and skips it; the filling pass reads its numbers
// into the next slot of its array, the common line without leaving it.

#include <cinttypes>
#include <string>

#include "glm/read.h"

namespace glm_detail {

// Counting pass.

static bool countCoordinate(GlmObjParse* parse, uint64_t* counter, const char* kind) {
    if (!_glmCountAdd(parse, counter, 1, kind)) return false;
    _glmSkipLine(&parse->text);
    return true;
}

bool _glmCountV(GlmObjParse* parse) {
    return countCoordinate(parse, &parse->counts.vertices, "vertices");
}

bool _glmCountVn(GlmObjParse* parse) {
    return countCoordinate(parse, &parse->counts.normals, "normals");
}

bool _glmCountVt(GlmObjParse* parse) {
    return countCoordinate(parse, &parse->counts.texcoords, "texture coordinates");
}

bool _glmRefuseV(GlmObjParse* parse) {
    const std::string_view word = parse->keyword;
    // The word as "%s" prints it: up to a NUL byte.
    std::string quoted = "Unknown token \"" + _glmQuote(word.substr(0, word.find('\0'))) + "\".";
    _glmSetFailureTexts(
        parse->failure, true, "glmFirstPass(): " + quoted + "\n",
        std::string(parse->text.path) + ":" + std::to_string(parse->text.line) + ": " + quoted);
    return false;
}

// Filling pass.

// Reads floats `first` to `count` - 1 of a v, vn or vt statement into `out`.
static bool readCoordinates(GlmObjParse* parse, float* out, int first, int count,
                            const char* keyword) {
    GlmText* text = &parse->text;
    for (int i = first; i < count; ++i) {
        GlmNumberResult result = _glmReadFloat(text, &out[i]);
        if (result == GLM_NUMBER_OK) continue;
        if (result == GLM_NUMBER_OVERFLOW) {
            _glmSetFailure(parse->failure, "glmReadOBJ()",
                           "%s:%" PRIu64 ": a number of a %s statement is out of range.",
                           text->path, parse->statementLine, keyword);
        } else {
            _glmSetFailure(parse->failure, "glmReadOBJ()",
                           "%s:%" PRIu64 ": a %s statement needs %d numbers.", text->path,
                           parse->statementLine, keyword, count);
        }
        return false;
    }
    return true;
}

// A v, vn or vt statement's numbers and the rest of its line. The common line, blanks
// and numbers of the common form up to the line end, is read here without leaving the
// line; at anything else the general reading takes over from there.
template <int Count>
static inline __attribute__((always_inline)) bool readCoordinateLine(GlmObjParse* parse, float* out,
                                                                     const char* keyword) {
    GlmText* text = &parse->text;
    const char* p = text->p;
    int i = 0;
    for (; i < Count; ++i) {
        while (_glmByteClass(p) == GLM_BYTE_BLANK) ++p;
        const char* next = p;
        if (_glmByteClass(p) != GLM_BYTE_WORD || !_glmParseCommonFloat(p, &out[i], &next)) break;
        p = next;
    }
    if (i == Count) {
        // Only blanks before the line feed: the line ends here, and is not continued (a
        // backslash is no blank).
        while (_glmByteClass(p) == GLM_BYTE_BLANK) ++p;
        if (*p == '\n') {
            text->p = p + 1;
            ++text->line;
            return true;
        }
    }
    text->p = p;
    if (i < Count && !readCoordinates(parse, out, i, Count, keyword)) return false;
    _glmSkipLine(text);
    return true;
}

// The next slot of an array of Count floats a coordinate, from 1.
template <int Count>
static inline bool fillCoordinate(GlmObjParse* parse, uint64_t* counter, uint64_t end, float* array,
                                  const char* keyword) {
    if (*counter >= end) {
        _glmFailPassesDisagree(parse);
        return false;
    }
    ++*counter;
    return readCoordinateLine<Count>(parse, array + *counter * Count, keyword);
}

bool _glmFillV(GlmObjParse* parse) {
    return fillCoordinate<3>(parse, &parse->counts.vertices, parse->counts.verticesEnd,
                             parse->model->vertices, "v");
}

bool _glmFillVn(GlmObjParse* parse) {
    return fillCoordinate<3>(parse, &parse->counts.normals, parse->counts.normalsEnd,
                             parse->model->normals, "vn");
}

bool _glmFillVt(GlmObjParse* parse) {
    return fillCoordinate<2>(parse, &parse->counts.texcoords, parse->counts.texcoordsEnd,
                             parse->model->texcoords, "vt");
}

}  // namespace glm_detail
