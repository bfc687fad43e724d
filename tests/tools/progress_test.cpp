// The progress line's words: the share of the bytes (or items), the amount, the rate and
// the time, for each kind of report a phase may have had.
#include "common/progress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct Case {
    double seconds;
    uint64_t done, total;
    const char* running;
    const char* finished;
    ProgressUnit unit = ProgressUnit::Bytes;
};

TEST(ProgressLine, ShowsWhatTheWorkReported) {
    const Case cases[] = {
        // Nothing reported: the time alone.
        {1.25, 0, 0, "1.2 s", "done in 1.2 s"},
        // A known total: the share, rounded down, of the total, and the rate.
        {2.0, 420'000'000, 1'000'000'000, "42% of 1.0 GB, 210.0 MB/s, 2.0 s",
         "done in 2.0 s (420.0 MB, 210.0 MB/s)"},
        {1.5, 999, 1000, "99% of 1.0 kB, 666 B/s, 1.5 s", "done in 1.5 s (999 B, 666 B/s)"},
        // More than the total said (a file that grew) never shows past 100%.
        {3.0, 1500, 1000, "100% of 1.0 kB, 500 B/s, 3.0 s", "done in 3.0 s (1.5 kB, 500 B/s)"},
        // A total not known (a pipe): the bytes so far.
        {4.0, 12'500'000, 0, "12.5 MB, 3.1 MB/s, 4.0 s", "done in 4.0 s (12.5 MB, 3.1 MB/s)"},
        // A total but nothing read yet.
        {1.0, 0, 2'000'000'000'000, "0% of 2.0 TB, 0 B/s, 1.0 s", "done in 1.0 s"},
        // Too short a time for a rate to mean anything.
        {0.01, 5000, 10000, "50% of 10.0 kB, 0.0 s", "done in 0.0 s (5.0 kB)"},
        // Items instead of bytes (a save): the same figures in their own words.
        {2.0, 1'500'000, 3'000'000, "50% of 3.0 M items, 750.0 k items/s, 2.0 s",
         "done in 2.0 s (1.5 M items, 750.0 k items/s)", ProgressUnit::Items},
        {1.5, 999, 1000, "99% of 1.0 k items, 666 items/s, 1.5 s",
         "done in 1.5 s (999 items, 666 items/s)", ProgressUnit::Items},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.running);
        EXPECT_EQ(progressRunning(c.seconds, c.done, c.total, c.unit), c.running);
        EXPECT_EQ(progressFinished(c.seconds, c.done, c.unit), c.finished);
    }
}

}  // namespace
