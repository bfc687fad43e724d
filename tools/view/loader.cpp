// loader.cpp: one worker thread at a time; its result handed over under a lock and
// taken in on the GL thread, which alone touches the scene shown and the GL.
#include "view/loader.h"

#include <GL/freeglut.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "common/load.h"
#include "view/scene.h"
#include "view/state.h"
#include "view/texture.h"

namespace {

const char kProgram[] = "varnel-view";
constexpr unsigned kPollMilliseconds = 50;

struct Job {
    std::thread worker;
    std::mutex lock;
    bool done = false;
    ViewScene* scene = nullptr;
    std::string error;
    std::atomic<double> fraction{-1.0};
    size_t index = 0;
};

// Never destroyed: the viewer leaves through exit from a callback, perhaps while a
// worker still runs, and a joinable thread must not meet its destructor.
Job& job = *new Job;

int noteProgress(void*, uint64_t done, uint64_t total) {
    if (total > 0) job.fraction = static_cast<double>(done) / static_cast<double>(total);
    return 0;
}

void work(std::string path, bool exact, float creaseAngle) {
    std::string error;
    ViewScene* scene = viewLoadScene(path, exact, creaseAngle, &error, noteProgress);
    std::lock_guard<std::mutex> hold(job.lock);
    job.scene = scene;
    job.error = error;
    job.done = true;
}

}  // namespace

void viewShowScene(ViewScene* scene) {
    viewUploadImages(scene);
    printWarnings(kProgram, scene->warnings);
    if (view.scene) {
        viewDeleteImages(view.scene);
        viewFreeScene(view.scene);
    }
    view.scene = scene;
    view.model = scene->model;
    view.batchesStale = true;
    view.failure.clear();
    view.frameMilliseconds = 0;  // the next frame is followed by one that shows its time
    viewResetCamera();
    glutSetWindowTitle(("varnel-view: " + scene->name).c_str());
}

namespace {

void fail(const std::string& error) {
    std::fprintf(stderr, "%s: %s\n", kProgram, error.c_str());
    if (view.scene) {
        view.failure = error;
        return;
    }
    if (job.index + 1 < view.files.size()) {
        viewStartLoading(job.index + 1);
        return;
    }
    std::exit(1);
}

void poll(int) {
    bool done;
    {
        std::lock_guard<std::mutex> hold(job.lock);
        done = job.done;
    }
    if (!done) {
        // Redrawn only when the figure shown changes: a large model shown meanwhile
        // would otherwise take time from the reading.
        const double fraction = job.fraction;
        if (fraction - view.loading.fraction >= 0.01 ||
            (fraction < 0) != (view.loading.fraction < 0)) {
            view.loading.fraction = fraction;
            glutPostRedisplay();
        }
        glutTimerFunc(kPollMilliseconds, poll, 0);
        return;
    }
    job.worker.join();
    view.loading.running = false;
    if (job.scene)
        viewShowScene(job.scene);
    else
        fail(job.error);
    const int pending = view.loading.pendingStep;
    view.loading.pendingStep = 0;
    if (pending && view.scene) viewStepFiles(pending);
    glutPostRedisplay();
}

}  // namespace

void viewStartLoading(size_t index) {
    if (view.loading.running || index >= view.files.size()) return;
    const std::string& path = view.files[index];
    job.done = false;
    job.scene = nullptr;
    job.error.clear();
    job.fraction = -1.0;
    job.index = index;
    view.fileIndex = index;
    view.loading.running = true;
    glutPostRedisplay();  // the progress line appears
    view.loading.name = path.substr(path.rfind('/') + 1);
    view.loading.fraction = -1;
    job.worker = std::thread(work, path, view.exact, view.creaseAngle);
    glutTimerFunc(kPollMilliseconds, poll, 0);
}

void viewStepFiles(int step) {
    const long count = static_cast<long>(view.files.size());
    if (count < 2) return;
    if (view.loading.running) {
        view.loading.pendingStep += step;
        return;
    }
    const long next = ((static_cast<long>(view.fileIndex) + step) % count + count) % count;
    viewStartLoading(static_cast<size_t>(next));
}
