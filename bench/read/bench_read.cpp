// bench_read.cpp: glmReadOBJ against two other OBJ loaders on the same files, one run.
//
//   bench_read [--runs N] FILE...
//   bench_read --only LOADER FILE...   (glmReadOBJ, tinyobjloader or assimp: one load
//                                       each, nothing timed; for instruction counts)
//
// For each file prints, per loader, the median wall time of N loads (default 5), the
// throughput in MB/s and the time as a multiple of glmReadOBJ's; and the floor: reading
// the file in 1 MiB blocks and counting its lines. The loaders take turns within each
// round so that drift in the machine's speed falls on all of them alike.

#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <tiny_obj_loader.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "glm/glm.h"

namespace {

using Clock = std::chrono::steady_clock;

// One load; returns the triangle count it found, so the loaders can be compared.
using Loader = uint64_t (*)(const char* path);

uint64_t loadGlm(const char* path) {
    GlmModel* model = glmReadOBJ(path);
    uint64_t triangles = model->trianglecount;
    glmFreeModel(model);
    return triangles;
}

uint64_t loadTinyobj(const char* path) {
    tinyobj::attrib_t attrib;
    std::vector<tinyobj::shape_t> shapes;
    std::vector<tinyobj::material_t> materials;
    std::string warn, err;
    if (!tinyobj::LoadObj(&attrib, &shapes, &materials, &warn, &err, path, nullptr, true)) {
        std::fprintf(stderr, "tinyobjloader: %s\n", err.c_str());
        std::exit(1);
    }
    uint64_t triangles = 0;
    for (const auto& shape : shapes) triangles += shape.mesh.num_face_vertices.size();
    return triangles;
}

uint64_t loadAssimp(const char* path) {
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, aiProcess_Triangulate);
    if (!scene) {
        std::fprintf(stderr, "assimp: %s\n", importer.GetErrorString());
        std::exit(1);
    }
    uint64_t triangles = 0;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) triangles += scene->mMeshes[m]->mNumFaces;
    return triangles;
}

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
    if (!file) std::exit(1);
    static std::vector<char> block(1 << 20);
    uint64_t lines = 0;
    size_t got;
    while ((got = std::fread(block.data(), 1, block.size(), file)) > 0)
        lines += countFeeds(block.data(), got);
    std::fclose(file);
    return lines;
}

struct Entry {
    const char* name;
    Loader load;
    std::vector<double> seconds;
    uint64_t result;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

void benchFile(const char* path, int runs) {
    struct stat info;
    if (stat(path, &info) != 0) {
        std::perror(path);
        std::exit(1);
    }
    double megabytes = double(info.st_size) / 1e6;
    Entry entries[] = {
        {"glmReadOBJ", loadGlm, {}, 0},
        {"tinyobjloader", loadTinyobj, {}, 0},
        {"assimp", loadAssimp, {}, 0},
        {"floor (1 MiB blocks, lines)", readFloor, {}, 0},
    };
    for (int run = 0; run < runs; ++run) {
        for (Entry& entry : entries) {
            Clock::time_point start = Clock::now();
            entry.result = entry.load(path);
            entry.seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        }
    }
    double reference = median(entries[0].seconds);
    std::printf("%s: %.1f MB, %d runs\n", path, megabytes, runs);
    std::printf("  %-28s %10s %10s %10s %14s\n", "loader", "median s", "MB/s", "x glm", "result");
    for (const Entry& entry : entries) {
        double seconds = median(entry.seconds);
        const char* unit = entry.load == readFloor ? "lines" : "triangles";
        std::printf("  %-28s %10.3f %10.0f %10.2f %14llu %s\n", entry.name, seconds,
                    megabytes / seconds, seconds / reference, (unsigned long long)entry.result,
                    unit);
    }
    std::fflush(stdout);
}

// One load of each file by the loader of that name, for a profiler to count.
int loadOnly(const char* name, const std::vector<const char*>& files) {
    const Entry loaders[] = {
        {"glmReadOBJ", loadGlm, {}, 0},
        {"tinyobjloader", loadTinyobj, {}, 0},
        {"assimp", loadAssimp, {}, 0},
    };
    for (const Entry& loader : loaders) {
        if (std::strcmp(loader.name, name) != 0) continue;
        for (const char* file : files)
            std::printf("%s %s: %llu triangles\n", loader.name, file,
                        (unsigned long long)loader.load(file));
        return 0;
    }
    std::fprintf(stderr, "unknown loader \"%s\"\n", name);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    const char* only = nullptr;
    std::vector<const char*> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
            only = argv[++i];
        else
            files.push_back(argv[i]);
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: %s [--runs N | --only LOADER] FILE...\n", argv[0]);
        return 2;
    }
    if (only) return loadOnly(only, files);
    for (const char* file : files) benchFile(file, runs);
    return 0;
}
