// read_faces.cpp: the face statement f: its grammar, the quick readings of plain lines,
// the resolution of its indices, and the store of its triangles.
//
// A face is read as glmReadOBJ always has: its first corner decides the form of all
// ("v", "v/t", "v//n" or "v/t/n"), the corners convert as a scanf pattern would, and the
// face goes on across line ends while corners follow. Its n corners give the fan of n - 2
// triangles (c1, c2, c3), (c1, c3, c4), ... Two quicker readings serve the common plain
// line, one per pass: the counting pass counts its corners with vector compares, without
// converting them (_glmCountPlainFace); the filling pass reads it with the same corner
// grammar but without the warnings, failures and line crossings of the whole rule
// (plainFace). Each takes a line only where it reads the same as the whole rule, which
// starts from the same place otherwise.

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "glm/read.h"

namespace glm_detail {

// The grammar.

// How the corners of a face are written, decided by its first corner.
enum GlmFaceForm {
    GLM_FORM_VERTEX,          // v
    GLM_FORM_VERTEX_TEXTURE,  // v/t
    GLM_FORM_VERTEX_NORMAL,   // v//n
    GLM_FORM_ALL,             // v/t/n
};

// The indices a corner of the form has.
constexpr int cornerFields(GlmFaceForm form) {
    return form == GLM_FORM_VERTEX ? 1 : form == GLM_FORM_ALL ? 3 : 2;
}

// One corner as written: the indices converted, in the order v, t, n of the form.
struct GlmCorner {
    int32_t index[3];  // as written: negative counts back from the latest item
    int fields;        // how many indices were converted
};

// A corner at p in the pattern of Form ("%d", "%d/%d", "%d//%d", "%d/%d/%d"); the indices
// convert until the first mismatch, as a scanf pattern would, and p moves past what was
// consumed. The scan needs no bound: the block ends with a line feed, which neither a
// digit, a sign nor a slash can be.
template <GlmFaceForm Form>
static inline GlmCorner parseCorner(const char** cursor, bool* overflow) {
    constexpr int wanted = cornerFields(Form);
    constexpr int slashes = Form == GLM_FORM_VERTEX_NORMAL ? 2 : 1;
    GlmCorner corner{{0, 0, 0}, 0};
    const char* p = *cursor;
    while (corner.fields < wanted) {
        if (corner.fields > 0) {
            if (*p != '/') break;
            ++p;
            if (slashes == 2) {
                if (*p != '/') break;
                ++p;
            }
        }
        GlmNumberResult result = _glmParseIndex(&p, &corner.index[corner.fields]);
        if (result == GLM_NUMBER_NONE) break;
        if (result == GLM_NUMBER_OVERFLOW) {
            *overflow = true;
            break;
        }
        ++corner.fields;
    }
    *cursor = p;
    return corner;
}

// The form of a face from its first corner word at *cursor: "//" anywhere in the word,
// else as many indices as "%d/%d/%d" converts. Stores the first corner as that form reads
// it, sets *cornerEnd past what that reading consumed, and moves *cursor past the whole
// word.
static inline __attribute__((always_inline)) GlmFaceForm readFirstCorner(const char** cursor,
                                                                         GlmCorner* first,
                                                                         bool* overflow,
                                                                         const char** cornerEnd) {
    const char* word = *cursor;
    const char* p = word;
    // "%d/%d/%d" and "%d/%d" convert alike as far as the shorter goes, and so does "%d".
    *first = parseCorner<GLM_FORM_ALL>(&p, overflow);
    *cornerEnd = p;
    // What that consumed holds no "//"; look in the rest of the word, from a slash just
    // consumed.
    bool doubleSlash = p > word && p[-1] == '/' && p[0] == '/';
    for (;;) {
        while (_glmByteClass(p) == GLM_BYTE_WORD) {
            doubleSlash = doubleSlash || (p[0] == '/' && p[1] == '/');
            ++p;
        }
        if (*p != '\\' || _glmIsContinuation(p)) break;
        ++p;
    }
    *cursor = p;
    if (doubleSlash) {
        p = word;
        *overflow = false;
        *first = parseCorner<GLM_FORM_VERTEX_NORMAL>(&p, overflow);
        *cornerEnd = p;
        return GLM_FORM_VERTEX_NORMAL;
    }
    if (first->fields == 3) return GLM_FORM_ALL;
    if (first->fields == 2) return GLM_FORM_VERTEX_TEXTURE;
    first->fields = first->fields > 0 ? 1 : 0;
    return GLM_FORM_VERTEX;
}

static void failIndexOverflow(GlmObjParse* parse) {
    _glmSetFailure(parse->failure, "glmReadOBJ()",
                   "%s:%" PRIu64 ": a face index does not fit in 32 bits.", parse->text.path,
                   parse->text.line);
}

// Reads the corners of a face after its first, which readFirstCorner took from its word,
// and hands each corner to `corner` with its position from 1. Returns the number of
// corners, or -1 on failure. Shared by both passes so that both consume the same text.
template <GlmFaceForm Form, typename Corner>
static int64_t readCorners(GlmObjParse* parse, const GlmCorner& first, Corner& corner) {
    GlmText* text = &parse->text;
    constexpr std::integral_constant<GlmFaceForm, Form> form{};
    int64_t corners = 0;  // 64 bits: a face may have more than 2^31 corners
    if (!corner(form, first, ++corners)) return -1;
    bool overflow = false;
    while (_glmSkipSpace(text)) {
        const char* p = text->p;
        GlmCorner latest = parseCorner<Form>(&p, &overflow);
        text->p = p;
        if (overflow || latest.fields == 0) break;
        if (!corner(form, latest, ++corners)) return -1;
    }
    if (overflow) {
        failIndexOverflow(parse);
        return -1;
    }
    return corners;
}

// Reads a face statement (its keyword is read) by the whole rule: see readCorners.
template <typename Corner>
static int64_t readFace(GlmObjParse* parse, Corner corner) {
    GlmText* text = &parse->text;
    if (!_glmSkipSpace(text)) return 0;
    const char* word = text->p;
    GlmCorner first;
    bool overflow = false;
    const char* cornerEnd;
    GlmFaceForm form = readFirstCorner(&text->p, &first, &overflow, &cornerEnd);
    if (overflow) {
        failIndexOverflow(parse);
        return -1;
    }
    if (first.fields == 0) {
        // Not a corner: the word is left to be read as the next statement.
        text->p = word;
        return 0;
    }
    switch (form) {
        case GLM_FORM_VERTEX:
            return readCorners<GLM_FORM_VERTEX>(parse, first, corner);
        case GLM_FORM_VERTEX_TEXTURE:
            return readCorners<GLM_FORM_VERTEX_TEXTURE>(parse, first, corner);
        case GLM_FORM_VERTEX_NORMAL:
            return readCorners<GLM_FORM_VERTEX_NORMAL>(parse, first, corner);
        case GLM_FORM_ALL:
            break;
    }
    return readCorners<GLM_FORM_ALL>(parse, first, corner);
}

bool _glmFaceEndsAtLine(const char* feed, const char* end) {
    const char* q = feed + 1;
    // Usually the next line starts at once with a keyword.
    if (q != end && _glmByteClass(q) == GLM_BYTE_WORD) return !_glmStartsCorner(q);
    q = feed;
    while (q != end && (_glmByteClass(q) == GLM_BYTE_BLANK || *q == '\n' || _glmIsContinuation(q)))
        ++q;
    return q != end && !_glmStartsCorner(q);
}

// The counting pass's quick look: the corners of a plain line, with vector compares.

#if defined(__SSE2__)

// Byte classes of the 32 bytes at p, one bit per byte: long enough for most face lines
// at once, short enough for vertex-only ones.
struct GlmClassMasks {
    uint32_t digit, slash, minus, blank, feed;
};

static inline uint32_t bitsOf(__m128i low, __m128i high) {
    return uint32_t(_mm_movemask_epi8(low)) | uint32_t(_mm_movemask_epi8(high)) << 16;
}

static inline GlmClassMasks classify(const char* p) {
    __m128i digit[2], slash[2], minus[2], blank[2], feed[2];
    for (int i = 0; i < 2; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        const __m128i offset = _mm_sub_epi8(v, _mm_set1_epi8('0'));
        digit[i] = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(9)), offset);
        slash[i] = _mm_cmpeq_epi8(v, _mm_set1_epi8('/'));
        minus[i] = _mm_cmpeq_epi8(v, _mm_set1_epi8('-'));
        blank[i] = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')),
                                             _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'))),
                                _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
        feed[i] = _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'));
    }
    return GlmClassMasks{bitsOf(digit[0], digit[1]), bitsOf(slash[0], slash[1]),
                         bitsOf(minus[0], minus[1]), bitsOf(blank[0], blank[1]),
                         bitsOf(feed[0], feed[1])};
}

