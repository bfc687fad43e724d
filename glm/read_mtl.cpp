// read_mtl.cpp: glmReadMTL, the material library reader, and the merging of libraries.
//
// Two passes like the OBJ reader: the first counts the newmtl lines (every word that
// begins with n by the exact rules, the word newmtl by the exported ones), the second
// fills the materials. Both skip the rest of a line after the words and numbers they use,
// so the second never meets a newmtl the first did not count.

#include <atomic>
#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>
#include <utility>

#include "glm/internal.h"
#include "glm/read.h"

namespace glm_detail {

// Bounds the count so the material array's size stays far from overflow.
constexpr uint64_t kGlmMaxMaterials = UINT32_MAX - 1;

std::atomic<uint64_t> _glmMaterialFilesOpened{0};

static bool isNewmtl(std::string_view word, bool exported) {
    return exported ? word == "newmtl" : word[0] == 'n';
}

static bool countMaterials(GlmText* text, const std::string& path, bool exported, uint64_t* count,
                           GlmReadFailure* failure) {
    *count = 1;
    std::string_view word;
    while (_glmReadWord(text, &word)) {
        if (isNewmtl(word, exported) && ++*count > kGlmMaxMaterials) {
            _glmSetFailure(failure, "glmReadMTL()",
                           "%s:%" PRIu64 ": more than %" PRIu64 " materials.", path.c_str(),
                           text->line, kGlmMaxMaterials);
            return false;
        }
        _glmSkipLine(text);
    }
    return true;
}

// "Kd r g b", or "Kd r" for the grey (r, r, r) as the format allows. The first number may
// stand on a later line, as "%f" reads it; the other two only on the same line, so a
// one-number colour never swallows the statement after it.
static bool readColor(GlmText* text, float* rgb, GlmReadFailure* failure) {
    float read[3] = {0, 0, 0};
    GlmNumberResult result = _glmReadFloat(text, &read[0]);
    bool overflow = result == GLM_NUMBER_OVERFLOW;
    int count = 0;
    if (result == GLM_NUMBER_OK)
        count = 1 + _glmReadNumbersOnLine(text, read + 1, 2, false, &overflow);
    // One number is grey only where the line ends after it (or a comment begins).
    bool grey = count == 1 && (!_glmSkipBlanks(text) || *text->p == '#');
    if (overflow || (count != 3 && !grey)) {
        const char* what =
            overflow ? "a colour number is out of range" : "a colour needs 1 or 3 numbers";
        _glmSetFailure(failure, "glmReadMTL()", "%s:%" PRIu64 ": %s.", text->path, text->line,
                       what);
        return false;
    }
    for (int i = 0; i < 3; ++i) rgb[i] = read[count == 1 ? 0 : i];
    return true;
}

// One number of the statement `statement` ("an N statement").
static bool readNumber(GlmText* text, const char* statement, float* value,
                       GlmReadFailure* failure) {
    GlmNumberResult result = _glmReadFloat(text, value);
    if (result == GLM_NUMBER_OK) return true;
    if (result == GLM_NUMBER_OVERFLOW)
        _glmSetFailure(failure, "glmReadMTL()", "%s:%" PRIu64 ": a number is out of range.",
                       text->path, text->line);
    else
        _glmSetFailure(failure, "glmReadMTL()", "%s:%" PRIu64 ": %s needs a number.", text->path,
                       text->line, statement);
    return false;
}

static bool readShininess(GlmText* text, const char* statement, float* shininess,
                          GlmReadFailure* failure) {
    float n = 0.0f;
    if (!readNumber(text, statement, &n, failure)) return false;
    // Ns runs from 0 to 1000 and OpenGL's exponent from 0 to 128; each step rounds to float.
    float scaled = static_cast<float>(n * 0.001);
    *shininess = static_cast<float>(scaled * 128.0);
    return true;
}

// The materials of one library as they are filled: element 0 takes what comes before the
// first newmtl.
struct GlmMaterialFill {
    GlmMaterial* materials;
    uint32_t count;    // counted by the first pass
    uint32_t current;  // the material statements apply to
    // Exported rules: the transparency of each material, NaN until a Tr line, and whether
    // a d line gave its alpha, which then wins over Tr.
    std::vector<float> transparency;
    std::vector<bool> dissolved;
    std::vector<uint64_t> lines;  // of each newmtl
};

static bool startMaterial(GlmMaterialFill* fill, GlmText* text, const std::string& name,
                          GlmReadFailure* failure) {
    if (fill->current + 1 >= fill->count) {
        _glmSetFailure(failure, "glmReadMTL()", "%s: the file changed while it was read.",
                       text->path);
        return false;
    }
    ++fill->current;
    fill->materials[fill->current].name = _glmStrdup(name.c_str(), "glmReadMTL()");
    return true;
}

// One statement by the exact rules: keywords known by their first letters.
static bool fillExact(GlmMaterialFill* fill, GlmText* text, std::string_view word,
                      std::string* rest, GlmReadFailure* failure) {
    GlmMaterial* material = &fill->materials[fill->current];
    bool ok = true;
    switch (word[0]) {
        case 'K':
            if (word.size() > 1 && word[1] == 'a')
                ok = readColor(text, material->ambient, failure);
            else if (word.size() > 1 && word[1] == 'd')
                ok = readColor(text, material->diffuse, failure);
            else if (word.size() > 1 && word[1] == 's')
                ok = readColor(text, material->specular, failure);
            if (ok) _glmSkipLine(text);
            return ok;
        case 'N':
            ok = readShininess(text, "an N statement", &material->shininess, failure);
            if (ok) _glmSkipLine(text);
            return ok;
        case 'n':
            _glmRestOfLine(text, rest);
            return startMaterial(fill, text, _glmNameOnLine(*rest), failure);
        default:
            _glmSkipLine(text);
            return true;
    }
}

// One statement by the exported rules: whole keywords, the others skipped.
static bool fillExported(GlmMaterialFill* fill, GlmText* text, std::string_view word,
                         std::string* rest, GlmReadFailure* failure) {
    GlmMaterial* material = &fill->materials[fill->current];
    bool ok = true;
    if (word == "newmtl") {
        fill->lines[fill->current + 1 < fill->count ? fill->current + 1 : 0] = text->line;
        _glmRestOfLine(text, rest);
        return startMaterial(fill, text, _glmTrimmedName(*rest), failure);
    }
    if (word == "map_Kd") {
        _glmRestOfLine(text, rest);
        std::free(material->diffusemap);
        material->diffusemap = _glmStrdup(_glmTrimmedName(*rest).c_str(), "glmReadMTL()");
        return true;
    }
    if (word == "Ka" || word == "Kd" || word == "Ks" || word == "Ke") {
        float* color = word[1] == 'a'   ? material->ambient
                       : word[1] == 'd' ? material->diffuse
                       : word[1] == 's' ? material->specular
                                        : material->emissive;
        ok = readColor(text, color, failure);
        if (word[1] == 'e') material->emissive[3] = 1.0f;
    } else if (word == "Ns") {
        ok = readShininess(text, "an Ns statement", &material->shininess, failure);
    } else if (word == "d") {
        ok = readNumber(text, "a d statement", &material->diffuse[3], failure);
        fill->dissolved[fill->current] = true;
    } else if (word == "Tr") {
        ok = readNumber(text, "a Tr statement", &fill->transparency[fill->current], failure);
    }
    if (ok) _glmSkipLine(text);
    return ok;
}

static bool fillMaterials(GlmMaterialFill* fill, GlmText* text, bool exported,
                          GlmReadFailure* failure) {
    std::string rest;
    std::string_view word;
    while (_glmReadWord(text, &word)) {
        bool ok = exported ? fillExported(fill, text, word, &rest, failure)
                           : fillExact(fill, text, word, &rest, failure);
        if (!ok) return false;
    }
    // A material whose newmtl was read as a number ("nan") is not there.
    fill->count = fill->current + 1;
    for (uint32_t i = 0; exported && i < fill->count; ++i) {
        if (!fill->dissolved[i] && !std::isnan(fill->transparency[i]))
            fill->materials[i].diffuse[3] = 1.0f - fill->transparency[i];
    }
    return true;
}

void _glmFreeMaterialArray(GlmMaterial* materials, uint32_t count) {
    for (uint32_t i = 0; materials && i < count; ++i) _glmFreeMaterial(&materials[i]);
    std::free(materials);
}

bool _glmParseMaterialFile(const std::string& path, bool exported, GlmMaterialLibrary* library,
                           GlmReadFailure* failure) {
    *library = GlmMaterialLibrary{};
    // The path holds a name from the OBJ file: messages quote it cut short.
    const std::string shown = _glmQuote(path);
    GlmText text;
    ++_glmMaterialFilesOpened;
    if (!_glmTextOpen(&text, path.c_str())) {
        text.path = shown.c_str();  // a refused file's message quotes it too
        if (!_glmSetTextProblem(failure, text, "glmReadMTL()"))
            _glmSetFailure(failure, "glmReadMTL()", "can't open material file \"%s\".",
                           shown.c_str());
        library->missing = true;
        return false;
    }
    text.path = shown.c_str();
    uint64_t count = 0;
    bool ok = countMaterials(&text, shown, exported, &count, failure);
    if (ok && (text.readFailed || !_glmTextRewind(&text))) {
        if (!_glmSetTextProblem(failure, text, "glmReadMTL()"))
            _glmSetFailure(failure, "glmReadMTL()", "can't read material file \"%s\".",
                           shown.c_str());
        ok = false;
    }
    GlmMaterialFill fill{};
    if (ok) {
        fill.count = uint32_t(count);
        fill.materials = static_cast<GlmMaterial*>(
            _glmMalloc(size_t(count) * sizeof(GlmMaterial), "glmReadMTL()"));
        for (uint32_t i = 0; i < fill.count; ++i) _glmSetMaterialDefaults(&fill.materials[i]);
        fill.materials[0].name = _glmStrdup("default", "glmReadMTL()");
        if (exported) {
            fill.transparency.assign(fill.count, NAN);
            fill.dissolved.assign(fill.count, false);
            fill.lines.assign(fill.count, 0);
        }
        ok = fillMaterials(&fill, &text, exported, failure);
    }
    if (ok && text.readFailed) {
        if (!_glmSetTextProblem(failure, text, "glmReadMTL()"))
            _glmSetFailure(failure, "glmReadMTL()", "can't read material file \"%s\".",
                           shown.c_str());
        ok = false;
    }
    if (ok && text.changed) {
        _glmSetFailure(failure, "glmReadMTL()", "%s: the file changed while it was read.",
                       shown.c_str());
        ok = false;
    }
    _glmTextClose(&text);
    if (!ok) {
        _glmFreeMaterialArray(fill.materials, fill.count);
        return false;
    }
    library->materials = fill.materials;
    library->count = fill.count;
    library->lines = std::move(fill.lines);
    return true;
}

std::string _glmLibraryPath(const GlmModel* model, const std::string& name) {
    char* directory = _glmDirectory(model->filepath);
    std::string path = std::string(directory) + name;
    std::free(directory);
    return path;
}

bool _glmParseMTL(GlmModel* model, const char* name, GlmReadFailure* failure) {
    GLM_ASSERT(model);
    GLM_ASSERT(name);
    GlmMaterialLibrary library;
    if (!_glmParseMaterialFile(_glmLibraryPath(model, name), false, &library, failure))
        return false;
    _glmFreeMaterials(model);
    model->materials = library.materials;
    model->materialcount = library.count;
    return true;
}

void glmReadMTL(GlmModel* model, const char* name) {
    GlmReadFailure failure{};
    if (!_glmParseMTL(model, name, &failure)) _glmFailReading(failure);
}

// Room for one more material; the array grows by doubling so that many libraries cost
// linear time.
static GlmMaterial* appendMaterial(GlmModel* model, GlmMaterialMerge* merge) {
    if (model->materialcount == merge->capacity) {
        merge->capacity = merge->capacity ? merge->capacity * 2 : 16;
        void* grown = std::realloc(model->materials, size_t(merge->capacity) * sizeof(GlmMaterial));
        if (!grown) _glmFatal("glmReadMTL() failed: out of memory\n");
        model->materials = static_cast<GlmMaterial*>(grown);
    }
    return &model->materials[model->materialcount++];
}

void _glmMergeMaterials(GlmModel* model, GlmMaterialLibrary* library, const std::string& path,
                        GlmMaterialMerge* merge, const GlmLoadOptions* options) {
    if (!model->materials) {
        _glmSetMaterialDefaults(appendMaterial(model, merge));
        model->materials[0].name = _glmStrdup("default", "glmReadMTL()");
        merge->names.emplace("default", 0);
    }
    // Element 0 of a library holds what stood before its first newmtl: no material.
    for (uint32_t i = 1; i < library->count; ++i) {
        GlmMaterial* material = &library->materials[i];
        auto found = merge->names.find(material->name);
        bool ownDefault = found != merge->names.end() && found->second == 0 && !merge->defaultGiven;
        if (found != merge->names.end() && !ownDefault) {
            _glmWarn(
                options, "glmReadMTL()",
                "%s:%" PRIu64 ": material \"%s\" is defined again; the first definition is kept.",
                _glmQuote(path).c_str(), library->lines.at(i), _glmQuote(material->name).c_str());
            _glmFreeMaterial(material);
            continue;
        }
        if (ownDefault) {
            // Material 0 takes the library's values and keeps its own name.
            merge->defaultGiven = true;
            std::swap(material->name, model->materials[0].name);
            _glmFreeMaterial(&model->materials[0]);
            model->materials[0] = *material;
            continue;
        }
        merge->names.emplace(material->name, model->materialcount);
        *appendMaterial(model, merge) = *material;
    }
    _glmFreeMaterial(&library->materials[0]);
    std::free(library->materials);
    *library = GlmMaterialLibrary{};
}

}  // namespace glm_detail
