// read_mtl.cpp: glmReadMTL, the material library reader.
//
// Two passes like the OBJ reader: the first counts the newmtl lines (every word that
// begins with n), the second fills the materials. Both skip the rest of a line after the
// words and numbers they use, so the second never meets a newmtl the first did not count.

#include <cinttypes>
#include <cstdlib>
#include <string>

#include "glm/internal.h"
#include "glm/read.h"

namespace glm_detail {

// Bounds the count so the material array's size stays far from overflow.
constexpr uint64_t kGlmMaxMaterials = UINT32_MAX - 1;

static void setDefaults(GlmMaterial* material) {
    *material = GlmMaterial{};
    material->diffuse[0] = material->diffuse[1] = material->diffuse[2] = 0.8f;
    material->ambient[0] = material->ambient[1] = material->ambient[2] = 0.2f;
    material->diffuse[3] = material->ambient[3] = material->specular[3] = 1.0f;
    material->shininess = 65.0f;
}

static bool countMaterials(GlmText* text, const std::string& path, uint64_t* count,
                           GlmReadFailure* failure) {
    *count = 1;
    std::string_view word;
    while (_glmReadWord(text, &word)) {
        if (word[0] == 'n' && ++*count > kGlmMaxMaterials) {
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
    int count = result == GLM_NUMBER_OK ? 1 : 0;
    while (result == GLM_NUMBER_OK && count < 3 && _glmSkipBlanks(text)) {
        result = _glmReadFloat(text, &read[count]);
        if (result == GLM_NUMBER_OK) ++count;
    }
    // One number is grey only where the line ends after it (or a comment begins).
    bool grey = count == 1 && (!_glmSkipBlanks(text) || *text->p == '#');
    if (result == GLM_NUMBER_OVERFLOW || (count != 3 && !grey)) {
        const char* what = result == GLM_NUMBER_OVERFLOW ? "a colour number is out of range"
                                                         : "a colour needs 1 or 3 numbers";
        _glmSetFailure(failure, "glmReadMTL()", "%s:%" PRIu64 ": %s.", text->path, text->line,
                       what);
        return false;
    }
    for (int i = 0; i < 3; ++i) rgb[i] = read[count == 1 ? 0 : i];
    return true;
}

static bool readShininess(GlmText* text, float* shininess, GlmReadFailure* failure) {
    float n = 0.0f;
    GlmNumberResult result = _glmReadFloat(text, &n);
    if (result != GLM_NUMBER_OK) {
        const char* what = result == GLM_NUMBER_OVERFLOW ? "a number is out of range"
                                                         : "an N statement needs a number";
        _glmSetFailure(failure, "glmReadMTL()", "%s:%" PRIu64 ": %s.", text->path, text->line,
                       what);
        return false;
    }
    // Ns runs from 0 to 1000 and OpenGL's exponent from 0 to 128; each step rounds to float.
    float scaled = static_cast<float>(n * 0.001);
    *shininess = static_cast<float>(scaled * 128.0);
    return true;
}

static bool fillMaterials(GlmModel* model, GlmText* text, GlmReadFailure* failure) {
    uint32_t current = 0;
    std::string rest;
    std::string_view word;
    while (_glmReadWord(text, &word)) {
        GlmMaterial* material = &model->materials[current];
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
                break;
            case 'N':
                ok = readShininess(text, &material->shininess, failure);
                if (ok) _glmSkipLine(text);
                break;
            case 'n':
                _glmRestOfLine(text, &rest);
                if (current + 1 >= model->materialcount) {
                    _glmSetFailure(failure, "glmReadMTL()",
                                   "%s: the file changed while it was read.", text->path);
                    return false;
                }
                ++current;
                model->materials[current].name =
                    _glmStrdup(_glmNameOnLine(rest).c_str(), "glmReadMTL()");
                break;
            default:
                _glmSkipLine(text);
                break;
        }
        if (!ok) return false;
    }
    // A material whose newmtl was read as a number ("nan") is not there.
    model->materialcount = current + 1;
    return true;
}

bool _glmParseMTL(GlmModel* model, const char* name, GlmReadFailure* failure,
                  [[maybe_unused]] const GlmLoadOptions* options) {
    GLM_ASSERT(model);
    GLM_ASSERT(name);
    char* directory = _glmDirectory(model->filepath);
    std::string path = std::string(directory) + name;
    std::free(directory);
    GlmText text;
    if (!_glmTextOpen(&text, path.c_str())) {
        if (!_glmSetTextProblem(failure, text, "glmReadMTL()"))
            _glmSetFailure(failure, "glmReadMTL()", "can't open material file \"%s\".",
                           path.c_str());
        return false;
    }
    uint64_t count = 0;
    bool ok = countMaterials(&text, path, &count, failure);
    if (ok && (text.readFailed || !_glmTextRewind(&text))) {
        if (!_glmSetTextProblem(failure, text, "glmReadMTL()"))
            _glmSetFailure(failure, "glmReadMTL()", "can't read material file \"%s\".",
                           path.c_str());
        ok = false;
    }
    if (ok) {
        _glmFreeMaterials(model);
        model->materials = static_cast<GlmMaterial*>(
            _glmMalloc(size_t(count) * sizeof(GlmMaterial), "glmReadMTL()"));
        model->materialcount = uint32_t(count);
        for (uint32_t i = 0; i < model->materialcount; ++i) setDefaults(&model->materials[i]);
        model->materials[0].name = _glmStrdup("default", "glmReadMTL()");
        ok = fillMaterials(model, &text, failure);
    }
    if (ok && text.readFailed) {
        if (!_glmSetTextProblem(failure, text, "glmReadMTL()"))
            _glmSetFailure(failure, "glmReadMTL()", "can't read material file \"%s\".",
                           path.c_str());
        ok = false;
    }
    if (ok && text.changed) {
        _glmSetFailure(failure, "glmReadMTL()", "%s: the file changed while it was read.",
                       path.c_str());
        ok = false;
    }
    _glmTextClose(&text);
    return ok;
}

void glmReadMTL(GlmModel* model, const char* name) {
    GlmReadFailure failure{};
    if (!_glmParseMTL(model, name, &failure)) _glmFailReading(failure);
}

}  // namespace glm_detail
