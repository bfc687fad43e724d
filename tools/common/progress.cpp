// progress.cpp: one timer thread per phase, joined when the phase ends, so no thread
// outlives the work it reports on (the viewer leaves through exit from a callback).
#include "common/progress.h"

#include <pthread.h>
#include <unistd.h>

#include <csignal>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kQuietTime{1000};  // nothing shows before this
constexpr std::chrono::milliseconds kRefresh{250};

struct Phase {
    std::mutex lock;
    std::condition_variable ended;
    bool running = false;
    bool shown = false;  // a line is on the terminal and needs finishing
    std::string label;   // "varnel-obj: reading cow.obj"
    Clock::time_point start;
    std::thread timer;
};

// Never destroyed: a process that exits, or a child forked while a phase runs, must not
// meet a joinable thread in a destructor.
Phase& phase = *new Phase;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void runTimer() {
    // Signals go to the working thread, which may hold them back while it writes.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    std::unique_lock<std::mutex> hold(phase.lock);
    if (phase.ended.wait_for(hold, kQuietTime, [] { return !phase.running; })) return;
    do {
        // \r and erase-to-end keep the line in place on the terminal.
        std::fprintf(stderr, "\r%s ... %.1f s\033[K", phase.label.c_str(),
                     secondsSince(phase.start));
        std::fflush(stderr);
        phase.shown = true;
    } while (!phase.ended.wait_for(hold, kRefresh, [] { return !phase.running; }));
}

}  // namespace

void progressBegin(const char* program, const std::string& what) {
    progressEnd();
    if (!isatty(STDERR_FILENO)) return;
    std::lock_guard<std::mutex> hold(phase.lock);
    phase.running = true;
    phase.shown = false;
    phase.label = std::string(program) + ": " + what;
    phase.start = Clock::now();
    phase.timer = std::thread(runTimer);
}

void progressEnd() {
    {
        std::lock_guard<std::mutex> hold(phase.lock);
        if (!phase.running) return;
        phase.running = false;
    }
    phase.ended.notify_all();
    phase.timer.join();
    if (phase.shown) {
        std::fprintf(stderr, "\r%s done in %.1f s\033[K\n", phase.label.c_str(),
                     secondsSince(phase.start));
        std::fflush(stderr);
    }
}