bool _glmCountPlainFace(const char* p, int64_t* corners, const char** lineEnd) {
    // The byte before p ends the keyword, so p starts at a blank or the feed. The
    // `previous` bits stand for the last byte of the 32 before.
    uint32_t previousToken = 0, previousDigit = 0, previousField = 0;
    int slashes = 0;    // the most a corner may have, set by the first
    int64_t open = 0;   // slashes seen in the corner being read (counted up to three each time)
    int64_t count = 0;  // 64 bits: a line may hold more than 2^31 corners
    for (;; p += 32) {
        GlmClassMasks m = classify(p);
        uint32_t valid = m.feed ? (m.feed & (0 - m.feed)) - 1 : ~uint32_t(0);
        uint32_t token = m.digit | m.slash | m.minus;
        if (valid & ~(token | m.blank)) return false;
        // The byte after the 32: only whether it is a digit matters, for a last slash or minus.
        unsigned after = unsigned(static_cast<unsigned char>(p[32])) - '0';
        uint32_t nextDigit = (m.digit >> 1) | (uint32_t(after <= 9) << 31);
        uint32_t previousDigits = (m.digit << 1) | previousDigit;
        uint32_t fieldStart = ((m.blank | m.slash) << 1) | previousField;
        uint32_t slash = m.slash & valid, minus = m.minus & valid;
        if (slash & ~previousDigits) return false;                // "/" after a digit ...
        if (slash & ~(nextDigit | (m.minus >> 1))) return false;  // ... before a field
        if (minus & ~(fieldStart & nextDigit)) return false;      // "-" starts a field
        uint32_t starts = token & valid & ~((token << 1) | previousToken);
        // Walk the corners: the slashes before each start belong to the corner before it.
        // The first corner sets the form: its word is taken whole, and as many indices as
        // it has, up to three, every corner may have. A later corner with fewer is still
        // one corner (lacking an index); one with more would end the face inside the line.
        // The last corner's slashes do not matter: the line ends there anyway.
        for (uint32_t rest = starts;;) {
            uint32_t next = rest & (0 - rest);
            uint32_t before = next ? slash & (next - 1) : slash;
            slash ^= before;
            uint32_t second = before & (before - 1), third = second & (second - 1);
            open += int64_t(before != 0) + int64_t(second != 0) + int64_t(third != 0);
            if (!next) break;
            if (count == 1) {
                slashes = open < 2 ? int(open) : 2;
            } else if (count > 1 && open > slashes) {
                return false;
            }
            open = 0;
            ++count;
            rest ^= next;
        }
        if (m.feed) {
            if (count == 0) return false;
            *corners = count;
            *lineEnd = p + __builtin_ctz(m.feed);
            return true;
        }
        previousToken = token >> 31;
        previousDigit = m.digit >> 31;
        previousField = (m.blank | m.slash) >> 31;
    }
}

