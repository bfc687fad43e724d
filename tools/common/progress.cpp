// progress.cpp: one timer thread per phase, joined when the phase ends, so no thread
// outlives the work it reports on (the viewer leaves through exit from a callback).
#include "common/progress.h"

#include <pthread.h>
#include <unistd.h>

#include <csignal>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kQuietTime{1000};  // nothing shows before this
constexpr std::chrono::milliseconds kRefresh{250};
constexpr double kShortestRated = 0.05;  // seconds; a rate over less is noise

struct Phase {
    std::mutex lock;
    std::condition_variable ended;
    bool running = false;
    bool shown = false;  // a line is on the terminal and needs finishing
    std::string label;   // "varnel-obj: reading cow.obj"
    ProgressUnit unit = ProgressUnit::Bytes;
    Clock::time_point start;
    std::thread timer;
    // Written by the working threads without the lock, which the timer holds while it
    // waits; zero while no phase runs.
    std::atomic<bool> counting{false};
    std::atomic<uint64_t> done{0};
    std::atomic<uint64_t> total{0};
};

// Never destroyed: a process that exits, or a child forked while a phase runs, must not
// meet a joinable thread in a destructor.
Phase& phase = *new Phase;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A count with a decimal prefix and one decimal: "512 B", "12.5 MB", "1.1 GB"; "512
// items", "12.5 M items".
std::string amountText(double amount, ProgressUnit unit) {
    static const char* const kBytes[] = {"B", "kB", "MB", "GB", "TB"};
    static const char* const kItems[] = {"items", "k items", "M items", "G items", "T items"};
    const char* const* names = unit == ProgressUnit::Bytes ? kBytes : kItems;
    int prefix = 0;
    while (amount >= 1000 && prefix < 4) amount /= 1000, ++prefix;
    char text[32];
    std::snprintf(text, sizeof text, prefix ? "%.1f %s" : "%.0f %s", amount, names[prefix]);
    return text;
}

std::string rateText(double seconds, uint64_t done, ProgressUnit unit) {
    return amountText(static_cast<double>(done) / seconds, unit) + "/s";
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
        const std::string state = progressRunning(secondsSince(phase.start), phase.done.load(),
                                                  phase.total.load(), phase.unit);
        std::fprintf(stderr, "\r%s ... %s\033[K", phase.label.c_str(), state.c_str());
        std::fflush(stderr);
        phase.shown = true;
    } while (!phase.ended.wait_for(hold, kRefresh, [] { return !phase.running; }));
}

}  // namespace

std::string progressRunning(double seconds, uint64_t done, uint64_t total, ProgressUnit unit) {
    char time[32];
    std::snprintf(time, sizeof time, "%.1f s", seconds);
    if (done == 0 && total == 0) return time;
    std::string text;
    if (total > 0) {
        const uint64_t shown = done < total ? done : total;
        text = std::to_string(shown * 100 / total) + "% of " +
               amountText(static_cast<double>(total), unit);
    } else {
        text = amountText(static_cast<double>(done), unit);
    }
    if (seconds >= kShortestRated) text += ", " + rateText(seconds, done, unit);
    return text + ", " + time;
}

std::string progressFinished(double seconds, uint64_t done, ProgressUnit unit) {
    char time[32];
    std::snprintf(time, sizeof time, "done in %.1f s", seconds);
    std::string text = time;
    if (done > 0) {
        text += " (" + amountText(static_cast<double>(done), unit);
        if (seconds >= kShortestRated) text += ", " + rateText(seconds, done, unit);
        text += ")";
    }
    return text;
}

void progressBegin(const char* program, const std::string& what, ProgressUnit unit) {
    progressEnd();
    if (!isatty(STDERR_FILENO)) return;
    std::lock_guard<std::mutex> hold(phase.lock);
    phase.running = true;
    phase.shown = false;
    phase.label = std::string(program) + ": " + what;
    phase.unit = unit;
    phase.done = 0;
    phase.total = 0;
    phase.counting = true;
    phase.start = Clock::now();
    phase.timer = std::thread(runTimer);
}

void progressBytes(uint64_t done, uint64_t total) {
    if (!phase.counting.load(std::memory_order_relaxed)) return;
    phase.total.store(total, std::memory_order_relaxed);
    phase.done.store(done, std::memory_order_relaxed);
}

int progressCallback(void* /*context*/, uint64_t done, uint64_t total) {
    progressBytes(done, total);
    return 0;
}

void progressEnd() {
    {
        std::lock_guard<std::mutex> hold(phase.lock);
        if (!phase.running) return;
        phase.running = false;
        phase.counting = false;
    }
    phase.ended.notify_all();
    phase.timer.join();
    if (phase.shown) {
        const std::string finished =
            progressFinished(secondsSince(phase.start), phase.done, phase.unit);
        std::fprintf(stderr, "\r%s %s\033[K\n", phase.label.c_str(), finished.c_str());
        std::fflush(stderr);
    }
}
