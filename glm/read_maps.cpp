// read_maps.cpp: a material library's texture map statements, their options and path.
//
// A map statement is its keyword, options, then the image's path: "map_Kd -o 0.1 0.2
// tex/skin 01.png". Options are read while the next word begins with '-', each with the
// words after it that fit it; the path is what is left of the line, trimmed, without a
// "#" comment, blanks inside kept.
//
// A malformed option never takes the path with it:
// - a known option without the arguments it needs ("-o" before a word that is no number,
//   "-clamp" before one that is neither on nor off) is dropped alone, with a warning; the
//   word that did not fit is read next, as an option or as the path's first word (a
//   number that -texres cannot use, "12.5", is dropped with it: it is no path);
// - a word beginning with '-' that names no option ("-colorspace sRGB") is dropped with
//   a warning, and with it the one word after it, its value, when another word follows
//   that one; a word beginning with '-' that ends the line is the path;
// - a statement left without a path is dropped with a warning: the map stays as it was.

#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "glm/internal.h"
#include "glm/read.h"

namespace glm_detail {

namespace {

// The statements of the maps, each with its slot in GlmMaterial's maps.
struct GlmMapStatement {
    std::string_view keyword;
    uint32_t slot;
};

constexpr GlmMapStatement kGlmMapStatements[] = {
    {"map_Ka", GLM_MAP_AMBIENT},   {"map_Kd", GLM_MAP_DIFFUSE},  {"map_Ks", GLM_MAP_SPECULAR},
    {"map_Ns", GLM_MAP_SHININESS}, {"map_d", GLM_MAP_DISSOLVE},  {"map_bump", GLM_MAP_BUMP},
    {"bump", GLM_MAP_BUMP},        {"map_Bump", GLM_MAP_BUMP},   {"disp", GLM_MAP_DISPLACEMENT},
    {"decal", GLM_MAP_DECAL},      {"refl", GLM_MAP_REFLECTION}, {"norm", GLM_MAP_NORMAL},
    {"map_Pr", GLM_MAP_ROUGHNESS}, {"map_Pm", GLM_MAP_METALLIC}, {"map_Ps", GLM_MAP_SHEEN},
    {"map_Ke", GLM_MAP_EMISSIVE},
};

constexpr std::string_view kGlmOnOff[] = {"on", "off"};
constexpr std::string_view kGlmChannels[] = {"r", "g", "b", "m", "l", "z"};
constexpr std::string_view kGlmMapTypes[] = {"sphere",    "cube_top",  "cube_bottom", "cube_front",
                                             "cube_back", "cube_left", "cube_right"};

// What an option read from the line came to.
enum GlmOptionResult {
    GLM_OPTION_READ,       // the option and its arguments
    GLM_OPTION_MALFORMED,  // a known option without the arguments it needs
    GLM_OPTION_UNKNOWN,    // no option of that name; nothing read after it
};

// The next word on this line when it is one of `choices`, consumed; -1, reading nothing,
// when it is not (or the line ends).
template <size_t N>
int readChoice(GlmText* text, const std::string_view (&choices)[N]) {
    if (!_glmSkipBlanks(text)) return -1;
    // A word never runs past its line's feed, so going back to its start is safe.
    const char* first = text->p;
    std::string_view word;
    _glmReadWord(text, &word);
    for (size_t i = 0; i < N; ++i)
        if (word == choices[i]) return int(i);
    text->p = first;
    return -1;
}

uint8_t* switchOf(GlmTexture* map, std::string_view option) {
    if (option == "-blendu") return &map->blendu;
    if (option == "-blendv") return &map->blendv;
    if (option == "-cc") return &map->colorcorrect;
    if (option == "-clamp") return &map->clamp;
    return nullptr;
}

// The fields an option of numbers fills, in order; none for another option.
int numbersOf(GlmTexture* map, std::string_view option, float* fields[3]) {
    float* vector = option == "-o"   ? map->offset
                    : option == "-s" ? map->scale
                    : option == "-t" ? map->turbulence
                                     : nullptr;
    if (vector) {
        for (int i = 0; i < 3; ++i) fields[i] = &vector[i];
        return 3;
    }
    fields[0] = option == "-mm"      ? &map->base
                : option == "-boost" ? &map->boost
                : option == "-bm"    ? &map->bumpscale
                                     : nullptr;
    fields[1] = &map->gain;
    return !fields[0] ? 0 : option == "-mm" ? 2 : 1;
}

// One option's arguments into `map`; *needs says what a malformed one lacks.
GlmOptionResult readOption(GlmText* text, std::string_view option, GlmTexture* map,
                           const char** needs) {
    if (uint8_t* flag = switchOf(map, option)) {
        *needs = "on or off";
        int choice = readChoice(text, kGlmOnOff);
        if (choice < 0) return GLM_OPTION_MALFORMED;
        *flag = choice == 0;
        return GLM_OPTION_READ;
    }
    if (option == "-imfchan") {
        *needs = "one of r, g, b, m, l, z";
        int choice = readChoice(text, kGlmChannels);
        if (choice < 0) return GLM_OPTION_MALFORMED;
        map->channel = kGlmChannels[choice][0];
        return GLM_OPTION_READ;
    }
    if (option == "-type") {
        *needs = "sphere or cube_top, cube_bottom, cube_front, cube_back, cube_left, cube_right";
        int choice = readChoice(text, kGlmMapTypes);
        if (choice < 0) return GLM_OPTION_MALFORMED;
        char* type = _glmStrdup(std::string(kGlmMapTypes[choice]).c_str(), "glmReadMTL()");
        std::free(map->type);
        map->type = type;
        return GLM_OPTION_READ;
    }
    float values[3];
    bool overflow = false;
    if (option == "-texres") {
        // A number that is not whole is read (it is no path) but not kept.
        *needs = "a whole number";
        if (_glmReadNumbersOnLine(text, values, 1, true, &overflow) == 0)
            return GLM_OPTION_MALFORMED;
        if (values[0] != std::floor(values[0]) || !(values[0] >= -2147483648.0f) ||
            !(values[0] < 2147483648.0f))
            return GLM_OPTION_MALFORMED;
        map->resolution = int32_t(values[0]);
        return GLM_OPTION_READ;
    }
    float* fields[3];
    int most = numbersOf(map, option, fields);
    if (most == 0) return GLM_OPTION_UNKNOWN;
    *needs = most == 1 ? "a number" : most == 2 ? "1 or 2 numbers" : "1 to 3 numbers";
    int count = _glmReadNumbersOnLine(text, values, most, true, &overflow);
    for (int i = 0; i < count; ++i) *fields[i] = values[i];
    return count > 0 ? GLM_OPTION_READ : GLM_OPTION_MALFORMED;
}

// How many words, up to `most`, follow the one at text->p on this line; reads nothing.
// A line continuation ends the count: what follows it may lie beyond the block.
int wordsAfter(const GlmText* text, int most) {
    const char* p = text->p;
    int count = -1;
    while (count < most) {
        while (_glmByteClass(p) == GLM_BYTE_WORD || (*p == '\\' && !_glmIsContinuation(p))) ++p;
        ++count;
        while (_glmByteClass(p) == GLM_BYTE_BLANK) ++p;
        if (_glmByteClass(p) == GLM_BYTE_FEED || _glmIsContinuation(p)) break;
    }
    return count;
}

}  // namespace

int _glmMapSlot(std::string_view keyword) {
    for (const GlmMapStatement& statement : kGlmMapStatements)
        if (keyword == statement.keyword) return int(statement.slot);
    return -1;
}

bool _glmReadTextureMap(GlmText* text, const std::string& keyword, const GlmLoadOptions* options,
                        std::string* rest, GlmTexture* map) {
    const uint64_t line = text->line;
    _glmSetTextureDefaults(map);
    while (_glmSkipBlanks(text) && *text->p == '-') {
        const char* first = text->p;
        std::string_view word;
        _glmReadWord(text, &word);
        const std::string option(word);
        const char* needs = "";
        GlmOptionResult result = readOption(text, option, map, &needs);
        if (result == GLM_OPTION_MALFORMED) {
            _glmWarn(options, "glmReadMTL()",
                     "%s:%" PRIu64 ": texture option %s needs %s; the option is left out.",
                     text->path, line, _glmQuote(option).c_str(), needs);
        } else if (result == GLM_OPTION_UNKNOWN) {
            text->p = first;
            int after = wordsAfter(text, 2);
            if (after == 0) break;  // the line's last word is the path
            _glmReadWord(text, &word);
            std::string value;
            if (after == 2 && _glmSkipBlanks(text)) {
                _glmReadWord(text, &word);
                value = " " + _glmQuote(word);
            }
            _glmWarn(options, "glmReadMTL()",
                     "%s:%" PRIu64 ": unknown texture option %s%s; left out.", text->path, line,
                     _glmQuote(option).c_str(), value.c_str());
        }
    }
    _glmRestOfLine(text, rest);
    std::string path = _glmTrimmedName(*rest);
    if (path.empty()) {
        _glmWarn(options, "glmReadMTL()", "%s:%" PRIu64 ": %s names no file; the map is left out.",
                 text->path, line, _glmQuote(keyword).c_str());
        _glmFreeTexture(map);
        return false;
    }
    map->path = _glmStrdup(path.c_str(), "glmReadMTL()");
    return true;
}

}  // namespace glm_detail
