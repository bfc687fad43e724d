// read_vertices.cpp: the coordinate statements v, vn and vt.
//
// The counting pass counts each line and skips it; the filling pass reads its numbers
// into the next slot of its array, the common line without leaving it.

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <string>

#include "glm/internal.h"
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

// Exported rules: a number as _glmReadFloat reads it, or one of the spellings of NaN and
// infinity that some C libraries print, "1.#IND", "1.#QNAN", "1.#SNAN" and "1.#INF" with
// any sign and digits after; these and the "nan" and "inf" of the exact reading are
// counted for the file's one warning.
static GlmNumberResult readSpelledFloat(GlmObjParse* parse, float* value) {
    GlmText* text = &parse->text;
    GlmNumberResult result = _glmReadFloat(text, value);
    if (result != GLM_NUMBER_OK) return result;
    const char* p = text->p;
    if (*p == '#' && p[-1] == '.' && p[-2] == '1') {
        static const char* const kSpellings[] = {"IND", "QNAN", "SNAN", "INF"};
        for (const char* spelling : kSpellings) {
            const size_t length = std::strlen(spelling);
            if (std::strncmp(p + 1, spelling, length) != 0) continue;
            const char* q = p + 1 + length;
            while (_glmDigitAt(q) <= 9) ++q;
            if (_glmByteClass(q) == GLM_BYTE_WORD) break;
            const float spelled = spelling[2] == 'F' ? std::numeric_limits<float>::infinity()
                                                     : std::numeric_limits<float>::quiet_NaN();
            *value = std::copysign(spelled, *value);
            text->p = q;
            break;
        }
    }
    if (std::isnan(*value) || std::isinf(*value)) {
        GlmObjExported& extras = parse->extras;
        if (extras.spelledNumbers++ == 0) extras.firstSpelledLine = text->line;
    }
    return GLM_NUMBER_OK;
}

// Reads floats `first` to `count` - 1 of a v, vn or vt statement into `out`.
template <bool Exported>
static bool readCoordinates(GlmObjParse* parse, float* out, int first, int count,
                            const char* keyword) {
    GlmText* text = &parse->text;
    for (int i = first; i < count; ++i) {
        GlmNumberResult result =
            Exported ? readSpelledFloat(parse, &out[i]) : _glmReadFloat(text, &out[i]);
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

// The model's colours, made white for every vertex when there are none yet. Parts of the
// file filled on threads at once make them under their common lock.
static float* modelColors(GlmObjParse* parse) {
    GlmModel* model = parse->model;
    GlmObjPart* part = parse->part;
    if (part && part->colors) return part->colors;
    std::unique_lock<std::mutex> hold;
    if (part) hold = std::unique_lock<std::mutex>(*part->colorsLock);
    if (!model->colors) {
        const size_t floats = (size_t(model->vertexcount) + 1) * 3;
        float* colors = static_cast<float*>(_glmMalloc(floats * sizeof(float), "glmReadOBJ()"));
        std::fill(colors, colors + floats, 1.0f);
        model->colors = colors;
    }
    if (part) part->colors = model->colors;
    return model->colors;
}

// Exported rules: the colour of a v line, the numbers after its coordinates on its own
// line: r g b, or w r g b. Any other count gives the vertex no colour. The model's colours
// are made at the first: white for every vertex.
static void readVertexColor(GlmObjParse* parse) {
    GlmText* text = &parse->text;
    float numbers[4];
    const int count = _glmReadNumbersOnLine(
        text, numbers, 4, [parse](float* value) { return readSpelledFloat(parse, value); });
    if (count < 3) return;
    std::memcpy(&modelColors(parse)[3 * parse->counts.vertices], &numbers[count - 3],
                3 * sizeof(float));
}

// A v, vn or vt statement's numbers and the rest of its line. The common line, blanks
// and numbers of the common form up to the line end, is read here without leaving the
// line; at anything else the general reading takes over from there, by the exported rules
// from the line's first number, for the spellings and the colour of a vertex.
template <int Count, bool Exported, bool Colored>
static inline __attribute__((always_inline)) bool readCoordinateLine(GlmObjParse* parse, float* out,
                                                                     const char* keyword) {
    GlmText* text = &parse->text;
    const char* const start = text->p;
    const char* p = start;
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
    if (Exported) {
        i = 0;
        p = start;
    }
    text->p = p;
    if (i < Count && !readCoordinates<Exported>(parse, out, i, Count, keyword)) return false;
    if (Colored) readVertexColor(parse);
    _glmSkipLine(text);
    return true;
}

// The next slot of an array of Count floats a coordinate, from 1.
template <int Count, bool Exported, bool Colored>
static inline bool fillCoordinate(GlmObjParse* parse, uint64_t* counter, uint64_t end, float* array,
                                  const char* keyword) {
    if (*counter >= end) {
        _glmFailPassesDisagree(parse);
        return false;
    }
    ++*counter;
    return readCoordinateLine<Count, Exported, Colored>(parse, array + *counter * Count, keyword);
}

// The next coordinate of its kind by the parse's rules; by the exported ones a vertex may
// bring a colour.
template <int Count, bool Colored>
static bool fillKind(GlmObjParse* parse, uint64_t* counter, uint64_t end, float* array,
                     const char* keyword) {
    return _glmExported(parse)
               ? fillCoordinate<Count, true, Colored>(parse, counter, end, array, keyword)
               : fillCoordinate<Count, false, false>(parse, counter, end, array, keyword);
}

bool _glmFillV(GlmObjParse* parse) {
    GlmObjCounts& counts = parse->counts;
    return fillKind<3, true>(parse, &counts.vertices, counts.verticesEnd, parse->model->vertices,
                             "v");
}

bool _glmFillVn(GlmObjParse* parse) {
    GlmObjCounts& counts = parse->counts;
    return fillKind<3, false>(parse, &counts.normals, counts.normalsEnd, parse->model->normals,
                              "vn");
}

bool _glmFillVt(GlmObjParse* parse) {
    GlmObjCounts& counts = parse->counts;
    return fillKind<2, false>(parse, &counts.texcoords, counts.texcoordsEnd,
                              parse->model->texcoords, "vt");
}

}  // namespace glm_detail