#else

bool _glmCountPlainFace(const char*, int64_t*, const char**) {
    return false;
}

#endif

// Counting pass.

// The corners of a face, its keyword read: a plain line is counted without converting its
// indices, unless a number on a later line would go on with the face (or the next line
// lies in the next block); the whole rule takes every other.
static int64_t countFaceCorners(GlmObjParse* parse) {
    GlmText* text = &parse->text;
    int64_t corners = 0;
    const char* lineEnd = nullptr;
    if (_glmCountPlainFace(text->p, &corners, &lineEnd) && _glmFaceEndsAtLine(lineEnd, text->end)) {
        text->p = lineEnd;
        return corners;
    }
    auto count = [](auto, const GlmCorner&, int64_t) { return true; };
    return readFace(parse, count);
}

bool _glmCountF(GlmObjParse* parse) {
    int64_t corners = countFaceCorners(parse);
    if (corners < 0) return false;
    if (corners >= 3) {
        uint64_t added = uint64_t(corners) - 2;
        if (!_glmCountAdd(parse, &parse->counts.triangles, added, "triangles")) return false;
        parse->groups.records[parse->groups.currentIndex].capacity += uint32_t(added);
    } else if (corners == 2 && _glmExported(parse)) {
        return _glmCountAdd(parse, &parse->counts.lines, 1, "line segments");
    }
    return true;
}

