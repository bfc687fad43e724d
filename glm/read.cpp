// read.cpp: glmReadOBJ, and the two passes over an OBJ file.
//
// The first pass counts vertices, normals, texture coordinates and triangles (in all and
// per group), creates the group records and reads the material libraries; then every
// array is allocated once at its final size, and the second pass fills them. Each
// statement has one handler per pass (read.h lists them), and both handlers of a
// statement consume its text by the same rules, so the counted sizes hold; the second
// pass still checks each slot it fills, so a disagreement would be a clean failure. The
// first pass also lists the record each group statement selects, which the second
// follows instead of finding names again.
//
// Both passes exist once per set of rules (a template argument): the exact rules, which
// glmReadOBJ keeps, and the exported ones, which differ in the statements they know (see
// _glmStatementOf), how names are taken, the record a material change selects, the
// libraries, and, after the second pass, the cutting of polygons that are not convex.
// The passes also serve a part of the file read on a thread of its own
// (read_parallel.cpp), by either rules.

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "glm/internal.h"
#include "glm/read.h"

namespace glm_detail {

bool _glmCountAdd(GlmObjParse* parse, uint64_t* counter, uint64_t amount, const char* kind) {
    *counter += amount;
    if (*counter <= kGlmMaxCount) return true;
    _glmSetFailure(parse->failure, "glmReadOBJ()", "%s:%" PRIu64 ": more than %" PRIu64 " %s.",
                   parse->text.path, parse->text.line, kGlmMaxCount, kind);
    return false;
}

void _glmFailPassesDisagree(GlmObjParse* parse) {
    _glmSetFailure(parse->failure, "glmReadOBJ()",
                   "%s:%" PRIu64 ": the file changed while it was read.", parse->text.path,
                   parse->text.line);
}

void _glmWarnOBJ(GlmObjParse* parse, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = _glmFormatText(format, args);
    va_end(args);
    std::string printed = "glmReadOBJ() warning: " + text + "\n";
    if (parse->part) {
        parse->part->events.push_back(
            GlmPartEvent{GLM_EVENT_WARNING, nullptr, std::move(printed), std::move(text), 0});
        return;
    }
    _glmWarnTexts(parse->options, printed, text);
}

// The counting pass.

// The common lines from the text's next statement on, counted by the counting scan; the
// pass goes on where it stops.
template <bool Exported>
static void countCommonLines(GlmObjParse* parse) {
    GlmText* text = &parse->text;
    if (text->p == text->end) return;
    GlmObjCounts& totals = parse->counts;
    GlmGroupSlot& group = parse->groups.records[parse->groups.currentIndex];
    GlmLineCounts counts{totals.vertices,  totals.normals, totals.texcoords,
                         totals.triangles, group.capacity, 0};
    text->p = _glmCountLines<Exported>(text->p, text->end, &counts);
    totals.vertices = counts.vertices;
    totals.normals = counts.normals;
    totals.texcoords = counts.texcoords;
    totals.triangles = counts.triangles;
    group.capacity = uint32_t(counts.groupTriangles);
    text->line += counts.feeds;
}

// Counting pass: sizes of every array, the group records and their triangle counts.
template <bool Exported>
static bool countPass(GlmObjParse* parse) {
    GlmText* text = &parse->text;
    if (!_glmSelectFirstRecord(parse)) return false;
    std::string_view word;
    while (!parse->failure->failed) {
        countCommonLines<Exported>(parse);
        if (!_glmReadWord(text, &word)) break;
        const GlmStatementRule& rule = _glmRuleOf<Exported>(_glmStatementOf<Exported>(word));
        if (!rule.count) {
            _glmSkipLine(text);
            continue;
        }
        parse->keyword = word;
        if (!rule.count(parse)) return false;
    }
    return !parse->failure->failed;
}

// Between the passes.

// Sizes the arrays from the first pass's counts; element 0 and every index field the
// second pass does not set are zero.
void _glmAllocateOBJ(GlmObjParse* parse) {
    GlmModel* model = parse->model;
    model->vertexcount = uint32_t(parse->counts.vertices);
    model->normalcount = uint32_t(parse->counts.normals);
    model->texcoordcount = uint32_t(parse->counts.texcoords);
    model->trianglecount = uint32_t(parse->counts.triangles);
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
    if (parse->counts.lines) {
        model->linecount = uint32_t(parse->counts.lines);
        model->lines = static_cast<GlmLine*>(allocate(size_t(model->linecount) * sizeof(GlmLine)));
    }
    if (parse->counts.points) {
        model->pointcount = uint32_t(parse->counts.points);
        model->points =
            static_cast<uint32_t*>(allocate(size_t(model->pointcount) * sizeof(uint32_t)));
    }
    // Null without triangles, as lines and points are without any: an s line alone names
    // no triangle's group, and a file written back could not say it.
    if (parse->extras.smoothingNamed && model->trianglecount)
        model->smoothing =
            static_cast<uint32_t*>(allocate(size_t(model->trianglecount) * sizeof(uint32_t)));
    for (GlmGroupSlot& slot : parse->groups.records) {
        slot.group->trianglecount = slot.capacity;
        slot.group->triangles =
            static_cast<uint32_t*>(allocate(size_t(slot.capacity) * sizeof(uint32_t)));
    }
    parse->counts.verticesEnd = model->vertexcount;
    parse->counts.normalsEnd = model->normalcount;
    parse->counts.texcoordsEnd = model->texcoordcount;
    parse->counts.trianglesEnd = model->trianglecount;
    parse->counts.linesEnd = model->linecount;
    parse->counts.pointsEnd = model->pointcount;
}

// The filling pass.

// Filling pass: coordinates, triangles, group lists, group materials.
template <bool Exported>
static bool fillPass(GlmObjParse* parse) {
    GlmText* text = &parse->text;
    GlmObjCounts& counts = parse->counts;
    if (!parse->part) {  // a part starts where the parts before it end
        counts.vertices = counts.normals = counts.texcoords = counts.triangles = 0;
        counts.lines = counts.points = 0;
        parse->libraries.material = 0;
        if (!Exported) _glmMapMaterials(parse);
    }
    parse->groups.selected = 0;
    parse->extras.verticesFrom = counts.vertices;
    if (!_glmFollowSelection(parse)) return false;  // "default", or where a part starts
    std::string_view word;
    while (!parse->failure->failed && _glmReadWord(text, &word)) {
        parse->statementLine = text->line;
        const GlmStatementRule& rule = _glmRuleOf<Exported>(_glmStatementOf<Exported>(word));
        if (!rule.fill) {
            _glmSkipLine(text);
            continue;
        }
        if (!rule.fill(parse)) return false;
    }
    if (parse->failure->failed) return false;
    bool complete = counts.vertices == counts.verticesEnd && counts.normals == counts.normalsEnd &&
                    counts.texcoords == counts.texcoordsEnd &&
                    counts.triangles == counts.trianglesEnd && counts.lines == counts.linesEnd &&
                    counts.points == counts.pointsEnd &&
                    parse->groups.selected == parse->groups.selections.size();
    for (const GlmGroupSlot& slot : parse->groups.records)
        complete = complete && slot.filled == slot.capacity;
    if (!complete) _glmFailPassesDisagree(parse);
    return complete;
}

bool _glmCountOBJ(GlmObjParse* parse) {
    return _glmExported(parse) ? countPass<true>(parse) : countPass<false>(parse);
}

bool _glmFillOBJ(GlmObjParse* parse) {
    return _glmExported(parse) ? fillPass<true>(parse) : fillPass<false>(parse);
}

// The entry points.

void _glmWarnSpelledNumbers(GlmObjParse* parse) {
    const GlmObjExported& extras = parse->extras;
    if (extras.spelledNumbers == 0) return;
    _glmWarnOBJ(parse,
                "%s:%" PRIu64 ": %" PRIu64
                " number%s spelled as NaN or infinity, the first on this line; read as spelled.",
                parse->text.path, extras.firstSpelledLine, extras.spelledNumbers,
                extras.spelledNumbers == 1 ? "" : "s");
}

static void failCannotRead(GlmObjParse* parse, const char* filename) {
    if (_glmSetTextProblem(parse->failure, parse->text, "glmReadOBJ()")) return;
    _glmSetFailure(parse->failure, "glmReadOBJ()", "can't read data file \"%s\".", filename);
}

// The one-thread reading of the source's text: both passes.
static GlmModel* parseWhole(const GlmTextSource& source, GlmReadFailure* failure,
                            const GlmLoadOptions* options, GlmLoadProgress* progress) {
    const char* filename = source.path;
    GlmObjParse parse{};
    parse.failure = failure;
    parse.options = options;
    if (!_glmTextOpen(&parse.text, source)) {
        if (!_glmSetTextProblem(failure, parse.text, "glmReadOBJ()"))
            _glmSetFailure(failure, "glmReadOBJ()", "can't open data file \"%s\".", filename);
        return nullptr;
    }
    parse.text.progress = progress;
    parse.text.tellsProgress = true;
    if (parse.text.bounded) progress->total = parse.text.limit - parse.text.begin;
    // The text, the libraries parsed and the model are released on every way out but a
    // success, a failed allocation included.
    auto release = _glmOnExit([&parse] {
        _glmTextClose(&parse.text);
        _glmSettleLibraries(&parse, false);
        if (parse.model) glmFreeModel(parse.model);
    });
    GlmModel* model = static_cast<GlmModel*>(_glmCalloc(1, sizeof(GlmModel), "glmReadOBJ()"));
    parse.model = model;
    model->filepath = _glmStrdup(filename, "glmReadOBJ()");
    const bool exported = _glmExported(&parse);
    bool ok = exported ? countPass<true>(&parse) : countPass<false>(&parse);
    _glmSettleLibraries(&parse, ok && !exported);
    if (ok && parse.text.readFailed) {
        failCannotRead(&parse, filename);
        ok = false;
    }
    if (ok) {
        _glmAllocateOBJ(&parse);
        if (!_glmTextRewind(&parse.text)) {
            failCannotRead(&parse, filename);
            ok = false;
        }
    }
    ok = ok && (exported ? fillPass<true>(&parse) : fillPass<false>(&parse));
    if (ok && parse.text.changed) {
        _glmFailPassesDisagree(&parse);
        ok = false;
    }
    if (ok && parse.text.readFailed) {
        failCannotRead(&parse, filename);
        ok = false;
    }
    if (ok && exported) {
        _glmCutPolygons(&parse);
        _glmWarnSpelledNumbers(&parse);
    }
    if (!ok) return nullptr;
    parse.model = nullptr;  // the caller's
    return model;
}

GlmModel* _glmParseOBJ(const GlmTextSource& source, GlmReadFailure* failure,
                       const GlmLoadOptions* options) {
    GLM_ASSERT(source.path);
    GLM_ASSERT(failure);
    *failure = GlmReadFailure{};
    const GlmLoadOptions exact{GLM_LOAD_EXACT, 1, nullptr, nullptr, nullptr, nullptr};
    GlmLoadProgress progress;
    if (options) {
        progress.callback = options->progress;
        progress.context = options->context;
    }
    GlmModel* model = nullptr;
    if (!options || !_glmParseOBJParallel(source, failure, options, &progress, &model))
        model = parseWhole(source, failure, options ? options : &exact, &progress);
    // A stop ends the load however the reading it cut short ended.
    if (model && !_glmProgressFinish(&progress)) {
        glmFreeModel(model);
        model = nullptr;
    }
    if (progress.stopped.load()) {
        *failure = GlmReadFailure{};
        _glmSetFailure(failure, "glmReadOBJ()", "%s: stopped", source.path);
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
