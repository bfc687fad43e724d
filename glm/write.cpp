// write.cpp: the OBJ and MTL writer. Text goes through one buffer of our own and leaves
// in large blocks; numbers are formatted without stdio, byte for byte as "%f" and "%d"
// print them. Every write and the close are checked: a full disk is a failure, not a
// truncated file reported as success.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "glm/internal.h"

namespace glm_detail {

char* _glmFormatFixed6(char* out, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    uint32_t exponent = (bits >> 23) & 0xFF;
    // Infinities, NaNs and magnitudes from 2^32 up take the general path; to_chars with
    // a precision gives the same digits as printf.
    if (exponent >= 127 + 32) {
        return std::to_chars(out, out + 48, static_cast<double>(f), std::chars_format::fixed, 6)
            .ptr;
    }
    // |f| = m * 2^e with m below 2^24, so f * 10^6 = m * 10^6 * 2^e and m * 10^6 < 2^44:
    // the exact product fits in 64 bits and only the final shift rounds.
    uint64_t m = bits & 0x7FFFFF;
    int e = -149;
    if (exponent != 0) {
        m |= 0x800000;
        e = static_cast<int>(exponent) - 150;
    }
    uint64_t n = m * 1000000;
    uint64_t scaled = 0;
    if (e >= 0) {
        scaled = n << e;  // e is at most 8 here
    } else if (-e < 64) {
        int k = -e;
        uint64_t q = n >> k;
        uint64_t r = n - (q << k);
        uint64_t half = uint64_t{1} << (k - 1);
        if (r > half || (r == half && (q & 1))) ++q;
        scaled = q;
    }  // else below 2^-20: rounds to 0
    if (bits >> 31) *out++ = '-';
    out = std::to_chars(out, out + 24, scaled / 1000000).ptr;
    *out++ = '.';
    uint32_t fraction = static_cast<uint32_t>(scaled % 1000000);
    for (int i = 5; i >= 0; --i) {
        out[i] = static_cast<char>('0' + fraction % 10);
        fraction /= 10;
    }
    return out + 6;
}

char* _glmFormatInt(char* out, uint32_t value) {
    return std::to_chars(out, out + 11, static_cast<int32_t>(value)).ptr;
}

namespace {

// One output file and the buffer in front of it.
struct TextOutput {
    FILE* file;
    std::string path;          // as named in messages
    const char* writefailure;  // message format for a failed write or close, with the path
    std::vector<char> buffer;
    size_t used;
};

constexpr size_t kBufferBytes = size_t{1} << 20;
constexpr size_t kLongestLine = 256;  // a face or coordinate line, numbers included

[[noreturn]] void writeFailed(TextOutput& out) {
    std::fclose(out.file);
    _glmFatal(out.writefailure, out.path.c_str());
}

void flushOutput(TextOutput& out) {
    if (out.used != 0 && std::fwrite(out.buffer.data(), 1, out.used, out.file) != out.used)
        writeFailed(out);
    out.used = 0;
}

// Opens `path` for writing ("w"); a failure ends the process with openfailure.
void openOutput(TextOutput& out, const std::string& path, const char* openfailure,
                const char* writefailure) {
    out.file = std::fopen(path.c_str(), "w");
    if (!out.file) _glmFatal(openfailure, path.c_str());
    // The buffer here is the only one, so what has been flushed is in the file.
    std::setvbuf(out.file, nullptr, _IONBF, 0);
    out.path = path;
    out.writefailure = writefailure;
    out.buffer.resize(kBufferBytes);
    out.used = 0;
}

void closeOutput(TextOutput& out) {
    flushOutput(out);
    if (std::fclose(out.file) != 0) _glmFatal(out.writefailure, out.path.c_str());
    out.file = nullptr;
}

// Room for one line of numbers at the write position.
char* lineStart(TextOutput& out) {
    if (out.buffer.size() - out.used < kLongestLine) flushOutput(out);
    return out.buffer.data() + out.used;
}

void lineEnd(TextOutput& out, char* end) {
    out.used = static_cast<size_t>(end - out.buffer.data());
}

void putBytes(TextOutput& out, const char* bytes, size_t n) {
    while (n != 0) {
        if (out.used == out.buffer.size()) flushOutput(out);
        size_t chunk = std::min(n, out.buffer.size() - out.used);
        std::memcpy(out.buffer.data() + out.used, bytes, chunk);
        out.used += chunk;
        bytes += chunk;
        n -= chunk;
    }
}

void putText(TextOutput& out, const char* text) {
    putBytes(out, text, std::strlen(text));
}

char* putLiteral(char* p, const char* text) {
    size_t n = std::strlen(text);
    std::memcpy(p, text, n);
    return p + n;
}

// "<keyword> %f %f ...\n" with `count` floats.
void putFloats(TextOutput& out, const char* keyword, const float* values, int count) {
    char* p = putLiteral(lineStart(out), keyword);
    for (int i = 0; i < count; ++i) {
        *p++ = ' ';
        p = _glmFormatFixed6(p, values[i]);
    }
    *p++ = '\n';
    lineEnd(out, p);
}

// "<before>%d<after>" for one count line.
void putCountLine(TextOutput& out, const char* before, uint32_t value, const char* after) {
    char* p = putLiteral(lineStart(out), before);
    p = _glmFormatInt(p, value);
    p = putLiteral(p, after);
    lineEnd(out, p);
}

// The three comment lines that follow "#  GLM library" in both headers.
const char* const kAuthorLines =
    "#  Author: the Varnel project\n"
    "#  E-mail: none\n"
    "#  Web: none\n";

// How each corner of a face line is written, after the mode is reconciled.
enum class FaceForm { VertexOnly, VertexTexture, VertexNormal, VertexTextureNormal };

struct FaceLayout {
    FaceForm form;
    bool facet;  // the normal index is the triangle's facetidx, not the corner's normalidx
};

FaceLayout faceLayout(uint32_t mode) {
    bool smooth = mode & GLM_MODE_SMOOTH;
    bool flat = mode & GLM_MODE_FLAT;
    bool texture = mode & GLM_MODE_TEXTURE;
    if ((smooth || flat) && texture) return {FaceForm::VertexTextureNormal, !smooth};
    if (smooth || flat) return {FaceForm::VertexNormal, !smooth};
    if (texture) return {FaceForm::VertexTexture, false};
    return {FaceForm::VertexOnly, false};
}

void putFace(TextOutput& out, const GlmTriangle& t, FaceLayout layout) {
    char* p = lineStart(out);
    *p++ = 'f';
    for (int k = 0; k < 3; ++k) {
        *p++ = ' ';
        p = _glmFormatInt(p, t.vertexidx[k]);
        uint32_t normal = layout.facet ? t.facetidx : t.normalidx[k];
        switch (layout.form) {
            case FaceForm::VertexOnly:
                break;
            case FaceForm::VertexTexture:
                *p++ = '/';
                p = _glmFormatInt(p, t.texcoordidx[k]);
                break;
            case FaceForm::VertexNormal:
                *p++ = '/';
                *p++ = '/';
                p = _glmFormatInt(p, normal);
                break;
            case FaceForm::VertexTextureNormal:
                *p++ = '/';
                p = _glmFormatInt(p, t.texcoordidx[k]);
                *p++ = '/';
                p = _glmFormatInt(p, normal);
                break;
        }
    }
    *p++ = '\n';
    lineEnd(out, p);
}

// Drops the bits the model cannot serve, in the library's fixed order, with one warning
// on standard output for each.
uint32_t reconcileWriteMode(const GlmModel* model, uint32_t mode) {
    if ((mode & GLM_MODE_FLAT) && !model->facetnorms) {
        std::printf(
            "glmWriteOBJ() warning: flat normal output requested with no facet normals "
            "defined.\n");
        mode &= ~GLM_MODE_FLAT;
    }
    if ((mode & GLM_MODE_SMOOTH) && !model->normals) {
        std::printf(
            "glmWriteOBJ() warning: smooth normal output requested with no normals defined.\n");
        mode &= ~GLM_MODE_SMOOTH;
    }
    if ((mode & GLM_MODE_TEXTURE) && !model->texcoords) {
        std::printf(
            "glmWriteOBJ() warning: texture coordinate output requested with no texture "
            "coordinates defined.\n");
        mode &= ~GLM_MODE_TEXTURE;
    }
    if ((mode & GLM_MODE_FLAT) && (mode & GLM_MODE_SMOOTH)) {
        std::printf(
            "glmWriteOBJ() warning: flat normal output requested and smooth normal output "
            "requested (using smooth).\n");
        mode &= ~GLM_MODE_FLAT;
    }
    if ((mode & GLM_MODE_COLOR) && !model->materials) {
        std::printf(
            "glmWriteOBJ() warning: color output requested with no colors (materials) "
            "defined.\n");
        mode &= ~GLM_MODE_COLOR;
    }
    if ((mode & GLM_MODE_MATERIAL) && !model->materials) {
        std::printf(
            "glmWriteOBJ() warning: material output requested with no materials defined.\n");
        mode &= ~GLM_MODE_MATERIAL;
    }
    if ((mode & GLM_MODE_COLOR) && (mode & GLM_MODE_MATERIAL)) {
        std::printf(
            "glmWriteOBJ() warning: color and material output requested outputting only "
            "materials.\n");
        mode &= ~GLM_MODE_COLOR;
    }
    return mode;
}

// The part of a library name after its last '/': the library is only ever written
// into the OBJ file's own directory, whatever path the name came with.
const char* lastPathComponent(const char* name) {
    const char* slash = std::strrchr(name, '/');
    return slash ? slash + 1 : name;
}

void putArray(TextOutput& out, const char* keyword, const float* values, uint32_t count,
              int components) {
    for (uint32_t i = 1; i <= count; ++i)
        putFloats(out, keyword, &values[components * static_cast<size_t>(i)], components);
}

void putGroups(TextOutput& out, const GlmModel* model, uint32_t mode) {
    FaceLayout layout = faceLayout(mode);
    for (const GlmGroup* group = model->groups; group; group = group->next) {
        putText(out, "g ");
        putText(out, group->name);
        putText(out, "\n");
        if (mode & GLM_MODE_MATERIAL) {
            GLM_ASSERT(group->material < model->materialcount);
            putText(out, "usemtl ");
            putText(out, model->materials[group->material].name);
            putText(out, "\n");
        }
        for (uint32_t i = 0; i < group->trianglecount; ++i) {
            GLM_ASSERT(group->triangles[i] < model->trianglecount);
            putFace(out, model->triangles[group->triangles[i]], layout);
        }
        putText(out, "\n");
    }
}

}  // namespace

}  // namespace glm_detail

