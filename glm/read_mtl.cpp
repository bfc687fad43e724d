// read_mtl.cpp: glmReadMTL, the material library reader, and the merging of libraries.
//
// Two passes like the OBJ reader: the first counts the newmtl lines (every word that
// begins with n by the exact rules, the word newmtl by the exported ones), the second
// fills the materials. Both skip the rest of a line after the words and numbers they use,
// so the second never meets a newmtl the first did not count.

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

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
    const GlmLoadOptions* options;  // where warnings go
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

// The one-number statements of the exported rules besides Ns, d and Tr, each with the
// phrase its failure names it by.
struct GlmNumberStatement {
    std::string_view keyword;
    const char* phrase;
    float GlmMaterial::*field;
};

constexpr GlmNumberStatement kGlmNumberStatements[] = {
    {"Ni", "an Ni statement", &GlmMaterial::ior},
    {"Pr", "a Pr statement", &GlmMaterial::roughness},
    {"Pm", "a Pm statement", &GlmMaterial::metallic},
    {"Ps", "a Ps statement", &GlmMaterial::sheen},
    {"Pc", "a Pc statement", &GlmMaterial::clearcoat},
    {"Pcr", "a Pcr statement", &GlmMaterial::clearcoatroughness},
    {"aniso", "an aniso statement", &GlmMaterial::anisotropy},
    {"anisor", "an anisor statement", &GlmMaterial::anisotropyrotation},
};

static const GlmNumberStatement* numberStatement(std::string_view word) {
    for (const GlmNumberStatement& statement : kGlmNumberStatements)
        if (word == statement.keyword) return &statement;
    return nullptr;
}

static bool readIllum(GlmText* text, int32_t* illum, GlmReadFailure* failure) {
    float n = 0.0f;
    if (!readNumber(text, "an illum statement", &n, failure)) return false;
    if (n != std::floor(n) || !(n >= -2147483648.0f) || !(n < 2147483648.0f)) {
        _glmSetFailure(failure, "glmReadMTL()",
                       "%s:%" PRIu64 ": an illum statement needs a whole number.", text->path,
                       text->line);
        return false;
    }
    *illum = int32_t(n);
    return true;
}

// A map statement replaces the map of its slot; one left without a path changes nothing.
static void readMap(GlmMaterialFill* fill, GlmText* text, const std::string& keyword, uint32_t slot,
                    std::string* rest) {
    GlmTexture map{};
    auto release = _glmOnExit([&] { _glmFreeTexture(&map); });
    if (!_glmReadTextureMap(text, keyword, fill->options, rest, &map)) return;
    // Copied before anything is freed: a copy that fails leaves the material whole.
    char* diffuse = slot == GLM_MAP_DIFFUSE ? _glmStrdup(map.path, "glmReadMTL()") : nullptr;
    GlmMaterial* material = &fill->materials[fill->current];
    _glmFreeTexture(&material->maps[slot]);
    material->maps[slot] = map;
    map = GlmTexture{};
    if (diffuse) {
        std::free(material->diffusemap);
        material->diffusemap = diffuse;
    }
}

// A statement the reader does not know: its keyword and the rest of its line, trimmed,
// after the extras before it. The array grows by doubling: it is full when the count is 0
// or a power of two.
static bool addExtra(GlmMaterialFill* fill, GlmText* text, const std::string& keyword,
                     std::string* rest, GlmReadFailure* failure) {
    GlmMaterial* material = &fill->materials[fill->current];
    uint32_t count = material->extracount;
    if (count == kGlmMaxCount) {
        _glmSetFailure(failure, "glmReadMTL()",
                       "%s:%" PRIu64 ": more than %" PRIu64 " unknown statements in a material.",
                       text->path, text->line, kGlmMaxCount);
        return false;
    }
    _glmRestOfLine(text, rest);
    if ((count & (count - 1)) == 0) {
        size_t capacity = count ? size_t(count) * 2 : 1;
        void* grown = _glmTryRealloc(material->extras, capacity * sizeof(GlmParameter));
        if (!grown) _glmOutOfMemory("glmReadMTL() failed: out of memory\n");
        material->extras = static_cast<GlmParameter*>(grown);
    }
    // The entry counts once both strings are there: a copy that fails leaves none to free.
    char* name = _glmStrdup(keyword.c_str(), "glmReadMTL()");
    auto release = _glmOnExit([&] { std::free(name); });
    // Values are C strings: cut at a NUL byte before trimming, so what is kept is what a
    // file can hold again.
    const std::string value = _glmTrimmed(std::string(rest->c_str()));
    material->extras[count].value = _glmStrdup(value.c_str(), "glmReadMTL()");
    material->extras[count].name = name;
    name = nullptr;
    material->extracount = count + 1;
    return true;
}