// Index resolution.

// Resolved indices of one corner: vertex, texture coordinate, normal.
struct GlmResolved {
    uint32_t vertex, texcoord, normal;
};

// An index as written made one that names an existing element: a negative index counts
// back from the `read` items before the face, a positive one may name an item defined
// later in the file. False, with nothing reported, when it names none.
static inline bool resolveQuietly(int32_t written, uint64_t read, uint32_t total, uint32_t* index) {
    int64_t resolved = written < 0 ? int64_t(read) + 1 + written : written;
    *index = uint32_t(resolved);
    return uint64_t(resolved - 1) < total;
}

static void warnMissingIndex(GlmObjParse* parse, const char* kind) {
    _glmWarnOBJ(parse, "%s:%" PRIu64 ": a face corner lacks its %s index; using 0.",
                parse->text.path, parse->text.line, kind);
}

// Reports an index that names no element: a failure, but by the exported rules a warning
// for a texture coordinate or normal index, which becomes 0. Returns whether to go on.
static bool failIndex(GlmObjParse* parse, const char* kind, int32_t written, uint64_t read,
                      uint32_t total, uint32_t* index) {
    char why[64];
    if (written == 0)
        std::snprintf(why, sizeof why, "indices count from 1");
    else if (written > 0)
        std::snprintf(why, sizeof why, "the file has %" PRIu32, total);
    else
        std::snprintf(why, sizeof why, "%" PRIu64 " read before this face", read);
    const char* path = parse->text.path;
    const uint64_t line = parse->text.line;
    if (_glmExported(parse) && std::strcmp(kind, "vertex") != 0) {
        _glmWarnOBJ(parse, "%s:%" PRIu64 ": %s index %" PRId32 " names no element (%s); using 0.",
                    path, line, kind, written, why);
        *index = 0;
        return true;
    }
    _glmSetFailure(parse->failure, "glmReadOBJ()",
                   "%s:%" PRIu64 ": %s index %" PRId32 " names no element (%s).", path, line, kind,
                   written, why);
    return false;
}

bool _glmResolveIndex(GlmObjParse* parse, const char* kind, int32_t written, uint64_t read,
                      uint32_t total, uint32_t* index) {
    return resolveQuietly(written, read, total, index) ||
           failIndex(parse, kind, written, read, total, index);
}