void glmWriteMTL(GlmModel* model, const char* modelpath, const char* mtlname) {
    using namespace glm_detail;
    GLM_ASSERT(model);
    GLM_ASSERT(modelpath);
    GLM_ASSERT(mtlname);
    char* directory = _glmDirectory(modelpath);
    std::string path = std::string(directory) + lastPathComponent(mtlname);
    std::free(directory);

    TextOutput out;
    openOutput(out, path, "glmWriteMTL() failed: can't open file \"%s\".\n",
               "glmWriteMTL() failed: can't write file \"%s\".\n");
    putText(out, "#  \n#  Wavefront MTL generated by GLM library\n#  \n#  GLM library\n");
    putText(out, kAuthorLines);
    putText(out, "#  \n\n");
    for (uint32_t i = 0; model->materials && i < model->materialcount; ++i) {
        const GlmMaterial& material = model->materials[i];
        putText(out, "newmtl ");
        putText(out, material.name);
        putText(out, "\n");
        putFloats(out, "Ka", material.ambient, 3);
        putFloats(out, "Kd", material.diffuse, 3);
        putFloats(out, "Ks", material.specular, 3);
        if (material.diffusemap) {
            putText(out, "map_Kd ");
            putText(out, material.diffusemap);
            putText(out, "\n");
        }
        // Back to the Ns scale: the inverse of the reader's n * 0.001 * 128, in double.
        char* p = putLiteral(lineStart(out), "Ns ");
        p = std::to_chars(p, p + 64, material.shininess * 7.8125, std::chars_format::fixed, 6).ptr;
        p = putLiteral(p, "\n\n");
        lineEnd(out, p);
    }
    closeOutput(out);
}

