// read.cpp: glmReadOBJ, the two passes over an OBJ file, faces and groups.
//
// The first pass counts vertices, normals, texture coordinates and triangles (in all and
// per group), creates the groups and reads the material library; then every array is
// allocated once at its final size, and the second pass fills them. Both passes consume
// every statement with the same routines, so the counted sizes hold; the second pass
// still checks each slot it fills, so a disagreement would be a clean failure.

#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

#include "glm/internal.h"
#include "glm/read.h"

namespace glm_detail {

// The largest count of any kind: loops run from 1 to the count inclusive in 32 bits.
constexpr uint64_t kGlmMaxCount = UINT32_MAX - 1;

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

struct GlmGroupSlot {
    GlmGroup* group;
    uint32_t capacity;  // triangles counted for the group by the first pass
};

struct GlmObjParse {
    GlmModel* model;
    GlmText text;
    GlmReadFailure* failure;
    std::unordered_map<std::string, GlmGroupSlot> groups;  // by name
    std::unordered_map<std::string, uint32_t> materials;   // first index of each name
    GlmGroupSlot current;                                  // current group
    uint32_t material;                                     // current material
    // The first pass's counts; the second pass's running counters.
    uint64_t vertices, normals, texcoords, triangles;
    uint64_t statementLine;  // line of the keyword being handled
    std::string scratch;  // a rest of line
};

static int formFields(GlmFaceForm form) {
    return form == GLM_FORM_VERTEX ? 1 : form == GLM_FORM_ALL ? 3 : 2;
}

// A corner at p in [p, last) in the pattern of `form` ("%d", "%d/%d", "%d//%d",
// "%d/%d/%d"); the indices convert until the first mismatch, as a scanf pattern would.
// Sets *next past what was consumed; an overflowing index is reported through *overflow.
static GlmCorner parseCorner(const char* p, const char* last, GlmFaceForm form,
                             const char** next, bool* overflow) {
    GlmCorner corner{{0, 0, 0}, 0};
    const int wanted = formFields(form);
    while (corner.fields < wanted) {
        if (corner.fields > 0) {
            int slashes = form == GLM_FORM_VERTEX_NORMAL ? 2 : 1;
            bool matched = true;
            for (int s = 0; s < slashes && matched; ++s) {
                if (p < last && *p == '/') ++p;
                else matched = false;
            }
            if (!matched) break;
        }
        int32_t value = 0;
        const char* after = p;
        GlmNumberResult result = _glmParseInt(p, last, &value, &after);
        if (result == GLM_NUMBER_NONE) break;
        p = after;
        if (result == GLM_NUMBER_OVERFLOW) {
            *overflow = true;
            break;
        }
        corner.index[corner.fields++] = value;
    }
    *next = p;
    return corner;
}

static GlmFaceForm formOfWord(std::string_view word) {
    if (word.find("//") != std::string_view::npos) return GLM_FORM_VERTEX_NORMAL;
    const char* next = nullptr;
    bool overflow = false;
    GlmCorner probe = parseCorner(word.data(), word.data() + word.size(), GLM_FORM_ALL, &next,
                                  &overflow);
    if (probe.fields == 3) return GLM_FORM_ALL;
    if (probe.fields == 2) return GLM_FORM_VERTEX_TEXTURE;
    return GLM_FORM_VERTEX;
}

static void failIndexOverflow(GlmObjParse* parse) {
    _glmSetFailure(parse->failure, false,
                   "glmReadOBJ() failed: %s:%" PRIu64 ": a face index does not fit in 32 bits.\n",
                   parse->text.path, parse->text.line);
}

// Reads the corners of a face (its keyword is read) and hands each to `corner` with its
// position from 1. Returns the number of corners, or -1 on failure. Shared by both passes
// so that both consume the same text.
template <typename Corner>
static int readFace(GlmObjParse* parse, Corner corner) {
    GlmText* text = &parse->text;
    std::string_view word;
    if (!_glmReadWord(text, &word)) return 0;
    const GlmFaceForm form = formOfWord(word);
    const char* next = nullptr;
    bool overflow = false;
    GlmCorner first = parseCorner(word.data(), word.data() + word.size(), form, &next, &overflow);
    if (overflow) {
        failIndexOverflow(parse);
        return -1;
    }
    if (first.fields == 0) {
        // Not a corner: the word is left to be read as the next statement.
        text->p = word.data();
        return 0;
    }
    if (!corner(form, first, 1)) return -1;
    int corners = 1;
    while (_glmSkipSpace(text)) {
        GlmCorner latest = parseCorner(text->p, text->end, form, &next, &overflow);
        text->p = next;
        if (overflow) {
            failIndexOverflow(parse);
            return -1;
        }
        if (latest.fields == 0) break;
        if (!corner(form, latest, ++corners)) return -1;
    }
    return corners;
}

static bool countAdd(GlmObjParse* parse, uint64_t* counter, uint64_t amount, const char* kind) {
    *counter += amount;
    if (*counter <= kGlmMaxCount) return true;
    _glmSetFailure(parse->failure, false,
                   "glmReadOBJ() failed: %s:%" PRIu64 ": more than %" PRIu64 " %s.\n",
                   parse->text.path, parse->text.line, kGlmMaxCount, kind);
    return false;
}

// Group names are C strings: a name is cut at a NUL byte, in both passes alike.
static std::string groupKey(const std::string& name) { return std::string(name.c_str()); }

// The group of that name, created when new; the map keeps the list walk out of the pass.
static GlmGroupSlot ensureGroupSlot(GlmObjParse* parse, const std::string& name) {
    std::string key = groupKey(name);
    auto found = parse->groups.find(key);
    if (found != parse->groups.end()) return found->second;
    GlmGroupSlot slot{_glmNewGroup(parse->model, key.c_str()), 0};
    parse->groups.emplace(std::move(key), slot);
    return slot;
}

static void failUnknownToken(GlmObjParse* parse, std::string_view word) {
    _glmSetFailure(parse->failure, true, "glmFirstPass(): Unknown token \"%.*s\".\n",
                   int(word.size()), word.data());
}

// Counting pass: sizes of every array, the groups and their triangle counts.
static bool glmFirstPass(GlmObjParse* parse) {
    GlmText* text = &parse->text;
    GlmModel* model = parse->model;
    GlmGroup* group = ensureGroupSlot(parse, "default").group;
    std::string_view word;
    while (!parse->failure->failed && _glmReadWord(text, &word)) {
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
            auto count = [](GlmFaceForm, const GlmCorner&, int) { return true; };
            int corners = readFace(parse, count);
            if (corners < 0) return false;
            if (corners >= 3) {
                uint64_t added = uint64_t(corners) - 2;
                if (!countAdd(parse, &parse->triangles, added, "triangles")) return false;
                group->trianglecount += uint32_t(added);
            }
            break;
        }
        case 'g':
            _glmRestOfLine(text, &parse->scratch);
            group = ensureGroupSlot(parse, parse->scratch).group;
            break;
        case 'm': {
            _glmRestOfLine(text, &parse->scratch);
            std::string name = _glmNameOnLine(parse->scratch);
            if (name.empty()) break;
            std::free(model->mtlfile);
            model->mtlfile = _glmStrdup(name.c_str(), "glmReadOBJ()");
            if (!_glmParseMTL(model, model->mtlfile, parse->failure)) return false;
            break;
        }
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
    model->vertices =
        static_cast<float*>(_glmMalloc((size_t(model->vertexcount) + 1) * 3 * sizeof(float),
                                       "glmReadOBJ()"));
    std::memset(model->vertices, 0, 3 * sizeof(float));
    if (model->normalcount) {
        model->normals = static_cast<float*>(
            _glmMalloc((size_t(model->normalcount) + 1) * 3 * sizeof(float), "glmReadOBJ()"));
        std::memset(model->normals, 0, 3 * sizeof(float));
    }
    if (model->texcoordcount) {
        model->texcoords = static_cast<float*>(
            _glmMalloc((size_t(model->texcoordcount) + 1) * 2 * sizeof(float), "glmReadOBJ()"));
        std::memset(model->texcoords, 0, 2 * sizeof(float));
    }
    model->triangles = static_cast<GlmTriangle*>(
        _glmCalloc(model->trianglecount, sizeof(GlmTriangle), "glmReadOBJ()"));
    for (auto& entry : parse->groups) {
        GlmGroupSlot& slot = entry.second;
        slot.capacity = slot.group->trianglecount;
        slot.group->triangles = static_cast<uint32_t*>(
            _glmMalloc(size_t(slot.capacity) * sizeof(uint32_t), "glmReadOBJ()"));
        slot.group->trianglecount = 0;
    }
}

static void failPassesDisagree(GlmObjParse* parse) {
    _glmSetFailure(parse->failure, false,
                   "glmReadOBJ() failed: %s:%" PRIu64 ": the file changed while it was read.\n",
                   parse->text.path, parse->text.line);
}

// Reads `count` floats of a v, vn or vt statement into `out`.
static bool readCoordinates(GlmObjParse* parse, float* out, int count, const char* keyword) {
    GlmText* text = &parse->text;
    for (int i = 0; i < count; ++i) {
        GlmNumberResult result = _glmReadFloat(text, &out[i]);
        if (result == GLM_NUMBER_OK) continue;
        if (result == GLM_NUMBER_OVERFLOW) {
            _glmSetFailure(parse->failure, false,
                           "glmReadOBJ() failed: %s:%" PRIu64
                           ": a number of a %s statement is out of range.\n",
                           text->path, parse->statementLine, keyword);
        } else {
            _glmSetFailure(parse->failure, false,
                           "glmReadOBJ() failed: %s:%" PRIu64 ": a %s statement needs %d numbers.\n",
                           text->path, parse->statementLine, keyword, count);
        }
        return false;
    }
    return true;
}

// The kinds of index a corner carries, in their field order.
struct GlmIndexKind {
    const char* name;   // for messages
    uint64_t read;      // items read before this face
    uint32_t total;     // items in the file
};

// Turns the index as written into one that names an existing element, or fails.
static bool resolveIndex(GlmObjParse* parse, const GlmIndexKind& kind, int32_t written,
                         uint32_t* index) {
    int64_t resolved = written < 0 ? int64_t(kind.read) + 1 + written : written;
    if (written != 0 && resolved >= 1 && resolved <= int64_t(kind.total)) {
        *index = uint32_t(resolved);
        return true;
    }
    const char* path = parse->text.path;
    uint64_t line = parse->text.line;
    if (written == 0) {
        _glmSetFailure(parse->failure, false,
                       "glmReadOBJ() failed: %s:%" PRIu64 ": %s index 0 names no element "
                       "(indices count from 1).\n",
                       path, line, kind.name);
    } else if (written > 0) {
        _glmSetFailure(parse->failure, false,
                       "glmReadOBJ() failed: %s:%" PRIu64 ": %s index %" PRId32
                       " names no element (the file has %" PRIu32 ").\n",
                       path, line, kind.name, written, kind.total);
    } else {
        _glmSetFailure(parse->failure, false,
                       "glmReadOBJ() failed: %s:%" PRIu64 ": %s index %" PRId32
                       " names no element (%" PRIu64 " read before this face).\n",
                       path, line, kind.name, written, kind.read);
    }
    return false;
}

// Resolved indices of one corner: vertex, texture coordinate, normal.
struct GlmResolved {
    uint32_t vertex, texcoord, normal;
};

// Resolves a corner of a face of the given form; an index the corner lacks becomes 0
// with a warning.
static bool resolveCorner(GlmObjParse* parse, GlmFaceForm form, const GlmCorner& corner,
                          GlmResolved* out) {
    GlmModel* model = parse->model;
    const GlmIndexKind vertex{"vertex", parse->vertices, model->vertexcount};
    const GlmIndexKind texcoord{"texture coordinate", parse->texcoords, model->texcoordcount};
    const GlmIndexKind normal{"normal", parse->normals, model->normalcount};
    const GlmIndexKind* kinds[3] = {&vertex, nullptr, nullptr};
    uint32_t* slots[3] = {&out->vertex, nullptr, nullptr};
    if (form == GLM_FORM_VERTEX_TEXTURE || form == GLM_FORM_ALL) {
        kinds[1] = &texcoord;
        slots[1] = &out->texcoord;
    }
    if (form == GLM_FORM_VERTEX_NORMAL) {
        kinds[1] = &normal;
        slots[1] = &out->normal;
    }
    if (form == GLM_FORM_ALL) {
        kinds[2] = &normal;
        slots[2] = &out->normal;
    }
    *out = GlmResolved{0, 0, 0};
    for (int field = 0; field < formFields(form); ++field) {
        if (field < corner.fields) {
            if (!resolveIndex(parse, *kinds[field], corner.index[field], slots[field]))
                return false;
        } else {
            std::printf("glmReadOBJ() warning: %s:%" PRIu64
                        ": a face corner lacks its %s index; using 0.\n",
                        parse->text.path, parse->text.line, kinds[field]->name);
        }
    }
    return true;
}

// The triangle (first, previous, latest) of a fan, in the next slot of the model and of
// the current group.
static bool storeTriangle(GlmObjParse* parse, const GlmResolved* corners[3]) {
    GlmModel* model = parse->model;
    GlmGroup* group = parse->current.group;
    if (parse->triangles >= model->trianglecount || group->trianglecount >= parse->current.capacity) {
        failPassesDisagree(parse);
        return false;
    }
    GlmTriangle* triangle = &model->triangles[parse->triangles];
    for (int k = 0; k < 3; ++k) {
        triangle->vertexidx[k] = corners[k]->vertex;
        triangle->texcoordidx[k] = corners[k]->texcoord;
        triangle->normalidx[k] = corners[k]->normal;
    }
    group->triangles[group->trianglecount++] = uint32_t(parse->triangles);
    ++parse->triangles;
    return true;
}

static void warnShortFace(GlmObjParse* parse, int corners) {
    std::printf("glmReadOBJ() warning: %s:%" PRIu64
                ": a face with %d corner%s gives no triangle.\n",
                parse->text.path, parse->statementLine, corners, corners == 1 ? "" : "s");
}

static void selectMaterial(GlmObjParse* parse, const std::string& name) {
    GlmModel* model = parse->model;
    auto found = parse->materials.find(name);
    parse->material = found != parse->materials.end() ? found->second
                                                      : glmFindMaterial(model, name.c_str());
    parse->current.group->material = parse->material;
}

// Filling pass: coordinates, triangles, group lists, group materials.
static bool glmSecondPass(GlmObjParse* parse) {
    GlmText* text = &parse->text;
    GlmModel* model = parse->model;
    parse->vertices = parse->normals = parse->texcoords = parse->triangles = 0;
    parse->current = parse->groups.at("default");
    parse->material = 0;
    for (uint32_t i = model->materialcount; i-- > 0;)
        parse->materials[model->materials[i].name] = i;  // the lowest index wins
    std::string_view word;
    while (!parse->failure->failed && _glmReadWord(text, &word)) {
        parse->statementLine = text->line;
        switch (word[0]) {
        case 'v': {
            uint64_t* counter = &parse->vertices;
            uint32_t total = model->vertexcount;
            float* array = model->vertices;
            int count = 3;
            const char* keyword = "v";
            if (word.size() > 1 && word[1] == 'n') {
                counter = &parse->normals, total = model->normalcount, array = model->normals;
                keyword = "vn";
            } else if (word.size() > 1 && word[1] == 't') {
                counter = &parse->texcoords, total = model->texcoordcount;
                array = model->texcoords, count = 2, keyword = "vt";
            }
            if (*counter >= total) {
                failPassesDisagree(parse);
                return false;
            }
            ++*counter;
            if (!readCoordinates(parse, array + *counter * count, count, keyword)) return false;
            _glmSkipLine(text);
            break;
        }
        case 'f': {
            GlmResolved first{}, previous{}, latest{};
            auto store = [parse, &first, &previous, &latest](GlmFaceForm form,
                                                             const GlmCorner& corner, int k) {
                previous = latest;
                if (!resolveCorner(parse, form, corner, k == 1 ? &first : &latest)) return false;
                const GlmResolved* triangle[3] = {&first, &previous, &latest};
                return k < 3 || storeTriangle(parse, triangle);
            };
            int corners = readFace(parse, store);
            if (corners < 0) return false;
            if (corners < 3) warnShortFace(parse, corners);
            break;
        }
        case 'g': {
            _glmRestOfLine(text, &parse->scratch);
            auto found = parse->groups.find(groupKey(parse->scratch));
            if (found == parse->groups.end()) {
                failPassesDisagree(parse);
                return false;
            }
            parse->current = found->second;
            parse->current.group->material = parse->material;
            break;
        }
        case 'u':
            _glmRestOfLine(text, &parse->scratch);
            selectMaterial(parse, _glmNameOnLine(parse->scratch));
            break;
        default:
            _glmSkipLine(text);
            break;
        }
    }
    if (parse->failure->failed) return false;
    bool complete = parse->vertices == model->vertexcount && parse->normals == model->normalcount &&
                    parse->texcoords == model->texcoordcount &&
                    parse->triangles == model->trianglecount;
    for (const auto& entry : parse->groups)
        complete = complete && entry.second.group->trianglecount == entry.second.capacity;
    if (!complete) failPassesDisagree(parse);
    return complete;
}

static void failCannotRead(GlmReadFailure* failure, const char* filename) {
    _glmSetFailure(failure, false, "glmReadOBJ() failed: can't read data file \"%s\".\n", filename);
}

GlmModel* _glmParseOBJ(const char* filename, GlmReadFailure* failure) {
    GLM_ASSERT(filename);
    GLM_ASSERT(failure);
    *failure = GlmReadFailure{};
    GlmObjParse parse{};
    parse.failure = failure;
    if (!_glmTextOpen(&parse.text, filename)) {
        _glmSetFailure(failure, false, "glmReadOBJ() failed: can't open data file \"%s\".\n",
                       filename);
        return nullptr;
    }
    GlmModel* model = static_cast<GlmModel*>(_glmCalloc(1, sizeof(GlmModel), "glmReadOBJ()"));
    model->filepath = _glmStrdup(filename, "glmReadOBJ()");
    parse.model = model;
    bool ok = glmFirstPass(&parse);
    if (ok && parse.text.readFailed) {
        failCannotRead(failure, filename);
        ok = false;
    }
    if (ok) {
        allocateArrays(&parse);
        if (!_glmTextRewind(&parse.text)) {
            failCannotRead(failure, filename);
            ok = false;
        }
    }
    ok = ok && glmSecondPass(&parse);
    if (ok && parse.text.readFailed) {
        failCannotRead(failure, filename);
        ok = false;
    }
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
    GlmModel* model = glm_detail::_glmParseOBJ(filename, &failure);
    if (!model) glm_detail::_glmFailReading(failure);
    return model;
}