// Resolves a corner of a face of the given form. By the whole rule an index the corner
// lacks becomes 0 with a warning; Quiet, for the plain reading, every index is there and
// one that names no element is left to the whole rule (false, nothing reported).
template <GlmFaceForm Form, bool Quiet>
static inline bool resolveCorner(GlmObjParse* parse, const GlmCorner& corner, GlmResolved* out) {
    constexpr bool hasTexture = Form == GLM_FORM_VERTEX_TEXTURE || Form == GLM_FORM_ALL;
    constexpr bool hasNormal = Form == GLM_FORM_VERTEX_NORMAL || Form == GLM_FORM_ALL;
    constexpr int normalField = Form == GLM_FORM_ALL ? 2 : 1;
    const GlmModel* model = parse->model;
    const GlmObjCounts& counts = parse->counts;
    if (Quiet) {
        bool ok =
            resolveQuietly(corner.index[0], counts.vertices, model->vertexcount, &out->vertex);
        if (hasTexture)
            ok &= resolveQuietly(corner.index[1], counts.texcoords, model->texcoordcount,
                                 &out->texcoord);
        if (hasNormal)
            ok &= resolveQuietly(corner.index[normalField], counts.normals, model->normalcount,
                                 &out->normal);
        return ok;
    }
    *out = GlmResolved{0, 0, 0};
    if (!_glmResolveIndex(parse, "vertex", corner.index[0], counts.vertices, model->vertexcount,
                          &out->vertex))
        return false;
    if (hasTexture) {
        if (corner.fields < 2)
            warnMissingIndex(parse, "texture coordinate");
        else if (!_glmResolveIndex(parse, "texture coordinate", corner.index[1], counts.texcoords,
                                   model->texcoordcount, &out->texcoord))
            return false;
    }
    if (hasNormal) {
        if (corner.fields <= normalField)
            warnMissingIndex(parse, "normal");
        else if (!_glmResolveIndex(parse, "normal", corner.index[normalField], counts.normals,
                                   model->normalcount, &out->normal))
            return false;
    }
    return true;
}

// The triangle store.

// The triangle (first, previous, latest) of a fan, in the next slot of the model and of
// the current group; false when either has none left.
static inline __attribute__((always_inline)) bool storeTriangle(GlmObjParse* parse,
                                                                const GlmResolved& first,
                                                                const GlmResolved& previous,
                                                                const GlmResolved& latest) {
    GlmGroupSlot* group = parse->groups.current;
    const uint64_t slot = parse->counts.triangles;
    if (slot >= parse->counts.trianglesEnd || group->filled >= group->capacity) return false;
    GlmTriangle* triangle = &parse->model->triangles[slot];
    const GlmResolved* fan[3] = {&first, &previous, &latest};
    for (int k = 0; k < 3; ++k) {
        triangle->vertexidx[k] = fan[k]->vertex;
        triangle->texcoordidx[k] = fan[k]->texcoord;
        triangle->normalidx[k] = fan[k]->normal;
    }
    triangle->facetidx = 0;
    if (uint32_t* smoothing = parse->model->smoothing)
        smoothing[slot] = parse->extras.smoothingGroup;
    group->group->triangles[group->filled++] = uint32_t(slot);
    parse->counts.triangles = slot + 1;
    return true;
}

// The filling pass's quick reading of a plain line: every corner in the form of the first,
// with every index of that form, each followed by a blank or the line end, every index
// naming an element, the line ending the face (no corner on the next line, which lies in
// this stretch of text). Such a line reads the same by the whole rule, without a warning.

// A later corner of the form at p; returns the byte after it, or null when the plain
// reading does not take it.
template <GlmFaceForm Form>
static inline const char* plainCorner(const char* p, GlmCorner* corner) {
    bool overflow = false;
    *corner = parseCorner<Form>(&p, &overflow);
    if (overflow || corner->fields != cornerFields(Form)) return nullptr;
    return _glmByteClass(p) == GLM_BYTE_BLANK || *p == '\n' ? p : nullptr;
}

