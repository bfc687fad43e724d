// read.cpp: glmReadOBJ, the two passes over an OBJ file, faces and groups.
//
// The first pass counts vertices, normals, texture coordinates and triangles (in all and
// per group), creates the group records and reads the material libraries; then every
// array is allocated once at its final size, and the second pass fills them. Both passes
// consume every statement with the same routines, so the counted sizes hold; the second
// pass still checks each slot it fills, so a disagreement would be a clean failure. The
// first pass also lists the record each group statement selects, which the second
// follows instead of finding names again.
//
// Both passes exist once per set of rules (a template argument): the exact rules, which
// glmReadOBJ keeps, and the exported ones, which differ only in the statements they
// recognise, how names are taken, the record a material change selects, the libraries,
// and, after the second pass, the cutting of polygons that are not convex. The passes
// also serve a part of the file read on a thread of its own (read_parallel.cpp), by the
// exact rules only.

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "glm/internal.h"
#include "glm/read.h"

namespace glm_detail {

// How the corners of a face are written, decided by its first corner.
enum GlmFaceForm {
    GLM_FORM_VERTEX,          // v
    GLM_FORM_VERTEX_TEXTURE,  // v/t
    GLM_FORM_VERTEX_NORMAL,   // v//n
    GLM_FORM_ALL,             // v/t/n
};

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
    constexpr int wanted = Form == GLM_FORM_VERTEX ? 1 : Form == GLM_FORM_ALL ? 3 : 2;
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
// it and moves *cursor past the whole word.
static inline __attribute__((always_inline)) GlmFaceForm readFirstCorner(const char** cursor,
                                                                         GlmCorner* first,
                                                                         bool* overflow) {
    const char* word = *cursor;
    const char* p = word;
    // "%d/%d/%d" and "%d/%d" convert alike as far as the shorter goes, and so does "%d".
    *first = parseCorner<GLM_FORM_ALL>(&p, overflow);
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

// Reads a face statement (its keyword is read): see readCorners.
template <typename Corner>
static int64_t readFace(GlmObjParse* parse, Corner corner) {
    GlmText* text = &parse->text;
    if (!_glmSkipSpace(text)) return 0;
    const char* word = text->p;
    GlmCorner first;
    bool overflow = false;
    GlmFaceForm form = readFirstCorner(&text->p, &first, &overflow);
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

// The corners of a face, its keyword read, for the counting pass: a plain line is counted
// without converting its indices, unless a number on a later line would go on with the
// face (or the next line lies in the next block); the exact reading takes every other.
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

static bool countAdd(GlmObjParse* parse, uint64_t* counter, uint64_t amount, const char* kind) {
    *counter += amount;
    if (*counter <= kGlmMaxCount) return true;
    _glmSetFailure(parse->failure, "glmReadOBJ()", "%s:%" PRIu64 ": more than %" PRIu64 " %s.",
                   parse->text.path, parse->text.line, kGlmMaxCount, kind);
    return false;
}

// Group names are C strings: a name is cut at a NUL byte, in both passes alike.
static std::string groupKey(const std::string& name) {
    return std::string(name.c_str());
}

static bool exportedRules(const GlmObjParse* parse) {
    return (parse->options->flags & GLM_LOAD_EXACT) == 0;
}

// The hash of a record's key: its name, and by the exported rules its material.
static uint32_t recordHash(std::string_view name, uint32_t material) {
    uint64_t h = std::hash<std::string_view>{}(name) ^ (uint64_t(material) * 0x9E3779B97F4A7C15u);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9u;
    return uint32_t(h >> 32);
}

// The name of a record: its group's, or, while a part is counted and no group is made
// yet, the one the part keeps for it.
static std::string_view recordName(const GlmObjParse* parse, uint32_t record) {
    if (parse->part) return parse->part->names[record];
    return parse->records[record].group->name;
}

// The index of the record of that name (and, exported, that material), or -1. An open-
// addressed table of small slots: at millions of groups, lookups in a table of nodes spent
// most of the read waiting on memory.
static int64_t findRecord(const GlmObjParse* parse, std::string_view name, uint32_t material,
                          uint32_t hash) {
    const std::vector<GlmRecordSlot>& table = parse->recordTable;
    if (table.empty()) return -1;
    const size_t mask = table.size() - 1;
    const bool byMaterial = exportedRules(parse);
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const GlmRecordSlot& slot = table[at];
        if (slot.record == 0) return -1;
        if (slot.hash != hash) continue;
        const uint32_t record = slot.record - 1;
        if ((!byMaterial || parse->records[record].group->material == material) &&
            name == recordName(parse, record))
            return record;
    }
}

static void placeRecord(std::vector<GlmRecordSlot>* table, GlmRecordSlot slot) {
    const size_t mask = table->size() - 1;
    size_t at = slot.hash & mask;
    while ((*table)[at].record != 0) at = (at + 1) & mask;
    (*table)[at] = slot;
}

// Files the record under a key's hash; the table stays at most half full.
static void fileRecord(GlmObjParse* parse, uint32_t hash, uint32_t index) {
    std::vector<GlmRecordSlot>& table = parse->recordTable;
    if (2 * (parse->recordTableUsed + 1) > table.size()) {
        std::vector<GlmRecordSlot> grown(std::max<size_t>(64, 2 * table.size()));
        for (const GlmRecordSlot& slot : table)
            if (slot.record != 0) placeRecord(&grown, slot);
        table.swap(grown);
    }
    placeRecord(&table, GlmRecordSlot{hash, index + 1});
    ++parse->recordTableUsed;
}

// The record of that name (a C string) and, by the exported rules, that material, made
// when new; false past the limit of groups. A part of the file makes its records without
// groups: the parts' names are joined in file order once every part is counted.
static bool findOrMakeRecord(GlmObjParse* parse, const std::string& name, uint32_t material,
                             uint32_t* index) {
    if (!exportedRules(parse)) material = 0;
    const uint32_t hash = recordHash(name, material);
    int64_t found = findRecord(parse, name, material, hash);
    if (found >= 0) {
        *index = uint32_t(found);
        return true;
    }
    if (parse->records.size() >= kGlmMaxCount) {
        uint64_t groups = parse->records.size();
        if (!countAdd(parse, &groups, 1, "groups")) return false;
    }
    *index = uint32_t(parse->records.size());
    GlmGroup* group = nullptr;
    if (parse->part) {
        parse->part->names.push_back(name);
    } else {
        group = _glmNewGroup(parse->model, name.c_str());
        group->material = material;
    }
    parse->records.push_back(GlmGroupSlot{group, 0, 0});
    fileRecord(parse, hash, *index);
    return true;
}

bool _glmGroupRecord(GlmObjParse* parse, const std::string& name, uint32_t* index) {
    return findOrMakeRecord(parse, name, 0, index);
}

// Selects, for both passes, the record of that name and, by the exported rules, that
// material; makes it when new.
static bool selectRecord(GlmObjParse* parse, const std::string& name, uint32_t material) {
    uint32_t index;
    if (!findOrMakeRecord(parse, name, material, &index)) return false;
    parse->currentRecord = index;
    parse->selections.push_back(index);
    return true;
}

// The first record the counting pass selects: "default", or for a part of the file the
// group current where it starts, which has no name until the parts are joined.
static bool selectFirstRecord(GlmObjParse* parse) {
    parse->groupName = "default";
    if (!parse->part) return selectRecord(parse, "default", 0);
    parse->part->names.push_back("");
    parse->records.push_back(GlmGroupSlot{nullptr, 0, 0});
    parse->currentRecord = 0;
    parse->selections.push_back(0);
    return true;
}

static void failUnknownToken(GlmObjParse* parse, std::string_view word) {
    // The word as "%s" prints it: up to a NUL byte.
    std::string quoted = "Unknown token \"" + _glmQuote(word.substr(0, word.find('\0'))) + "\".";
    _glmSetFailureTexts(
        parse->failure, true, "glmFirstPass(): " + quoted + "\n",
        std::string(parse->text.path) + ":" + std::to_string(parse->text.line) + ": " + quoted);
}

// Resolved indices of one corner: vertex, texture coordinate, normal.
struct GlmResolved {
    uint32_t vertex, texcoord, normal;
};

// The quick reading of a plain face line, tried before the exact one: every corner in
// the form of the first ("v", "v/t", "v//n" or "v/t/n"), each index an optional minus and
// one to seven digits, corners apart by blanks, the line ending the face (no corner on the
// next line, which lies in this stretch of text). Such a line reads the same either way.
// Anything else, and every line that would warn or fail, is left to the exact reading,
// which starts from the same place.

// One index at p: an optional minus and one to seven digits. Returns the byte after it,
// or null for anything else.
static inline const char* plainIndex(const char* p, int32_t* written) {
    const bool negative = *p == '-';
    p += negative;
    uint64_t magnitude = 0;
    int digits = _glmShortDigits(p, &magnitude);
    if (digits == 0 || digits == 8) return nullptr;
    *written = negative ? -int32_t(magnitude) : int32_t(magnitude);
    return p + digits;
}

// The element an index names, as resolveIndex finds it; false when it names none.
static inline bool plainResolve(int32_t written, uint64_t read, uint32_t total, uint32_t* index) {
    int64_t resolved = written < 0 ? int64_t(read) + 1 + written : written;
    *index = uint32_t(resolved);
    return uint64_t(resolved - 1) < total;
}

// A corner of the form at p; the byte after it must be white space. Returns that byte,
// or null.
template <GlmFaceForm Form>
static inline const char* plainCorner(const char* p, int32_t written[3]) {
    p = plainIndex(p, &written[0]);
    if (!p) return nullptr;
    if (Form != GLM_FORM_VERTEX) {
        if (*p++ != '/') return nullptr;
        if (Form == GLM_FORM_VERTEX_NORMAL && *p++ != '/') return nullptr;
        p = plainIndex(p, &written[1]);
        if (!p) return nullptr;
    }
    if (Form == GLM_FORM_ALL) {
        if (*p++ != '/') return nullptr;
        p = plainIndex(p, &written[2]);
        if (!p) return nullptr;
    }
    return _glmByteClass(p) == GLM_BYTE_BLANK || *p == '\n' ? p : nullptr;
}

// The rest of a plain face line after its first corner, which ends at p: counts the
// corners and resolves and stores each triangle. Returns the corners, or
// 0 when the line is not plain. A count of fewer than three is not plain either: it warns.
template <GlmFaceForm Form>
static int64_t plainFaceCorners(GlmObjParse* parse, const char* p, const int32_t firstWritten[3]) {
    constexpr bool hasTexture = Form == GLM_FORM_VERTEX_TEXTURE || Form == GLM_FORM_ALL;
    constexpr bool hasNormal = Form == GLM_FORM_VERTEX_NORMAL || Form == GLM_FORM_ALL;
    constexpr int normalField = Form == GLM_FORM_ALL ? 2 : 1;
    GlmModel* model = parse->model;
    GlmGroupSlot* group = parse->current;
    GlmResolved first{0, 0, 0}, previous{0, 0, 0}, latest{0, 0, 0};
    auto resolve = [parse, model](const int32_t written[3], GlmResolved* out) {
        bool ok = plainResolve(written[0], parse->vertices, model->vertexcount, &out->vertex);
        if (hasTexture)
            ok &= plainResolve(written[1], parse->texcoords, model->texcoordcount, &out->texcoord);
        if (hasNormal)
            ok &= plainResolve(written[normalField], parse->normals, model->normalcount,
                               &out->normal);
        return ok;
    };
    if (!resolve(firstWritten, &first)) return 0;
    int64_t corners = 1;
    for (;;) {
        while (_glmByteClass(p) == GLM_BYTE_BLANK) ++p;
        if (*p == '\n') break;
        int32_t written[3];
        p = plainCorner<Form>(p, written);
        if (!p) return 0;
        ++corners;
        previous = latest;
        if (!resolve(written, &latest)) return 0;
        if (corners < 3) continue;
        uint64_t slot = parse->triangles;
        if (slot >= parse->trianglesEnd || group->filled >= group->capacity) return 0;
        GlmTriangle* triangle = &model->triangles[slot];
        const GlmResolved* fan[3] = {&first, &previous, &latest};
        for (int k = 0; k < 3; ++k) {
            triangle->vertexidx[k] = fan[k]->vertex;
            triangle->texcoordidx[k] = fan[k]->texcoord;
            triangle->normalidx[k] = fan[k]->normal;
        }
        triangle->facetidx = 0;
        group->group->triangles[group->filled++] = uint32_t(slot);
        parse->triangles = slot + 1;
    }
    // The exact reading would go on with a corner on the next line.
    // Usually the next line starts at once with a keyword, which the loop would stop at.
    const GlmText* text = &parse->text;
    const char* q = p + 1;
    if (q == text->end || _glmByteClass(q) != GLM_BYTE_WORD) {
        q = p;
        while (q != text->end &&
               (_glmByteClass(q) == GLM_BYTE_BLANK || *q == '\n' || _glmIsContinuation(q)))
            ++q;
        if (q == text->end) return 0;
    }
    if (_glmStartsCorner(q) || corners < 3) return 0;
    parse->text.p = p;
    return corners;
}

// A plain face line at the text (its keyword read): its corners, the text left at its line
// feed, and its triangles stored. 0 when it is not plain; then nothing has
// changed that the exact reading would not set again.
static int64_t plainFace(GlmObjParse* parse) {
    const char* p = parse->text.p;
    while (_glmByteClass(p) == GLM_BYTE_BLANK) ++p;
    int32_t written[3] = {0, 0, 0};
    p = plainIndex(p, &written[0]);
    if (!p) return 0;
    const uint64_t triangles = parse->triangles;
    const uint32_t groupTriangles = parse->current->filled;
    int64_t corners = 0;
    if (*p != '/') {
        if (_glmByteClass(p) == GLM_BYTE_BLANK || *p == '\n')
            corners = plainFaceCorners<GLM_FORM_VERTEX>(parse, p, written);
    } else if (p[1] == '/') {
        p = plainIndex(p + 2, &written[1]);
        if (p && (_glmByteClass(p) == GLM_BYTE_BLANK || *p == '\n'))
            corners = plainFaceCorners<GLM_FORM_VERTEX_NORMAL>(parse, p, written);
    } else {
        p = plainIndex(p + 1, &written[1]);
        if (p && *p == '/') {
            p = plainIndex(p + 1, &written[2]);
            if (p && (_glmByteClass(p) == GLM_BYTE_BLANK || *p == '\n'))
                corners = plainFaceCorners<GLM_FORM_ALL>(parse, p, written);
        } else if (p && (_glmByteClass(p) == GLM_BYTE_BLANK || *p == '\n')) {
            corners = plainFaceCorners<GLM_FORM_VERTEX_TEXTURE>(parse, p, written);
        }
    }
    if (corners == 0) {
        parse->triangles = triangles;
        parse->current->filled = groupTriangles;
    }
    return corners;
}

// The common lines from the text's next statement on, counted by the quick scan; the
// exact reading goes on where it stops.
template <bool Exported>
static void countCommonLines(GlmObjParse* parse, GlmGroupSlot* group) {
    GlmText* text = &parse->text;
    if (text->p == text->end) return;
    GlmLineCounts counts{parse->vertices,  parse->normals,  parse->texcoords,
                         parse->triangles, group->capacity, 0};
    text->p = _glmCountLines<Exported>(text->p, text->end, &counts);
    parse->vertices = counts.vertices;
    parse->normals = counts.normals;
    parse->texcoords = counts.texcoords;
    parse->triangles = counts.triangles;
    group->capacity = uint32_t(counts.groupTriangles);
    text->line += counts.lines;
}

// Whether a word is a statement the exported rules read; they skip every other.
static bool isExportedKeyword(std::string_view word) {
    switch (word.size()) {
        case 1:
            return word[0] == 'v' || word[0] == 'f' || word[0] == 'g' || word[0] == 'o';
        case 2:
            return word == "vn" || word == "vt";
        case 6:
            return word == "mtllib" || word == "usemtl";
        default:
            return false;
    }
}

// The material of that name among `names`, as glmFindMaterial finds it (names compare as
// C strings, the first match wins), with its message, for the line `line`, for a name the
// model lacks.
static uint32_t findMaterial(GlmObjParse* parse,
                             const std::unordered_map<std::string, uint32_t>& names,
                             const std::string& name, uint64_t line) {
    auto found = names.find(name);
    if (found == names.end() && name.find('\0') != std::string::npos)
        found = names.find(std::string(name.c_str()));
    if (found != names.end()) return found->second;
    std::string quoted = "can't find material \"" + _glmQuote(name.c_str()) + "\".";
    _glmWarnTexts(parse->options, "glmFindMaterial():  " + quoted + "\n",
                  std::string(parse->text.path) + ":" + std::to_string(line) + ": " + quoted);
    return 0;
}

bool _glmUseLibrary(GlmObjParse* parse, const std::string& name) {
    GlmModel* model = parse->model;
    std::free(model->mtlfile);
    model->mtlfile = _glmStrdup(name.c_str(), "glmReadOBJ()");
    auto found = parse->libraries.find(model->mtlfile);
    if (found == parse->libraries.end()) {
        GlmMaterialLibrary library;
        if (!_glmParseMaterialFile(_glmLibraryPath(model, model->mtlfile), false, &library,
                                   parse->failure, parse->options))
            return false;
        found = parse->libraries.emplace(model->mtlfile, library).first;
    }
    parse->lastLibrary = &found->second;
    return true;
}

void _glmSettleLibraries(GlmObjParse* parse, bool keep) {
    if (keep && parse->lastLibrary) {
        parse->model->materials = parse->lastLibrary->materials;
        parse->model->materialcount = parse->lastLibrary->count;
        *parse->lastLibrary = GlmMaterialLibrary{};
    }
    parse->lastLibrary = nullptr;
    for (auto& entry : parse->libraries)
        _glmFreeMaterialArray(entry.second.materials, entry.second.count);
    parse->libraries.clear();
}

// Exact rules: the library the line names replaces the model's materials once the pass
// ends. Each name is parsed once. A part of the file keeps the names, for the libraries
// to be read in file order once every part is counted.
static bool readLibraryExact(GlmObjParse* parse) {
    _glmRestOfLine(&parse->text, &parse->scratch);
    std::string name = _glmNameOnLine(parse->scratch);
    if (name.empty()) return true;
    if (parse->part) {
        parse->part->libraries.push_back(name);
        return true;
    }
    return _glmUseLibrary(parse, name);
}

// The library names of a line by the exported rules: the whole name when that file
// exists, else its words.
static std::vector<std::string> libraryNames(const GlmModel* model, const std::string& whole,
                                             const GlmLoadOptions* options) {
    bool found = whole.find_first_of(" \t\r\v\f") == std::string::npos;
    if (!found) _glmFindLibrary(model, whole, options, &found);
    if (found) return {whole};
    std::vector<std::string> names;
    size_t i = 0;
    while (i < whole.size()) {
        size_t first = whole.find_first_not_of(" \t\r\v\f", i);
        if (first == std::string::npos) break;
        i = whole.find_first_of(" \t\r\v\f", first);
        if (i == std::string::npos) i = whole.size();
        names.push_back(whole.substr(first, i - first));
    }
    return names;
}

// Exported rules: every library the line names is merged into the model's materials, each
// once; one that cannot be opened is a warning.
static bool readLibrariesExported(GlmObjParse* parse) {
    GlmModel* model = parse->model;
    const uint64_t line = parse->text.line;
    _glmRestOfLine(&parse->text, &parse->scratch);
    std::string whole = groupKey(_glmTrimmedName(parse->scratch));
    if (whole.empty()) return true;
    for (const std::string& name : libraryNames(model, whole, parse->options)) {
        if (!parse->libraries.emplace(name, GlmMaterialLibrary{}).second) continue;
        std::string path = _glmFindLibrary(model, name, parse->options);
        GlmMaterialLibrary library;
        GlmReadFailure failure{};
        if (!_glmParseMaterialFile(path, true, &library, &failure, parse->options)) {
            if (!library.missing) {
                *parse->failure = failure;
                return false;
            }
            _glmWarn(parse->options, "glmReadOBJ()",
                     "%s:%" PRIu64 ": can't open material file \"%s\"; no materials from it.",
                     parse->text.path, line, _glmQuote(path).c_str());
            continue;
        }
        _glmMergeMaterials(model, &library, path, &parse->merge, parse->options);
        if (!model->mtlfile) model->mtlfile = _glmStrdup(name.c_str(), "glmReadOBJ()");
    }
    return true;
}

// Exported rules: a group or object line selects the record of its name and the current
// material; a bare one selects "default".
static bool selectGroupExported(GlmObjParse* parse) {
    _glmRestOfLine(&parse->text, &parse->scratch);
    std::string name = groupKey(_glmTrimmedName(parse->scratch));
    parse->groupName = name.empty() ? "default" : name;
    return selectRecord(parse, parse->groupName, parse->material);
}

// Exported rules: a material line makes its material current. A group that already has
// triangles goes on in the record of its name and that material; one without any takes
// the material itself (unless that record exists).
static bool useMaterialExported(GlmObjParse* parse) {
    parse->statementLine = parse->text.line;
    _glmRestOfLine(&parse->text, &parse->scratch);
    uint32_t material = findMaterial(parse, parse->merge.names, _glmTrimmedName(parse->scratch),
                                     parse->statementLine);
    parse->material = material;
    GlmGroupSlot& slot = parse->records[parse->currentRecord];
    const uint32_t hash = recordHash(parse->groupName, material);
    if (slot.capacity == 0 && findRecord(parse, parse->groupName, material, hash) < 0) {
        // The slot of the old key stays, but no longer matches: lookups compare the material.
        slot.group->material = material;
        fileRecord(parse, hash, parse->currentRecord);
        parse->selections.push_back(parse->currentRecord);
        return true;
    }
    return selectRecord(parse, parse->groupName, material);
}

// Counting pass: sizes of every array, the group records and their triangle counts.
template <bool Exported>
static bool glmFirstPass(GlmObjParse* parse) {
    GlmText* text = &parse->text;
    if (!selectFirstRecord(parse)) return false;
    // Records are only made at a selection, which fetches this again.
    GlmGroupSlot* group = &parse->records[parse->currentRecord];
    std::string_view word;
    while (!parse->failure->failed) {
        countCommonLines<Exported>(parse, group);
        if (!_glmReadWord(text, &word)) break;
        if (Exported && !isExportedKeyword(word)) {
            _glmSkipLine(text);
            continue;
        }
        switch (word[0]) {
            case 'v': {
                uint64_t* counter = &parse->vertices;
                const char* kind = "vertices";
                if (word.size() > 1 && word[1] == 'n') {
                    counter = &parse->normals;
                    kind = "normals";
                } else if (word.size() > 1 && word[1] == 't') {
                    counter = &parse->texcoords;
                    kind = "texture coordinates";
                } else if (word.size() > 1) {
                    failUnknownToken(parse, word);
                    return false;
                }
                if (!countAdd(parse, counter, 1, kind)) return false;
                _glmSkipLine(text);
                break;
            }
            case 'f': {
                int64_t corners = countFaceCorners(parse);
                if (corners < 0) return false;
                if (corners >= 3) {
                    uint64_t added = uint64_t(corners) - 2;
                    if (!countAdd(parse, &parse->triangles, added, "triangles")) return false;
                    group->capacity += uint32_t(added);
                }
                break;
            }
            case 'o':
                if (!Exported) {
                    _glmSkipLine(text);
                    break;
                }
                [[fallthrough]];
            case 'g':
                if (Exported) {
                    if (!selectGroupExported(parse)) return false;
                } else {
                    _glmRestOfLine(text, &parse->scratch);
                    if (!selectRecord(parse, groupKey(parse->scratch), 0)) return false;
                }
                group = &parse->records[parse->currentRecord];
                break;
            case 'm':
                if (!(Exported ? readLibrariesExported(parse) : readLibraryExact(parse)))
                    return false;
                break;
            case 'u':
                if (!Exported) {
                    _glmSkipLine(text);
                    break;
                }
                if (!useMaterialExported(parse)) return false;
                group = &parse->records[parse->currentRecord];
                break;
            default:
                _glmSkipLine(text);
                break;
        }
    }
    return !parse->failure->failed;
}

// Sizes the arrays from the first pass's counts; element 0 and every index field the
// second pass does not set are zero.
static void allocateArrays(GlmObjParse* parse) {
    GlmModel* model = parse->model;
    model->vertexcount = uint32_t(parse->vertices);
    model->normalcount = uint32_t(parse->normals);
    model->texcoordcount = uint32_t(parse->texcoords);
    model->trianglecount = uint32_t(parse->triangles);
    // Threads filling at once fault pages in faster in huge pages; one thread measured
    // slower in them, so it keeps the small ones.
    auto allocate = [parse](size_t bytes) {
        return parse->hugePages ? _glmMallocLarge(bytes, "glmReadOBJ()")
                                : _glmMalloc(bytes, "glmReadOBJ()");
    };
    model->vertices =
        static_cast<float*>(allocate((size_t(model->vertexcount) + 1) * 3 * sizeof(float)));
    std::memset(model->vertices, 0, 3 * sizeof(float));
    if (model->normalcount) {
        model->normals =
            static_cast<float*>(allocate((size_t(model->normalcount) + 1) * 3 * sizeof(float)));
        std::memset(model->normals, 0, 3 * sizeof(float));
    }
    if (model->texcoordcount) {
        model->texcoords =
            static_cast<float*>(allocate((size_t(model->texcoordcount) + 1) * 2 * sizeof(float)));
        std::memset(model->texcoords, 0, 2 * sizeof(float));
    }
    // Not zeroed here: the filling pass writes every field of every triangle, and a
    // triangle it does not reach fails the read.
    model->triangles =
        static_cast<GlmTriangle*>(allocate(size_t(model->trianglecount) * sizeof(GlmTriangle)));
    for (GlmGroupSlot& slot : parse->records) {
        slot.group->trianglecount = slot.capacity;
        slot.group->triangles =
            static_cast<uint32_t*>(allocate(size_t(slot.capacity) * sizeof(uint32_t)));
    }
    parse->verticesEnd = model->vertexcount;
    parse->normalsEnd = model->normalcount;
    parse->texcoordsEnd = model->texcoordcount;
    parse->trianglesEnd = model->trianglecount;
}

static void failPassesDisagree(GlmObjParse* parse) {
    _glmSetFailure(parse->failure, "glmReadOBJ()",
                   "%s:%" PRIu64 ": the file changed while it was read.", parse->text.path,
                   parse->text.line);
}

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
static inline __attribute__((always_inline)) bool readCoordinateLine(GlmObjParse* parse, float* out,
                                                                     int count,
                                                                     const char* keyword) {
    GlmText* text = &parse->text;
    const char* p = text->p;
    int i = 0;
    for (; i < count; ++i) {
        while (_glmByteClass(p) == GLM_BYTE_BLANK) ++p;
        const char* next = p;
        if (_glmByteClass(p) != GLM_BYTE_WORD || !_glmParseCommonFloat(p, &out[i], &next)) break;
        p = next;
    }
    if (i == count) {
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
    if (i < count && !readCoordinates(parse, out, i, count, keyword)) return false;
    _glmSkipLine(text);
    return true;
}

// A warning, as printed without a callback and as reported to one. A part of the file
// keeps its warnings for the caller to give out in file order.
static void warn(GlmObjParse* parse, std::string printed, std::string reported) {
    if (parse->part) {
        parse->part->events.push_back(
            GlmPartEvent{GLM_EVENT_WARNING, nullptr, std::move(printed), std::move(reported), 0});
        return;
    }
    _glmWarnTexts(parse->options, printed, reported);
}

static void warnf(GlmObjParse* parse, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
static void warnf(GlmObjParse* parse, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = _glmFormatText(format, args);
    va_end(args);
    warn(parse, "glmReadOBJ() warning: " + text + "\n", text);
}

static void warnMissingIndex(GlmObjParse* parse, const char* kind) {
    warnf(parse, "%s:%" PRIu64 ": a face corner lacks its %s index; using 0.", parse->text.path,
          parse->text.line, kind);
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
    if (exportedRules(parse) && std::strcmp(kind, "vertex") != 0) {
        warnf(parse, "%s:%" PRIu64 ": %s index %" PRId32 " names no element (%s); using 0.", path,
              line, kind, written, why);
        *index = 0;
        return true;
    }
    _glmSetFailure(parse->failure, "glmReadOBJ()",
                   "%s:%" PRIu64 ": %s index %" PRId32 " names no element (%s).", path, line, kind,
                   written, why);
    return false;
}

// Turns an index as written into one that names an existing element: a negative index
// counts back from the `read` items before the face, a positive one may name an item
// defined later in the file.
static inline bool resolveIndex(GlmObjParse* parse, const char* kind, int32_t written,
                                uint64_t read, uint32_t total, uint32_t* index) {
    int64_t resolved = written < 0 ? int64_t(read) + 1 + written : written;
    if (written == 0 || resolved < 1 || resolved > int64_t(total))
        return failIndex(parse, kind, written, read, total, index);
    *index = uint32_t(resolved);
    return true;
}

// Resolves a corner of a face of the given form; an index the corner lacks becomes 0
// with a warning.
template <GlmFaceForm Form>
static inline bool resolveCorner(GlmObjParse* parse, const GlmCorner& corner, GlmResolved* out) {
    constexpr bool hasTexture = Form == GLM_FORM_VERTEX_TEXTURE || Form == GLM_FORM_ALL;
    constexpr bool hasNormal = Form == GLM_FORM_VERTEX_NORMAL || Form == GLM_FORM_ALL;
    constexpr int normalField = Form == GLM_FORM_ALL ? 2 : 1;
    const GlmModel* model = parse->model;
    *out = GlmResolved{0, 0, 0};
    if (!resolveIndex(parse, "vertex", corner.index[0], parse->vertices, model->vertexcount,
                      &out->vertex))
        return false;
    if (hasTexture) {
        if (corner.fields < 2)
            warnMissingIndex(parse, "texture coordinate");
        else if (!resolveIndex(parse, "texture coordinate", corner.index[1], parse->texcoords,
                               model->texcoordcount, &out->texcoord))
            return false;
    }
    if (hasNormal) {
        if (corner.fields <= normalField)
            warnMissingIndex(parse, "normal");
        else if (!resolveIndex(parse, "normal", corner.index[normalField], parse->normals,
                               model->normalcount, &out->normal))
            return false;
    }
    return true;
}

// The triangle (first, previous, latest) of a fan, in the next slot of the model and of
// the current group.
static inline __attribute__((always_inline)) bool storeTriangle(GlmObjParse* parse,
                                                                const GlmResolved* corners[3]) {
    GlmModel* model = parse->model;
    GlmGroupSlot* group = parse->current;
    if (parse->triangles >= parse->trianglesEnd || group->filled >= group->capacity) {
        failPassesDisagree(parse);
        return false;
    }
    GlmTriangle* triangle = &model->triangles[parse->triangles];
    for (int k = 0; k < 3; ++k) {
        triangle->vertexidx[k] = corners[k]->vertex;
        triangle->texcoordidx[k] = corners[k]->texcoord;
        triangle->normalidx[k] = corners[k]->normal;
    }
    triangle->facetidx = 0;
    group->group->triangles[group->filled++] = uint32_t(parse->triangles);
    ++parse->triangles;
    return true;
}

static void warnShortFace(GlmObjParse* parse, int64_t corners) {
    warnf(parse, "%s:%" PRIu64 ": a face with %" PRId64 " corner%s gives no triangle.",
          parse->text.path, parse->statementLine, corners, corners == 1 ? "" : "s");
}

// The materials map: the first of several materials of one name wins.
static void mapMaterials(GlmObjParse* parse) {
    const GlmModel* model = parse->model;
    for (uint32_t i = model->materialcount; i-- > 0;)
        parse->materials[model->materials[i].name] = i;
}

// A group line of the filling pass. A part of the file records it: the group's material
// depends on the lines before the part.
static void enterGroup(GlmObjParse* parse, GlmGroupSlot* slot) {
    parse->current = slot;
    if (parse->part) {
        parse->part->events.push_back(GlmPartEvent{GLM_EVENT_GROUP, slot->group, {}, {}, 0});
        return;
    }
    slot->group->material = parse->material;
}

// A material use line of the filling pass; recorded by a part, as its group lines are.
static void useMaterial(GlmObjParse* parse, const std::string& name) {
    if (parse->part) {
        parse->part->events.push_back(
            GlmPartEvent{GLM_EVENT_MATERIAL, nullptr, name, {}, parse->statementLine});
        return;
    }
    parse->material = findMaterial(parse, parse->materials, name, parse->statementLine);
    parse->current->group->material = parse->material;
}

void _glmReplayPartEvents(GlmObjParse* parse, const GlmObjPart& part) {
    for (const GlmPartEvent& event : part.events) {
        switch (event.kind) {
            case GLM_EVENT_WARNING:
                _glmWarnTexts(parse->options, event.text, event.reported);
                break;
            case GLM_EVENT_GROUP:
                parse->currentGroup = event.group;
                event.group->material = parse->material;
                break;
            case GLM_EVENT_MATERIAL:
                parse->material = findMaterial(parse, parse->materials, event.text, event.line);
                parse->currentGroup->material = parse->material;
                break;
        }
    }
}

// A face statement of the filling pass (its keyword read): its triangles stored, the
// quick reading of a plain line tried first. Returns its corners, or -1 on a failure.
static int64_t fillFace(GlmObjParse* parse) {
    int64_t corners = plainFace(parse);
    if (corners > 0) return corners;
    GlmResolved first{}, previous{}, latest{};
    auto store = [parse, &first, &previous, &latest](auto form, const GlmCorner& corner,
                                                     int64_t k) {
        previous = latest;
        if (!resolveCorner<decltype(form)::value>(parse, corner, k == 1 ? &first : &latest))
            return false;
        const GlmResolved* triangle[3] = {&first, &previous, &latest};
        return k < 3 || storeTriangle(parse, triangle);
    };
    corners = readFace(parse, store);
    if (corners >= 0 && corners < 3) warnShortFace(parse, corners);
    return corners;
}

// Makes the next record the first pass selected current; false when there is none.
static bool followSelection(GlmObjParse* parse) {
    if (parse->selected >= parse->selections.size()) return false;
    parse->currentRecord = parse->selections[parse->selected++];
    parse->current = &parse->records[parse->currentRecord];
    return true;
}

// Filling pass: coordinates, triangles, group lists, group materials.
template <bool Exported>
static bool glmSecondPass(GlmObjParse* parse) {
    GlmText* text = &parse->text;
    GlmModel* model = parse->model;
    if (!parse->part) {  // a part starts where the parts before it end
        parse->vertices = parse->normals = parse->texcoords = parse->triangles = 0;
        parse->material = 0;
        if (!Exported) mapMaterials(parse);
    }
    parse->selected = 0;
    if (!followSelection(parse)) {  // "default", or the group a part starts in
        failPassesDisagree(parse);
        return false;
    }
    std::string_view word;
    while (!parse->failure->failed && _glmReadWord(text, &word)) {
        parse->statementLine = text->line;
        if (Exported && !isExportedKeyword(word)) {
            _glmSkipLine(text);
            continue;
        }
        switch (word[0]) {
            case 'v': {
                uint64_t* counter = &parse->vertices;
                uint64_t total = parse->verticesEnd;
                float* array = model->vertices;
                int count = 3;
                const char* keyword = "v";
                if (word.size() > 1 && word[1] == 'n') {
                    counter = &parse->normals, total = parse->normalsEnd, array = model->normals;
                    keyword = "vn";
                } else if (word.size() > 1 && word[1] == 't') {
                    counter = &parse->texcoords, total = parse->texcoordsEnd;
                    array = model->texcoords, count = 2, keyword = "vt";
                }
                if (*counter >= total) {
                    failPassesDisagree(parse);
                    return false;
                }
                ++*counter;
                // A constant count in each copy lets the compiler unroll the loop over numbers.
                bool read = count == 3
                                ? readCoordinateLine(parse, array + *counter * 3, 3, keyword)
                                : readCoordinateLine(parse, array + *counter * 2, 2, keyword);
                if (!read) return false;
                break;
            }
            case 'f': {
                const uint64_t firstTriangle = parse->triangles;
                int64_t corners = fillFace(parse);
                if (corners < 0) return false;
                if (Exported && corners >= 4)
                    parse->polygons.push_back(
                        GlmPolygon{uint32_t(firstTriangle), uint64_t(corners)});
                break;
            }
            case 'o':
                if (!Exported) {
                    _glmSkipLine(text);
                    break;
                }
                [[fallthrough]];
            case 'g':
                _glmSkipLine(text);
                if (!followSelection(parse)) {
                    failPassesDisagree(parse);
                    return false;
                }
                if (!Exported) enterGroup(parse, parse->current);
                break;
            case 'u':
                if (Exported) {
                    _glmSkipLine(text);
                    if (!followSelection(parse)) {
                        failPassesDisagree(parse);
                        return false;
                    }
                    break;
                }
                _glmRestOfLine(text, &parse->scratch);
                useMaterial(parse, _glmNameOnLine(parse->scratch));
                break;
            default:
                _glmSkipLine(text);
                break;
        }
    }
    if (parse->failure->failed) return false;
    bool complete = parse->vertices == parse->verticesEnd && parse->normals == parse->normalsEnd &&
                    parse->texcoords == parse->texcoordsEnd &&
                    parse->triangles == parse->trianglesEnd &&
                    parse->selected == parse->selections.size();
    for (const GlmGroupSlot& slot : parse->records)
        complete = complete && slot.filled == slot.capacity;
    if (!complete) failPassesDisagree(parse);
    return complete;
}

// The corner `k` of a triangle as resolved indices.
static GlmResolved cornerOf(const GlmTriangle& triangle, int k) {
    return GlmResolved{triangle.vertexidx[k], triangle.texcoordidx[k], triangle.normalidx[k]};
}

// Exported rules: each polygon of four or more corners that is not convex is cut again by
// ear clipping, in the slots its fan took. The fan (c1, c2, c3), (c1, c3, c4), ... gives
// back the corners in order.
static void cutPolygons(GlmObjParse* parse) {
    const GlmModel* model = parse->model;
    std::vector<GlmResolved> corners;
    std::vector<float> points;
    std::vector<uint32_t> cut;
    for (const GlmPolygon& polygon : parse->polygons) {
        if (polygon.corners > kGlmMaxEarClipCorners) continue;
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
        if (!_glmEarClip(points.data(), n, cut.data())) continue;
        for (uint32_t t = 0; t + 2 < n; ++t) {
            for (int k = 0; k < 3; ++k) {
                const GlmResolved& corner = corners[cut[3 * t + k]];
                fan[t].vertexidx[k] = corner.vertex;
                fan[t].texcoordidx[k] = corner.texcoord;
                fan[t].normalidx[k] = corner.normal;
            }
        }
    }
}

// A part of the file is read by the exact rules only (see _glmParseOBJParallel).
bool _glmCountOBJ(GlmObjParse* parse) {
    return glmFirstPass<false>(parse);
}

void _glmAllocateOBJ(GlmObjParse* parse) {
    allocateArrays(parse);
}

bool _glmFillOBJ(GlmObjParse* parse) {
    return glmSecondPass<false>(parse);
}

void _glmMapMaterials(GlmObjParse* parse) {
    mapMaterials(parse);
}

static void failCannotRead(GlmObjParse* parse, const char* filename) {
    if (_glmSetTextProblem(parse->failure, parse->text, "glmReadOBJ()")) return;
    _glmSetFailure(parse->failure, "glmReadOBJ()", "can't read data file \"%s\".", filename);
}

GlmModel* _glmParseOBJ(const char* filename, GlmReadFailure* failure,
                       const GlmLoadOptions* options) {
    GLM_ASSERT(filename);
    GLM_ASSERT(failure);
    *failure = GlmReadFailure{};
    GlmModel* parallel = nullptr;
    if (options && _glmParseOBJParallel(filename, failure, options, &parallel)) return parallel;
    const GlmLoadOptions exact{GLM_LOAD_EXACT, 1, nullptr, nullptr, nullptr, nullptr};
    GlmObjParse parse{};
    parse.failure = failure;
    parse.options = options ? options : &exact;
    if (!_glmTextOpen(&parse.text, filename)) {
        if (!_glmSetTextProblem(failure, parse.text, "glmReadOBJ()"))
            _glmSetFailure(failure, "glmReadOBJ()", "can't open data file \"%s\".", filename);
        return nullptr;
    }
    GlmModel* model = static_cast<GlmModel*>(_glmCalloc(1, sizeof(GlmModel), "glmReadOBJ()"));
    model->filepath = _glmStrdup(filename, "glmReadOBJ()");
    parse.model = model;
    const bool exported = exportedRules(&parse);
    bool ok = exported ? glmFirstPass<true>(&parse) : glmFirstPass<false>(&parse);
    _glmSettleLibraries(&parse, ok && !exported);
    if (ok && parse.text.readFailed) {
        failCannotRead(&parse, filename);
        ok = false;
    }
    if (ok) {
        allocateArrays(&parse);
        if (!_glmTextRewind(&parse.text)) {
            failCannotRead(&parse, filename);
            ok = false;
        }
    }
    ok = ok && (exported ? glmSecondPass<true>(&parse) : glmSecondPass<false>(&parse));
    if (ok && parse.text.changed) {
        failPassesDisagree(&parse);
        ok = false;
    }
    if (ok && parse.text.readFailed) {
        failCannotRead(&parse, filename);
        ok = false;
    }
    if (ok && exported) cutPolygons(&parse);
    _glmTextClose(&parse.text);
    if (!ok) {
        glmFreeModel(model);
        return nullptr;
    }
    return model;
}

}  // namespace glm_detail

GlmModel* glmReadOBJ(const char* filename) {
    glm_detail::GlmReadFailure failure;
    const GlmLoadOptions exactOnCallersThread{GLM_LOAD_EXACT, 1,       nullptr,
                                              nullptr,        nullptr, nullptr};
    GlmModel* model = glm_detail::_glmParseOBJ(filename, &failure, &exactOnCallersThread);
    if (!model) glm_detail::_glmFailReading(failure);
    return model;
}
