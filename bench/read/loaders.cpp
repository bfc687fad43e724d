// loaders.cpp: one function per loader the reader benchmark runs. The peers' single
// headers are read in place from their folder; a loader whose header or package was not
// found is listed with the reason and never run.

#include "bench/read/loaders.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "glm/glm.h"

#if VARNEL_HAVE_FAST_OBJ
#define FAST_OBJ_IMPLEMENTATION
#include "fast_obj.h"
#endif
#if VARNEL_HAVE_RAPIDOBJ
#include "rapidobj.hpp"
#endif
#if VARNEL_HAVE_TINYOBJ
#include <tiny_obj_loader.h>
#endif
#if VARNEL_HAVE_ASSIMP
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <assimp/Importer.hpp>
#endif

namespace varnel_bench {
namespace {

[[noreturn]] void failLoad(const char* loader, const char* path, const std::string& why) {
    std::fprintf(stderr, "%s: %s: %s\n", loader, path, why.c_str());
    std::exit(1);
}

uint64_t loadGlm(const char* path) {
    GlmModel* model = glmReadOBJ(path);
    uint64_t triangles = model->trianglecount;
    glmFreeModel(model);
    return triangles;
}

// glmLoadOBJ with the exact rules and one thread per core.
uint64_t loadGlmThreads(const char* path) {
    GlmLoadOptions options{GLM_LOAD_EXACT, 0, nullptr, nullptr, nullptr, nullptr};
    char* error = nullptr;
    GlmModel* model = glmLoadOBJ(path, &options, &error);
    if (!model) failLoad("glmLoadOBJ", path, error ? error : "out of memory");
    uint64_t triangles = model->trianglecount;
    glmFreeModel(model);
    return triangles;
}

// glmLoadOBJ with null options, the load most programs make: the exporters' rules on
// every core.
uint64_t loadGlmDefault(const char* path) {
    char* error = nullptr;
    GlmModel* model = glmLoadOBJ(path, nullptr, &error);
    if (!model) failLoad("glmLoadDefault", path, error ? error : "out of memory");
    uint64_t triangles = model->trianglecount;
    glmFreeModel(model);
    return triangles;
}

// glmLoadOBJ with the exporters' rules on the caller's thread alone.
uint64_t loadGlmExportedOneThread(const char* path) {
    GlmLoadOptions options{GLM_LOAD_EXPORTED, 1, nullptr, nullptr, nullptr, nullptr};
    char* error = nullptr;
    GlmModel* model = glmLoadOBJ(path, &options, &error);
    if (!model) failLoad("glmExported1", path, error ? error : "out of memory");
    uint64_t triangles = model->trianglecount;
    glmFreeModel(model);
    return triangles;
}

// glmLoadOBJFromMemory on the file's bytes, read whole into one allocation first as an
// archive's or a network's would be (the time includes that reading and the peak its
// bytes), with the same rules and threads as glmLoadOBJ.
uint64_t loadGlmMemory(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) failLoad("glmFromMemory", path, "cannot open");
    std::fseek(file, 0, SEEK_END);
    std::vector<char> bytes(size_t(std::ftell(file)));
    std::rewind(file);
    if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
        failLoad("glmFromMemory", path, "cannot read");
    std::fclose(file);
    GlmLoadOptions options{GLM_LOAD_EXACT, 0, nullptr, nullptr, nullptr, nullptr};
    char* error = nullptr;
    GlmModel* model = glmLoadOBJFromMemory(bytes.data(), bytes.size(), path, &options, &error);
    if (!model) failLoad("glmFromMemory", path, error ? error : "out of memory");
    uint64_t triangles = model->trianglecount;
    glmFreeModel(model);
    return triangles;
}

#if VARNEL_HAVE_FAST_OBJ
// fast_obj keeps polygons: a face of n corners counts as the n - 2 triangles of its fan.
uint64_t loadFastObj(const char* path) {
    fastObjMesh* mesh = fast_obj_read(path);
    if (!mesh) failLoad("fast_obj", path, "cannot read");
    uint64_t triangles = 0;
    for (unsigned f = 0; f < mesh->face_count; ++f)
        if (mesh->face_vertices[f] >= 3) triangles += mesh->face_vertices[f] - 2;
    fast_obj_destroy(mesh);
    return triangles;
}
#endif

#if VARNEL_HAVE_RAPIDOBJ
// rapidobj on every core (its default), then its own triangulation.
uint64_t loadRapidobj(const char* path) {
    rapidobj::Result result = rapidobj::ParseFile(path);
    if (result.error) failLoad("rapidobj", path, result.error.code.message());
    if (!rapidobj::Triangulate(result)) failLoad("rapidobj", path, result.error.code.message());
    uint64_t triangles = 0;
    for (const rapidobj::Shape& shape : result.shapes)
        triangles += shape.mesh.num_face_vertices.size();
    return triangles;
}
#endif

#if VARNEL_HAVE_TINYOBJ
uint64_t loadTinyobj(const char* path) {
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warn, err;
    if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, path, nullptr, true))
        failLoad("tinyobjloader", path, err);
    uint64_t triangles = 0;
    for (const auto& shape : shapes) triangles += shape.mesh.num_face_vertices.size();
    return triangles;
}
#endif

