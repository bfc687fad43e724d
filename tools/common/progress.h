// progress.h: a progress line on standard error for work that takes a while.
//
// Only on a terminal: when standard error is not one, nothing is ever printed. A phase
// that ends within about a second prints nothing either; a longer one shows its name,
// how much of its bytes (or items) are done when the work says so, the rate and the time
// so far, refreshed a few times a second by a thread of its own, so even work that reports
// nothing never looks frozen:
//     varnel-obj: reading scan.obj ... 42% of 1.1 GB, 310.2 MB/s, 1.6 s
//     varnel-obj: writing clean.obj ... 42% of 12.0 M items, 4.2 M items/s, 1.2 s
#ifndef VARNEL_TOOLS_PROGRESS_H
#define VARNEL_TOOLS_PROGRESS_H

#include <cstdint>
#include <string>

// What a phase counts: bytes, or items of some other kind (a save's vertices, triangles
// and so on), shown with decimal prefixes as "12.5 MB" or "12.5 M items".
enum class ProgressUnit { Bytes, Items };

// Starts timing the phase `what` ("reading cow.obj"), whose counts are in `unit`;
// `program` prefixes the line. Ends an earlier phase that is still running.
void progressBegin(const char* program, const std::string& what,
                   ProgressUnit unit = ProgressUnit::Bytes);

// Tells the current phase that `done` of its `total` bytes (or items) are done (total 0:
// not known). Safe from any thread and cheap; does nothing when no phase runs.
void progressBytes(uint64_t done, uint64_t total);

// progressBytes in the form of GlmLoadOptions::progress and GlmSaveOptions::progress, so a
// load or a save (or any work that reports the same way) feeds the line directly. The context is
// not used; it returns 0, never stopping the work.
int progressCallback(void* context, uint64_t done, uint64_t total);

// Ends the current phase; a phase that showed a line finishes it with its total time
// (and its count and rate when it reported any).
void progressEnd();

// What the line shows after "... " while the phase runs, `seconds` into it with `done`
// of `total` bytes reported: "42% of 1.1 GB, 310.2 MB/s, 1.6 s", "12.5 MB, 310.2 MB/s,
// 1.6 s" when the total is not known, "1.6 s" before any byte.
std::string progressRunning(double seconds, uint64_t done, uint64_t total,
                            ProgressUnit unit = ProgressUnit::Bytes);

// What the finished line shows after the label: "done in 1.6 s", with
// " (1.1 GB, 340.0 MB/s)" when bytes were reported.
std::string progressFinished(double seconds, uint64_t done,
                             ProgressUnit unit = ProgressUnit::Bytes);

#endif  // VARNEL_TOOLS_PROGRESS_H
