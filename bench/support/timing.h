// Timing for the benchmarks: every figure they print is the median of its runs, with the
// fastest and the slowest beside it, so that one noisy run neither hides nor makes a result.
//   varnel_bench::Timing t = varnel_bench::timeRuns(runs, [&] { work(); });
//   std::printf("median %.1f ms (min %.1f, max %.1f)\n", t.median, t.min, t.max);
// Runs whose setup must stay outside the clock collect their own samples (elapsedMs)
// and summarise them with summarize().
#pragma once

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

namespace varnel_bench {

struct Timing {
    double median;  // of all runs; of an even count, the mean of the two middle ones
    double min;     // the fastest run
    double max;     // the slowest run
    double first;   // the first run, which also pays for touching fresh memory
    int runs;       // how many samples the figures summarise
};

using Clock = std::chrono::steady_clock;

// Milliseconds since start on the steady clock.
inline double elapsedMs(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The figures of samples in any one unit; all zero when there are none.
inline Timing summarize(std::vector<double> samples) {
    if (samples.empty()) return Timing{0, 0, 0, 0, 0};
    const double first = samples.front();
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    const double median = n % 2 ? samples[n / 2] : 0.5 * (samples[n / 2 - 1] + samples[n / 2]);
    return Timing{median, samples.front(), samples.back(), first, static_cast<int>(n)};
}

// Runs body runs times (at least once) and summarises the wall times in milliseconds.
template <typename Body>
Timing timeRuns(int runs, Body&& body) {
    std::vector<double> samples;
    samples.reserve(static_cast<size_t>(std::max(runs, 1)));
    for (int run = 0; run < std::max(runs, 1); ++run) {
        const Clock::time_point start = Clock::now();
        body();
        samples.push_back(elapsedMs(start));
    }
    return summarize(std::move(samples));
}

}  // namespace varnel_bench
