// save_text.cpp: the text glmSaveOBJ writes. Every number is the shortest text that reads
// back as the same float; everything the model holds is written, each optional material
// statement and texture option only where it differs from what the reader assumes.

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "glm/internal.h"
#include "glm/save.h"

namespace glm_detail {

namespace {

constexpr size_t kFlushBytes = size_t{1} << 20;

}  // namespace

bool _glmSaveFlush(SaveOutput* out) {
    size_t done = 0;
    while (out->error == 0 && done < out->buffer.size()) {
        ssize_t n = ::write(out->fd, out->buffer.data() + done, out->buffer.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            out->error = n < 0 ? errno : EIO;
            break;
        }
        done += static_cast<size_t>(n);
    }
    out->buffer.clear();
    return out->error == 0;
}

bool _glmSaveTellProgress(SaveProgress* progress) {
    if (progress->stopped) return false;
    progress->due = UINT64_MAX;
    if (!progress->callback) return true;
    if (progress->callback(progress->context, progress->done, progress->total) != 0) {
        progress->stopped = true;
        return false;
    }
    // The first count of the next hundredth; the total itself is told once both files are
    // written.
    const uint64_t total = progress->total;
    const uint64_t share = total != 0 ? progress->done * 100 / total : 100;
    const uint64_t next = ((share + 1) * total + 99) / 100;
    if (next < total) progress->due = next;
    return true;
}

void _glmSavePut(SaveOutput* out, std::string_view text) {
    if (out->error != 0) return;
    out->buffer.append(text);
    if (out->buffer.size() >= kFlushBytes) _glmSaveFlush(out);
}

void _glmSavePutFloat(SaveOutput* out, float value) {
    char text[32];
    char* end = std::to_chars(text, text + sizeof text, value).ptr;
    _glmSavePut(out, std::string_view(text, static_cast<size_t>(end - text)));
}

void _glmSavePutIndex(SaveOutput* out, uint32_t value) {
    char text[16];
    char* end = std::to_chars(text, text + sizeof text, value).ptr;
    _glmSavePut(out, std::string_view(text, static_cast<size_t>(end - text)));
}

// A name that ends in a backslash (or a backslash and a carriage return) would continue
// its line into the next one; a blank after it ends the line, and the exporters' reading
// trims it.
void _glmSavePutNameLine(SaveOutput* out, std::string_view keyword, const char* name) {
    if (!name) name = "";
    _glmSavePut(out, keyword);
    _glmSavePut(out, name);
    const size_t n = std::strlen(name);
    const bool continues =
        (n >= 1 && name[n - 1] == '\\') || (n >= 2 && name[n - 1] == '\r' && name[n - 2] == '\\');
    _glmSavePut(out, continues ? " \n" : "\n");
}

float _glmSaveShininessNs(float shininess) {
    // The reader stores float(float(n * 0.001) * 128); the shortest of the floats near
    // shininess * 7.8125 that gives it back, sign of zero included, is written.
    const auto givesBack = [shininess](float n) {
        const float stored = static_cast<float>(static_cast<float>(n * 0.001) * 128.0);
        return std::memcmp(&stored, &shininess, sizeof stored) == 0;
    };
    const auto length = [](float n) {
        char text[32];
        return static_cast<size_t>(std::to_chars(text, text + sizeof text, n).ptr - text);
    };
    const float guess = static_cast<float>(shininess * 7.8125);
    if (!std::isfinite(guess)) return guess;
    float best = guess;
    size_t bestLength = givesBack(guess) ? length(guess) : SIZE_MAX;
    float n = guess;
    for (int i = 0; i < 8; ++i) n = std::nextafter(n, -INFINITY);
    for (int i = 0; i <= 16; ++i, n = std::nextafter(n, INFINITY)) {
        if (givesBack(n) && length(n) < bestLength) best = n, bestLength = length(n);
    }
    return best;
}

namespace {

void putValues(SaveOutput* out, const float* values, int count) {
    for (int i = 0; i < count; ++i) {
        _glmSavePut(out, " ");
        _glmSavePutFloat(out, values[i]);
    }
}

void putFloats(SaveOutput* out, std::string_view keyword, const float* values, int count) {
    _glmSavePut(out, keyword);
    putValues(out, values, count);
    _glmSavePut(out, "\n");
}

void putCoordinates(SaveOutput* out, std::string_view keyword, const float* array, uint32_t count,
                    int width) {
    for (uint32_t i = 1; i <= count && out->error == 0; ++i) {
        putFloats(out, keyword, array + static_cast<size_t>(i) * width, width);
        _glmSaveCount(out, 1);
    }
}

void putVertices(SaveOutput* out, const GlmModel* model) {
    for (uint32_t i = 1; i <= model->vertexcount && out->error == 0; ++i) {
        float values[6];
        std::memcpy(values, model->vertices + 3 * static_cast<size_t>(i), 3 * sizeof(float));
        int count = 3;
        if (model->colors) {
            std::memcpy(values + 3, model->colors + 3 * static_cast<size_t>(i), 3 * sizeof(float));
            count = 6;
        }
        putFloats(out, "v", values, count);
        _glmSaveCount(out, 1);
    }
}

// Which index lists the face lines carry, once the mode is reconciled.
struct CornerForm {
    bool texture;
    bool smooth;  // the corners' normals
    bool flat;    // the triangle's facet normal
};

// The kinds of index each corner of a face line is written with. The reader takes the
// form of the line from its first corner ("v/t/n"; "//" anywhere in it: "v//n") and reads
// each later corner as far as it follows that form ("v", "v/t", "v//"), so a triangle
// keeps a corner without an index when its first corner has every kind the others have
// and each corner's kinds lead that form, or when no corner has a texture index and some
// have normals: then a corner without a normal is written "v//", which gives the form.
// Elsewhere a kind is written only where all three corners have one.
struct FaceForm {
    bool texture[3];
    bool normal[3];
    bool normalSlots;  // "v//" for a corner without a normal
};

FaceForm faceForm(const uint32_t texcoords[3], const uint32_t normals[3]) {
    FaceForm form{};
    bool led = true, anyTexture = false, anyNormal = false;
    for (int k = 0; k < 3; ++k) {
        form.texture[k] = texcoords[k] != 0;
        form.normal[k] = normals[k] != 0;
        anyTexture = anyTexture || form.texture[k];
        anyNormal = anyNormal || form.normal[k];
        led = led && (form.texture[k] <= form.texture[0]) && (form.normal[k] <= form.normal[0]) &&
              (!form.normal[k] || !form.texture[0] || form.texture[k]);
    }
    form.normalSlots = !anyTexture && anyNormal;
    if (led || form.normalSlots) return form;
    const bool texture = form.texture[0] && form.texture[1] && form.texture[2];
    const bool normal = form.normal[0] && form.normal[1] && form.normal[2];
    for (int k = 0; k < 3; ++k) {
        form.texture[k] = texture;
        form.normal[k] = normal;
    }
    return form;
}

void putFace(SaveOutput* out, const GlmTriangle& t, CornerForm form) {
    uint32_t texcoords[3] = {0, 0, 0};
    if (form.texture) std::memcpy(texcoords, t.texcoordidx, sizeof texcoords);
    uint32_t normals[3] = {0, 0, 0};
    if (form.smooth) std::memcpy(normals, t.normalidx, sizeof normals);
    if (form.flat) normals[0] = normals[1] = normals[2] = t.facetidx;
    const FaceForm written = faceForm(texcoords, normals);
    _glmSavePut(out, "f");
    for (int k = 0; k < 3; ++k) {
        _glmSavePut(out, " ");
        _glmSavePutIndex(out, t.vertexidx[k]);
        if (written.normalSlots) {
            _glmSavePut(out, "//");
            if (written.normal[k]) _glmSavePutIndex(out, normals[k]);
            continue;
        }
        if (!written.texture[k] && !written.normal[k]) continue;
        _glmSavePut(out, "/");
        if (written.texture[k]) _glmSavePutIndex(out, texcoords[k]);
        if (!written.normal[k]) continue;
        _glmSavePut(out, "/");
        _glmSavePutIndex(out, normals[k]);
    }
    _glmSavePut(out, "\n");
}

void putSmoothing(SaveOutput* out, uint32_t group) {
    if (group == 0) {
        _glmSavePut(out, "s off\n");
        return;
    }
    _glmSavePut(out, "s ");
    _glmSavePutIndex(out, group);
    _glmSavePut(out, "\n");
}

// Each end carries its own texture index, "l 4/2 5" as read: a segment of a two-corner
// face may have one at one end only.
void putLineEnd(SaveOutput* out, const GlmLine& line, int end, bool texture) {
    _glmSavePut(out, " ");
    _glmSavePutIndex(out, line.vertexidx[end]);
    if (!texture || line.texcoordidx[end] == 0) return;
    _glmSavePut(out, "/");
    _glmSavePutIndex(out, line.texcoordidx[end]);
}

// Line segments from `first` on that chain end to start (the shared corner the same in
// what is written) and share a material, as one l line; returns the index past them.
uint32_t putPolyline(SaveOutput* out, const GlmModel* model, uint32_t first, bool texture) {
    const GlmLine* lines = model->lines;
    _glmSavePut(out, "l");
    putLineEnd(out, lines[first], 0, texture);
    putLineEnd(out, lines[first], 1, texture);
    uint32_t i = first + 1;
    while (i < model->linecount && lines[i].material == lines[first].material &&
           lines[i].vertexidx[0] == lines[i - 1].vertexidx[1] &&
           (!texture || lines[i].texcoordidx[0] == lines[i - 1].texcoordidx[1])) {
        putLineEnd(out, lines[i], 1, texture);
        ++i;
    }
    _glmSavePut(out, "\n");
    _glmSaveCount(out, i - first);
    return i;
}

void putPoints(SaveOutput* out, const GlmModel* model) {
    constexpr uint32_t kPerLine = 16;
    for (uint32_t i = 0; i < model->pointcount && out->error == 0; i += kPerLine) {
        _glmSavePut(out, "p");
        for (uint32_t j = i; j < model->pointcount && j < i + kPerLine; ++j) {
            _glmSavePut(out, " ");
            _glmSavePutIndex(out, model->points[j]);
        }
        _glmSavePut(out, "\n");
        _glmSaveCount(out, std::min(kPerLine, model->pointcount - i));
    }
}

// The elements in their own orders: triangles under the g, usemtl and s lines that give
// them their groups, materials and smoothing groups; each line segment as soon as its
// material is current; the points last.
void putElements(SaveOutput* out, const GlmModel* model, uint32_t mode) {
    const CornerForm form{(mode & GLM_MODE_TEXTURE) != 0, (mode & GLM_MODE_SMOOTH) != 0,
                          (mode & GLM_MODE_SMOOTH) == 0 && (mode & GLM_MODE_FLAT) != 0};
    SaveGroups groups;
    _glmSaveGroupsBegin(&groups, model, (mode & GLM_MODE_MATERIAL) != 0);
    uint32_t nextLine = 0;
    const auto putLinesOfCurrentMaterial = [&]() {
        while (nextLine < model->linecount && out->error == 0 &&
               _glmSaveReadBackMaterial(&groups, model->lines[nextLine].material) ==
                   groups.material)
            nextLine = putPolyline(out, model, nextLine, form.texture);
    };
    putLinesOfCurrentMaterial();
    groups.afterReach = putLinesOfCurrentMaterial;
    // A failed or stopped output drops all later text: nothing more is worth making.
    for (uint32_t t = 0; t < model->trianglecount && out->error == 0; ++t) {
        _glmSaveGroupsBeforeTriangle(&groups, out, t);
        if (model->smoothing && (t == 0 || model->smoothing[t] != model->smoothing[t - 1]))
            putSmoothing(out, model->smoothing[t]);
        putFace(out, model->triangles[t], form);
        _glmSaveCount(out, 1);
        _glmSaveGroupsCountTriangle(&groups);
    }
    if (out->error != 0) return;
    _glmSaveGroupsEnd(&groups, out);
    putLinesOfCurrentMaterial();
    while (nextLine < model->linecount && out->error == 0) {
        const uint32_t before = nextLine;
        _glmSaveGroupsUseMaterial(&groups, out, model->lines[nextLine].material);
        putLinesOfCurrentMaterial();
        // A material the reading cannot make current: the segments go with the current one.
        if (nextLine == before) nextLine = putPolyline(out, model, nextLine, form.texture);
        _glmSaveGroupsRestore(&groups, out);
    }
    putPoints(out, model);
}

}  // namespace

void _glmSaveObjText(SaveOutput* out, const GlmModel* model, uint32_t mode, const char* library) {
    _glmSavePut(out, "# Wavefront OBJ written by the Varnel model library\n");
    if (library) _glmSavePutNameLine(out, "mtllib ", library);
    putVertices(out, model);
    if (mode & GLM_MODE_TEXTURE)
        putCoordinates(out, "vt", model->texcoords, model->texcoordcount, 2);
    if (mode & GLM_MODE_SMOOTH)
        putCoordinates(out, "vn", model->normals, model->normalcount, 3);
    else if (mode & GLM_MODE_FLAT)
        putCoordinates(out, "vn", model->facetnorms, model->facetnormcount, 3);
    putElements(out, model, mode);
}

namespace {

const char* const kMapKeywords[GLM_MAP_COUNT] = {
    "map_Ka", "map_Kd", "map_Ks", "map_Ns", "map_d",  "map_bump", "disp",
    "decal",  "refl",   "norm",   "map_Pr", "map_Pm", "map_Ps",   "map_Ke",
};

void putNumberLine(SaveOutput* out, std::string_view keyword, float value) {
    putFloats(out, keyword, &value, 1);
}

bool differs(const float* values, float a, float b, float c) {
    return values[0] != a || values[1] != b || values[2] != c;
}

void putSwitch(SaveOutput* out, std::string_view option, bool on) {
    _glmSavePut(out, option);
    _glmSavePut(out, on ? " on" : " off");
}

void putFloatOption(SaveOutput* out, std::string_view option, const float* values, int count) {
    _glmSavePut(out, " ");
    _glmSavePut(out, option);
    putValues(out, values, count);
}

// "<keyword> <options> <path>", each option only where it is not the default.
void putMap(SaveOutput* out, const char* keyword, const GlmTexture& map, const char* path) {
    _glmSavePut(out, keyword);
    if (differs(map.offset, 0, 0, 0)) putFloatOption(out, "-o", map.offset, 3);
    if (differs(map.scale, 1, 1, 1)) putFloatOption(out, "-s", map.scale, 3);
    if (differs(map.turbulence, 0, 0, 0)) putFloatOption(out, "-t", map.turbulence, 3);
    if (map.base != 0 || map.gain != 1) {
        const float mm[2] = {map.base, map.gain};
        putFloatOption(out, "-mm", mm, 2);
    }
    if (map.boost != 0) putFloatOption(out, "-boost", &map.boost, 1);
    if (map.bumpscale != 1) putFloatOption(out, "-bm", &map.bumpscale, 1);
    if (map.resolution != 0) {
        char text[16];
        char* end = std::to_chars(text, text + sizeof text, map.resolution).ptr;
        _glmSavePut(out, " -texres ");
        _glmSavePut(out, std::string_view(text, static_cast<size_t>(end - text)));
    }
    if (map.clamp != 0) putSwitch(out, " -clamp", true);
    if (map.blendu != 1) putSwitch(out, " -blendu", map.blendu != 0);
    if (map.blendv != 1) putSwitch(out, " -blendv", map.blendv != 0);
    if (map.colorcorrect != 0) putSwitch(out, " -cc", true);
    if (map.channel != 0) {
        const char channel[] = {' ', '-', 'i', 'm', 'f', 'c', 'h', 'a', 'n', ' ', map.channel};
        _glmSavePut(out, std::string_view(channel, sizeof channel));
    }
    if (map.type) {
        _glmSavePut(out, " -type ");
        _glmSavePut(out, map.type);
    }
    _glmSavePutNameLine(out, " ", path);
}

void putMaterial(SaveOutput* out, const GlmMaterial& m) {
    _glmSavePutNameLine(out, "newmtl ", m.name);
    putFloats(out, "Ka", m.ambient, 3);
    putFloats(out, "Kd", m.diffuse, 3);
    putFloats(out, "Ks", m.specular, 3);
    // A Ke line, even of black, is what gives emissive its alpha of 1.
    if (differs(m.emissive, 0, 0, 0) || m.emissive[3] != 0) putFloats(out, "Ke", m.emissive, 3);
    putNumberLine(out, "Ns", _glmSaveShininessNs(m.shininess));
    if (m.diffuse[3] != 1) putNumberLine(out, "d", m.diffuse[3]);
    if (differs(m.transmission, 0, 0, 0)) putFloats(out, "Tf", m.transmission, 3);
    if (m.ior != 1) putNumberLine(out, "Ni", m.ior);
    if (m.illum != -1) {
        char text[16];
        char* end = std::to_chars(text, text + sizeof text, m.illum).ptr;
        _glmSavePut(out, "illum ");
        _glmSavePut(out, std::string_view(text, static_cast<size_t>(end - text)));
        _glmSavePut(out, "\n");
    }
    const struct {
        const char* keyword;
        float value;
    } pbr[] = {{"Pr", m.roughness},
               {"Pm", m.metallic},
               {"Ps", m.sheen},
               {"Pc", m.clearcoat},
               {"Pcr", m.clearcoatroughness},
               {"aniso", m.anisotropy},
               {"anisor", m.anisotropyrotation}};
    for (const auto& value : pbr)
        if (value.value != 0) putNumberLine(out, value.keyword, value.value);
    for (uint32_t i = 0; i < GLM_MAP_COUNT; ++i) {
        const char* path = m.maps[i].path;
        // The older diffuse map field stands in when the map record has no path.
        if (!path && i == GLM_MAP_DIFFUSE) path = m.diffusemap;
        if (path) putMap(out, kMapKeywords[i], m.maps[i], path);
    }
    for (uint32_t i = 0; m.extras && i < m.extracount; ++i) {
        if (!m.extras[i].name) continue;
        // A statement ending in a backslash gets the blank that keeps it from continuing.
        if (m.extras[i].value && *m.extras[i].value) {
            _glmSavePut(out, m.extras[i].name);
            _glmSavePutNameLine(out, " ", m.extras[i].value);
        } else {
            _glmSavePutNameLine(out, "", m.extras[i].name);
        }
    }
    _glmSavePut(out, "\n");
}

}  // namespace

void _glmSaveMtlText(SaveOutput* out, const GlmModel* model) {
    _glmSavePut(out, "# Wavefront MTL written by the Varnel model library\n\n");
    for (uint32_t i = 0; model->materials && i < model->materialcount && out->error == 0; ++i) {
        putMaterial(out, model->materials[i]);
        _glmSaveCount(out, 1);
    }
}

}  // namespace glm_detail