#if VARNEL_HAVE_ASSIMP
uint64_t loadAssimp(const char* path) {
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, aiProcess_Triangulate);
    if (!scene) failLoad("assimp", path, importer.GetErrorString());
    uint64_t triangles = 0;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) triangles += scene->mMeshes[m]->mNumFaces;
    return triangles;
}
#endif

// Line feeds in [p, p + n), 16 bytes per compare.
uint64_t countFeeds(const char* p, size_t n) {
    uint64_t count = 0;
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i feed = _mm_set1_epi8('\n');
    for (; i + 16 <= n; i += 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        count +=
            uint64_t(__builtin_popcount(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, feed)))));
    }
#endif
    for (; i < n; ++i) count += p[i] == '\n';
    return count;
}

// The floor: the bytes in 1 MiB blocks and a count of line ends, nothing more.
uint64_t readFloor(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) failLoad("floor", path, "cannot open");
    std::vector<char> block(1 << 20);
    uint64_t lines = 0;
    size_t got;
    while ((got = std::fread(block.data(), 1, block.size(), file)) > 0)
        lines += countFeeds(block.data(), got);
    std::fclose(file);
    return lines;
}

}  // namespace

const ReadLoader kReadLoaders[] = {
    {"glmReadOBJ", loadGlm, "triangles", "", false},
    {"glmLoadOBJ", loadGlmThreads, "triangles", "", false},
    {"glmLoadDefault", loadGlmDefault, "triangles", "", false},
    {"glmExported1", loadGlmExportedOneThread, "triangles", "", false},
    {"glmFromMemory", loadGlmMemory, "triangles", "", false},
#if VARNEL_HAVE_FAST_OBJ
    {"fast_obj", loadFastObj, "triangles", "", false},
#else
    {"fast_obj", nullptr, "triangles", "fast_obj.h not found in VARNEL_PEERS", false},
#endif
#if VARNEL_HAVE_RAPIDOBJ
    {"rapidobj", loadRapidobj, "triangles", "", false},
#else
    {"rapidobj", nullptr, "triangles", "rapidobj.hpp not found in VARNEL_PEERS", false},
#endif
#if VARNEL_HAVE_TINYOBJ
    {"tinyobjloader", loadTinyobj, "triangles", "", true},
#else
    {"tinyobjloader", nullptr, "triangles", "package tinyobjloader not found", true},
#endif
#if VARNEL_HAVE_ASSIMP
    {"assimp", loadAssimp, "triangles", "", true},
#else
    {"assimp", nullptr, "triangles", "package assimp not found", true},
#endif
    {"floor", readFloor, "lines", "", false},
};
const int kReadLoaderCount = int(sizeof kReadLoaders / sizeof kReadLoaders[0]);

}  // namespace varnel_bench
