// display_bench: the CPU time of one display() of the demo's scene, as a share of the
// 20 ms between two animation frames. Two scenes: the starting scene with the eight
// models, and the same placements with one generated 2,000,000-triangle model where the
// dolphins are and a single triangle standing in for each of the seven others. CPU time
// is the whole process's, so the rasteriser's threads of a software OpenGL count too.
//   display_bench [RUNS [SCENES]]   needs an X display; RUNS defaults to 200 (a tenth of
//                                   them for the big model); SCENES is start, big or both
// Run from anywhere: it reads the project's models/ folder.

#include <GL/freeglut.h>  // glutMainLoopEvent
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "app/scene.h"
#include "bench/support/timing.h"

namespace {

constexpr double frameBudgetMs = 20.0;

double cpuMs() {
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double wallMs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

template <typename T>
T* allocate(size_t count) {
    T* block = static_cast<T*>(std::calloc(count, sizeof(T)));
    if (!block) {
        std::fprintf(stderr, "display_bench: out of memory\n");
        std::exit(1);
    }
    return block;
}

// A side x side grid of vertices, two triangles a cell, all in one group: the records
// as the reader would fill them, allocated with calloc and kept until the process ends.
GlmModel* gridModel(uint32_t side) {
    GlmModel* model = allocate<GlmModel>(1);
    model->vertexcount = side * side;
    model->vertices = allocate<float>(3 * (static_cast<size_t>(model->vertexcount) + 1));
    for (uint32_t row = 0; row < side; ++row) {
        for (uint32_t column = 0; column < side; ++column) {
            float* p = model->vertices + 3 * (static_cast<size_t>(row) * side + column + 1);
            p[0] = static_cast<float>(column);
            p[1] = static_cast<float>(row);
            p[2] = static_cast<float>((row * 7 + column * 3) % 11) * 0.1f;
        }
    }
    model->trianglecount = side < 2 ? 0 : 2 * (side - 1) * (side - 1);
    model->triangles = allocate<GlmTriangle>(std::max<uint32_t>(model->trianglecount, 1));
    GlmGroup* group = allocate<GlmGroup>(1);
    static char defaultName[] = "default";
    group->name = defaultName;
    group->trianglecount = model->trianglecount;
    group->triangles = allocate<uint32_t>(std::max<uint32_t>(model->trianglecount, 1));
    uint32_t t = 0;
    for (uint32_t row = 0; row + 1 < side; ++row) {
        for (uint32_t column = 0; column + 1 < side; ++column) {
            const uint32_t a = row * side + column + 1, b = a + 1, c = a + side, d = c + 1;
            model->triangles[t] = GlmTriangle{{a, b, d}, {}, {}, 0};
            group->triangles[t] = t;
            ++t;
            model->triangles[t] = GlmTriangle{{a, d, c}, {}, {}, 0};
            group->triangles[t] = t;
            ++t;
        }
    }
    model->groupcount = 1;
    model->groups = group;
    return model;
}

// One triangle: three vertices, so that fitting finds an extent.
GlmModel* singleTriangle() {
    GlmModel* model = gridModel(2);
    model->trianglecount = 1;
    model->groups->trianglecount = 1;
    return model;
}

void pumpEvents() {
    for (int i = 0; i < 20; ++i) glutMainLoopEvent();
}

void measure(const char* sceneName, int runs) {
    // The first two frames still fit the models into their final size.
    for (int i = 0; i < 3; ++i) display();
    glFinish();
    std::vector<double> cpu, wall;
    for (int i = 0; i < runs; ++i) {
        const double cpu0 = cpuMs(), wall0 = wallMs();
        display();
        glFinish();
        cpu.push_back(cpuMs() - cpu0);
        wall.push_back(wallMs() - wall0);
    }
    const varnel_bench::Timing cpuTime = varnel_bench::summarize(std::move(cpu));
    const varnel_bench::Timing wallTime = varnel_bench::summarize(std::move(wall));
    std::printf(
        "%-40s  CPU median %8.3f ms (%5.1f%% of the %g ms frame), min %8.3f, max %8.3f ms; "
        "wall median %8.3f ms, min %8.3f, max %8.3f ms\n",
        sceneName, cpuTime.median, 100 * cpuTime.median / frameBudgetMs, frameBudgetMs, cpuTime.min,
        cpuTime.max, wallTime.median, wallTime.min, wallTime.max);
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    if (chdir(VARNEL_SOURCE_DIR) != 0) {
        std::perror("display_bench: " VARNEL_SOURCE_DIR);
        return 1;
    }
    openMainWindow(&argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const std::string scenes = argc > 2 ? argv[2] : "both";
    setMainWindowState();
    setStartingCamera();
    readSceneModels();
    // Until the window is shown and reshaped, display() has no viewport to draw into.
    while (scene.windowWidth == 0) pumpEvents();
    std::printf("OpenGL renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

    if (scenes != "big") measure("starting scene, eight models", runs);
    if (scenes == "start") return 0;

    GlmModel* standIn = singleTriangle();
    scene.tableModel = scene.lampModel = scene.appleModel = scene.trumpetModel = standIn;
    scene.cowModel = scene.cessnaModel = scene.alModel = standIn;
    scene.dolphinsModel = gridModel(1001);
    std::printf("generated model: %u triangles\n", scene.dolphinsModel->trianglecount);
    measure("one 2,000,000-triangle model", std::max(1, runs / 10));
    return 0;
}