// One statement by the exported rules: whole keywords; comments skipped, every other
// statement kept in the material's extras.
static bool fillExported(GlmMaterialFill* fill, GlmText* text, std::string_view word,
                         std::string* rest, GlmReadFailure* failure) {
    GlmMaterial* material = &fill->materials[fill->current];
    bool ok = true;
    if (word == "newmtl") {
        fill->lines[fill->current + 1 < fill->count ? fill->current + 1 : 0] = text->line;
        _glmRestOfLine(text, rest);
        return startMaterial(fill, text, _glmTrimmedName(*rest), failure);
    }
    if (word[0] == '#') {
        _glmSkipLine(text);
        return true;
    }
    if (int slot = _glmMapSlot(word); slot >= 0) {
        readMap(fill, text, std::string(word), uint32_t(slot), rest);
        return true;
    }
    const GlmNumberStatement* number = numberStatement(word);
    if (number) {
        ok = readNumber(text, number->phrase, &(material->*number->field), failure);
    } else if (word == "Ka" || word == "Kd" || word == "Ks" || word == "Ke" || word == "Tf") {
        float* color = word == "Ka"   ? material->ambient
                       : word == "Kd" ? material->diffuse
                       : word == "Ks" ? material->specular
                       : word == "Ke" ? material->emissive
                                      : material->transmission;
        if (word == "Ke") material->emissive[3] = 1.0f;
        ok = readColor(text, color, failure);
    } else if (word == "Ns") {
        ok = readShininess(text, "an Ns statement", &material->shininess, failure);
    } else if (word == "d") {
        ok = readNumber(text, "a d statement", &material->diffuse[3], failure);
        fill->dissolved[fill->current] = true;
    } else if (word == "Tr") {
        ok = readNumber(text, "a Tr statement", &fill->transparency[fill->current], failure);
    } else if (word == "illum") {
        ok = readIllum(text, &material->illum, failure);
    } else if (word.find('\0') != std::string_view::npos) {
        // Names are C strings: a keyword holding a NUL byte is no statement a file could
        // hold again (cut there, "Ka\0x" would read back as Ka).
        _glmSkipLine(text);
        return true;
    } else {
        return addExtra(fill, text, std::string(word), rest, failure);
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

// The library's text: the bytes the options' readfile gives (kept in *bytes, to be freed
// once the text is closed) when it is set, else the file. False when there is no such file.
static bool openLibrary(GlmText* text, const std::string& path, const GlmLoadOptions* options,
                        char** bytes) {
    *bytes = nullptr;
    if (!options || !options->readfile) return _glmTextOpen(text, path.c_str());
    size_t size = 0;
    *bytes = options->readfile(options->context, path.c_str(), &size);
    if (!*bytes) return false;
    _glmTextOpenMemory(text, path.c_str(), *bytes, size);
    return true;
}

bool _glmParseMaterialFile(const std::string& path, bool exported, GlmMaterialLibrary* library,
                           GlmReadFailure* failure, const GlmLoadOptions* options) {
    *library = GlmMaterialLibrary{};
    // The path holds a name from the OBJ file: messages quote it cut short.
    const std::string shown = _glmQuote(path);
    GlmText text{};
    char* bytes = nullptr;
    GlmMaterialFill fill{};
    fill.options = options;
    // The text is closed, the bytes of readfile freed and the materials not handed to the
    // library freed on every way out.
    auto release = _glmOnExit([&] {
        _glmTextClose(&text);
        std::free(bytes);
        _glmFreeMaterialArray(fill.materials, fill.count);
    });
    ++_glmMaterialFilesOpened;
    if (!openLibrary(&text, path, options, &bytes)) {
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
    if (!ok) return false;
    library->lines = std::move(fill.lines);
    library->materials = fill.materials;
    library->count = fill.count;
    fill.materials = nullptr;
    return true;
}

std::string _glmLibraryPath(const GlmModel* model, const std::string& name) {
    return _glmPathBeside(model->filepath, name);
}

bool _glmNamesFile(const std::string& path, const GlmLoadOptions* options) {
    if (options && options->readfile) {
        size_t size = 0;
        char* bytes = options->readfile(options->context, path.c_str(), &size);
        const bool named = bytes != nullptr;
        std::free(bytes);
        return named;
    }
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// A name written on Windows, its backslashes made folder separators.
static std::string slashed(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

std::string _glmFindLibrary(const GlmModel* model, const std::string& name,
                            const GlmLoadOptions* options, bool* found) {
    std::string path = _glmLibraryPath(model, name);
    const bool backslashes = name.find('\\') != std::string::npos;
    if (!backslashes && !found) return path;
    bool named = _glmNamesFile(path, options);
    if (!named && backslashes) {
        std::string other = _glmLibraryPath(model, slashed(name));
        if (_glmNamesFile(other, options)) {
            path = std::move(other);
            named = true;
        }
    }
    if (found) *found = named;
    return path;
}

// The backslashes of a map path written on Windows are folder separators when the path as
// written names no file beside the model's file (or, absolute, anywhere). The file system
// is asked only without a readfile callback: the callback serves libraries, and asking it
// would read a whole image for a yes or no, so through it paths stay as written.
static void slashMapPaths(const GlmModel* model, GlmMaterial* material,
                          const GlmLoadOptions* options) {
    if (options && options->readfile) return;
    for (uint32_t slot = 0; slot < GLM_MAP_COUNT; ++slot) {
        char* path = material->maps[slot].path;
        if (!path || !std::strchr(path, '\\')) continue;
        if (_glmNamesFile(path[0] == '/' ? std::string(path) : _glmLibraryPath(model, path),
                          nullptr))
            continue;
        std::replace(path, path + std::strlen(path), '\\', '/');
        if (slot == GLM_MAP_DIFFUSE && material->diffusemap)
            std::replace(material->diffusemap,
                         material->diffusemap + std::strlen(material->diffusemap), '\\', '/');
    }
}

bool _glmParseMTL(GlmModel* model, const char* name, GlmReadFailure* failure) {
    GLM_ASSERT(model);
    GLM_ASSERT(name);
    GlmMaterialLibrary library;
    if (!_glmParseMaterialFile(_glmLibraryPath(model, name), false, &library, failure, nullptr))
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
        void* grown =
            _glmTryRealloc(model->materials, size_t(merge->capacity) * sizeof(GlmMaterial));
        if (!grown) _glmOutOfMemory("glmReadMTL() failed: out of memory\n");
        model->materials = static_cast<GlmMaterial*>(grown);
    }
    return &model->materials[model->materialcount++];
}

// A material handed to the model or freed leaves an empty record in the library, so that
// when an allocation fails part way the holder frees the library's rest and nothing twice.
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
        slashMapPaths(model, material, options);
        if (ownDefault) {
            // Material 0 takes the library's values and keeps its own name.
            merge->defaultGiven = true;
            std::swap(material->name, model->materials[0].name);
            _glmFreeMaterial(&model->materials[0]);
            model->materials[0] = *material;
            *material = GlmMaterial{};
            continue;
        }
        merge->names.emplace(material->name, model->materialcount);
        *appendMaterial(model, merge) = *material;
        *material = GlmMaterial{};
    }
    _glmFreeMaterial(&library->materials[0]);
    std::free(library->materials);
    *library = GlmMaterialLibrary{};
}

}  // namespace glm_detail