// The rest of a plain face line after its first corner, which ends at p: resolves and
// stores each triangle. Returns the corners, or 0 when the line is not plain (fewer than
// three corners are not plain either: they warn).
template <GlmFaceForm Form>
static int64_t plainFaceCorners(GlmObjParse* parse, const char* p, const GlmCorner& firstCorner) {
    GlmResolved first{0, 0, 0}, previous{0, 0, 0}, latest{0, 0, 0};
    if (!resolveCorner<Form, true>(parse, firstCorner, &first)) return 0;
    int64_t corners = 1;
    for (;;) {
        while (_glmByteClass(p) == GLM_BYTE_BLANK) ++p;
        if (*p == '\n') break;
        GlmCorner corner;
        p = plainCorner<Form>(p, &corner);
        if (!p) return 0;
        ++corners;
        previous = latest;
        if (!resolveCorner<Form, true>(parse, corner, &latest)) return 0;
        if (corners >= 3 && !storeTriangle(parse, first, previous, latest)) return 0;
    }
    if (corners < 3 || !_glmFaceEndsAtLine(p, parse->text.end)) return 0;
    parse->text.p = p;
    return corners;
}

// A plain face line at the text (its keyword read): its corners, the text left at its line
// feed, and its triangles stored. 0 when it is not plain; then nothing has changed that
// the whole rule would not set again.
static int64_t plainFace(GlmObjParse* parse) {
    const char* p = parse->text.p;
    while (_glmByteClass(p) == GLM_BYTE_BLANK) ++p;
    if (!_glmStartsCorner(p)) return 0;
    GlmCorner first;
    bool overflow = false;
    const char* cornerEnd;
    const GlmFaceForm form = readFirstCorner(&p, &first, &overflow, &cornerEnd);
    if (overflow || cornerEnd != p || first.fields != cornerFields(form) ||
        (_glmByteClass(p) != GLM_BYTE_BLANK && *p != '\n'))
        return 0;
    const uint64_t triangles = parse->counts.triangles;
    const uint32_t groupTriangles = parse->groups.current->filled;
    int64_t corners = 0;
    switch (form) {
        case GLM_FORM_VERTEX:
            corners = plainFaceCorners<GLM_FORM_VERTEX>(parse, p, first);
            break;
        case GLM_FORM_VERTEX_TEXTURE:
            corners = plainFaceCorners<GLM_FORM_VERTEX_TEXTURE>(parse, p, first);
            break;
        case GLM_FORM_VERTEX_NORMAL:
            corners = plainFaceCorners<GLM_FORM_VERTEX_NORMAL>(parse, p, first);
            break;
        case GLM_FORM_ALL:
            corners = plainFaceCorners<GLM_FORM_ALL>(parse, p, first);
            break;
    }
    if (corners == 0) {
        parse->counts.triangles = triangles;
        parse->groups.current->filled = groupTriangles;
    }
    return corners;
}

static void warnShortFace(GlmObjParse* parse, int64_t corners) {
    _glmWarnOBJ(parse, "%s:%" PRIu64 ": a face with %" PRId64 " corner%s gives no triangle.",
                parse->text.path, parse->statementLine, corners, corners == 1 ? "" : "s");
}

// Filling pass.

// A face statement (its keyword read): its triangles stored, the quick reading of a plain
// line tried first. Returns its corners, or -1 on a failure.
static int64_t fillFace(GlmObjParse* parse) {
    int64_t corners = plainFace(parse);
    if (corners > 0) return corners;
    GlmResolved first{}, previous{}, latest{};
    auto store = [parse, &first, &previous, &latest](auto form, const GlmCorner& corner,
                                                     int64_t k) {
        previous = latest;
        if (!resolveCorner<decltype(form)::value, false>(parse, corner, k == 1 ? &first : &latest))
            return false;
        if (k < 3 || storeTriangle(parse, first, previous, latest)) return true;
        _glmFailPassesDisagree(parse);
        return false;
    };
    corners = readFace(parse, store);
    if (corners == 2 && _glmExported(parse)) {
        _glmWarnOBJ(parse, "%s:%" PRIu64 ": a face with 2 corners is read as a line segment.",
                    parse->text.path, parse->statementLine);
        const uint32_t vertices[2] = {first.vertex, latest.vertex};
        const uint32_t texcoords[2] = {first.texcoord, latest.texcoord};
        return _glmStoreSegment(parse, vertices, texcoords) ? corners : -1;
    }
    if (corners >= 0 && corners < 3) warnShortFace(parse, corners);
    return corners;
}