void glmWriteOBJ(GlmModel* model, const char* filename, uint32_t mode) {
    using namespace glm_detail;
    GLM_ASSERT(model);
    GLM_ASSERT(filename);
    mode = reconcileWriteMode(model, mode);

    TextOutput out;
    openOutput(out, filename, "glmWriteOBJ() failed: can't open file \"%s\" to write.\n",
               "glmWriteOBJ() failed: can't write file \"%s\".\n");
    putText(out, "#  \n#  Wavefront OBJ generated by GLM library\n#  \n#  GLM library\n");
    putText(out, kAuthorLines);
    putText(out, "#  \n");

    if ((mode & GLM_MODE_MATERIAL) && model->mtlfile) {
        putText(out, "\nmtllib ");
        putText(out, lastPathComponent(model->mtlfile));
        putText(out, "\n\n");
        // The OBJ file holds its header and library line before the library is written.
        flushOutput(out);
        glmWriteMTL(model, filename, model->mtlfile);
    }

    putCountLine(out, "\n# ", model->vertexcount, " vertices\n");
    putArray(out, "v", model->vertices, model->vertexcount, 3);
    if (mode & GLM_MODE_SMOOTH) {
        putCountLine(out, "\n# ", model->normalcount, " normals\n");
        putArray(out, "vn", model->normals, model->normalcount, 3);
    } else if (mode & GLM_MODE_FLAT) {
        putCountLine(out, "\n# ", model->facetnormcount, " normals\n");
        putArray(out, "vn", model->facetnorms, model->facetnormcount, 3);
    }
    if (mode & GLM_MODE_TEXTURE) {
        putCountLine(out, "\n# ", model->texcoordcount, " texcoords\n");
        putArray(out, "vt", model->texcoords, model->texcoordcount, 2);
    }
    putCountLine(out, "\n# ", model->groupcount, " groups\n");
    putCountLine(out, "# ", model->trianglecount, " faces (triangles)\n\n");
    putGroups(out, model, mode);
    closeOutput(out);
}