static void cutPolygon(const GlmModel* model, const GlmPolygon& polygon);

// Whether every corner of the polygon names a vertex this text has filled already: one read
// before the face in the same text.
static bool cornersFilled(const GlmObjParse* parse, const GlmPolygon& polygon) {
    const GlmTriangle* fan = &parse->model->triangles[polygon.firstTriangle];
    const uint64_t from = parse->extras.verticesFrom, to = parse->counts.vertices;
    for (uint64_t t = 0; t + 2 < polygon.corners; ++t)
        for (int k = 0; k < 3; ++k)
            if (fan[t].vertexidx[k] <= from || fan[t].vertexidx[k] > to) return false;
    return true;
}

// Exported rules: a polygon whose vertices are all filled is cut at once, while its text
// and corners are in the cache; one naming a vertex still to come (later in the file, or
// in another part) is cut after the pass.
bool _glmFillF(GlmObjParse* parse) {
    const uint64_t firstTriangle = parse->counts.triangles;
    int64_t corners = fillFace(parse);
    if (corners < 0) return false;
    if (corners < 4 || !_glmExported(parse)) return true;
    const GlmPolygon polygon{uint32_t(firstTriangle), uint64_t(corners)};
    if (cornersFilled(parse, polygon))
        cutPolygon(parse->model, polygon);
    else
        parse->extras.polygons.push_back(polygon);
    return true;
}

// Polygons.

// The corner `k` of a triangle as resolved indices.
static GlmResolved cornerOf(const GlmTriangle& triangle, int k) {
    return GlmResolved{triangle.vertexidx[k], triangle.texcoordidx[k], triangle.normalidx[k]};
}

// A polygon of four or more corners that is not convex is cut again by ear clipping, in
// the slots its fan took. The fan (c1, c2, c3), (c1, c3, c4), ... gives back the corners in
// order. The working arrays are the thread's, kept between polygons.
static void cutPolygon(const GlmModel* model, const GlmPolygon& polygon) {
    if (polygon.corners > kGlmMaxEarClipCorners) return;
    thread_local std::vector<GlmResolved> corners;
    thread_local std::vector<float> points;
    thread_local std::vector<uint32_t> cut;
    const uint32_t n = uint32_t(polygon.corners);
    GlmTriangle* fan = &model->triangles[polygon.firstTriangle];
    corners.resize(n);
    corners[0] = cornerOf(fan[0], 0);
    corners[1] = cornerOf(fan[0], 1);
    for (uint32_t k = 0; k + 2 < n; ++k) corners[k + 2] = cornerOf(fan[k], 2);
    points.resize(size_t(n) * 3);
    for (uint32_t k = 0; k < n; ++k)
        std::memcpy(&points[3 * k], &model->vertices[3 * size_t(corners[k].vertex)],
                    3 * sizeof(float));
    cut.resize(3 * size_t(n - 2));
    if (!_glmEarClip(points.data(), n, cut.data())) return;
    for (uint32_t t = 0; t + 2 < n; ++t) {
        for (int k = 0; k < 3; ++k) {
            const GlmResolved& corner = corners[cut[3 * t + k]];
            fan[t].vertexidx[k] = corner.vertex;
            fan[t].texcoordidx[k] = corner.texcoord;
            fan[t].normalidx[k] = corner.normal;
        }
    }
}

void _glmCutPolygons(GlmObjParse* parse) {
    for (const GlmPolygon& polygon : parse->extras.polygons) cutPolygon(parse->model, polygon);
}

}  // namespace glm_detail
