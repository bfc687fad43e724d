// bench_read.cpp: glmReadOBJ against other OBJ loaders on the same files, one run.
//
//   bench_read [--runs N] [--loaders NAME,NAME...] FILE...
//   bench_read --only LOADER FILE...   (one load of each file by that loader, in this
//                                       process: for instruction counts and profiles)
//
// Every load is a whole process, as users meet the loaders: the benchmark starts itself in
// --only mode for each loader and file, and times it from start to exit, with its peak
// resident memory (which counts a mapped file's pages as well as the heap). The loaders
// take turns within each round, so drift in the machine's speed falls on all of them alike;
// each figure is the median of the rounds, with the fastest and slowest beside it. Ratios
// are to glmReadOBJ (one thread); glmLoadOBJ is the same reading on one thread per core,
// glmLoadDefault is glmLoadOBJ with null options (the exporters' rules, every core),
// glmExported1 the exporters' rules on one thread, and
// glmFromMemory is glmLoadOBJFromMemory on the file's bytes, read whole first. With
// several files, a last table gives the cost per MB of each, from the smallest file to the largest,
// to show whether a loader's cost is linear in the file.
//
// The floor reads the file in 1 MiB blocks and counts its line feeds, nothing more.
// tinyobjloader and assimp are left out of files over 300 MiB unless --loaders names them.

#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/read/loaders.h"
#include "bench/support/timing.h"

extern char** environ;

namespace varnel_bench {
namespace {

const ReadLoader* findLoader(const std::string& name) {
    for (int i = 0; i < kReadLoaderCount; ++i)
        if (name == kReadLoaders[i].name) return &kReadLoaders[i];
    return nullptr;
}

// One load of each file by the named loader; prints "LOADER FILE: COUNT UNIT" for each.
int loadOnly(const char* name, const std::vector<const char*>& files) {
    const ReadLoader* loader = findLoader(name);
    if (!loader) {
        std::fprintf(stderr, "unknown loader \"%s\"\n", name);
        return 2;
    }
    if (!loader->load) {
        std::fprintf(stderr, "%s: not built: %s\n", name, loader->missing);
        return 2;
    }
    for (const char* file : files)
        std::printf("%s %s: %llu %s\n", name, file, (unsigned long long)loader->load(file),
                    loader->unit);
    return 0;
}

struct ProcessRun {
    double seconds;   // wall time from start to exit
    double peakMiB;   // peak resident memory
    uint64_t result;  // the count the loader printed
};

// Runs "bench_read --only LOADER FILE" and waits for it. Ends the benchmark when the
// child fails: a figure for a load that did not finish would mislead.
ProcessRun runProcess(const char* self, const char* loader, const char* path) {
    int out[2];
    if (pipe(out) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    char* argv[] = {const_cast<char*>(self), const_cast<char*>("--only"), const_cast<char*>(loader),
                    const_cast<char*>(path), nullptr};
    const Clock::time_point start = Clock::now();
    pid_t pid;
    int spawned = posix_spawn(&pid, self, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", self, std::strerror(spawned));
        std::exit(1);
    }
    std::string printed;
    char chunk[256];
    ssize_t got;
    while ((got = read(out[0], chunk, sizeof chunk)) > 0) printed.append(chunk, size_t(got));
    close(out[0]);
    int status = 0;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid) {
        std::perror("wait4");
        std::exit(1);
    }
    ProcessRun run{elapsedMs(start) / 1000.0, double(usage.ru_maxrss) / 1024.0, 0};
    size_t colon = printed.rfind(": ");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || colon == std::string::npos) {
        std::fprintf(stderr, "%s failed on %s (status %d)\n", loader, path, status);
        std::exit(1);
    }
    run.result = std::strtoull(printed.c_str() + colon + 2, nullptr, 10);
    return run;
}

struct Row {
    const ReadLoader* loader;
    std::vector<double> seconds, peaks;
    uint64_t result;
};

struct FileFigures {
    const char* path;
    double megabytes;
    std::vector<std::pair<const ReadLoader*, double>> medianSeconds;
};

// The loaders for a file: those named, else every one built (the heavy ones only on
// files they can finish in reasonable time and memory).
std::vector<const ReadLoader*> loadersFor(const std::vector<const ReadLoader*>& named,
                                          uint64_t bytes) {
    if (!named.empty()) return named;
    std::vector<const ReadLoader*> chosen;
    for (int i = 0; i < kReadLoaderCount; ++i) {
        const ReadLoader& loader = kReadLoaders[i];
        if (loader.load && !(loader.heavy && bytes > kHeavyLimitBytes)) chosen.push_back(&loader);
    }
    return chosen;
}

const Row* rowOf(const std::vector<Row>& rows, const char* name) {
    for (const Row& row : rows)
        if (std::strcmp(row.loader->name, name) == 0) return &row;
    return nullptr;
}

FileFigures benchFile(const char* self, const char* path, int runs,
                      const std::vector<const ReadLoader*>& named) {
    struct stat info;
    if (stat(path, &info) != 0) {
        std::perror(path);
        std::exit(1);
    }
    FileFigures figures{path, double(info.st_size) / 1e6, {}};
    std::vector<Row> rows;
    for (const ReadLoader* loader : loadersFor(named, uint64_t(info.st_size)))
        rows.push_back(Row{loader, {}, {}, 0});
    for (int run = 0; run < runs; ++run) {
        for (Row& row : rows) {
            ProcessRun process = runProcess(self, row.loader->name, path);
            row.seconds.push_back(process.seconds);
            row.peaks.push_back(process.peakMiB);
            row.result = process.result;
        }
    }
    std::printf("%s: %.1f MB, %d runs (whole processes, interleaved)\n", path, figures.megabytes,
                runs);
    std::printf("  %-14s %9s %9s %9s %8s %7s %9s %7s %12s\n", "loader", "median s", "min s",
                "max s", "MB/s", "x glm", "peak MiB", "x glm", "result");
    Timing reference = summarize(rows[0].seconds);
    Timing referencePeak = summarize(rows[0].peaks);
    for (const Row& row : rows) {
        Timing time = summarize(row.seconds), peak = summarize(row.peaks);
        std::printf("  %-14s %9.3f %9.3f %9.3f %8.0f %7.2f %9.1f %7.2f %12llu %s\n",
                    row.loader->name, time.median, time.min, time.max,
                    figures.megabytes / time.median, time.median / reference.median, peak.median,
                    peak.median / referencePeak.median, (unsigned long long)row.result,
                    row.loader->unit);
        figures.medianSeconds.emplace_back(row.loader, time.median);
    }
    // The ratios that matter: each of our readers over its closest peer.
    const char* pairs[][2] = {{"glmReadOBJ", "fast_obj"},
                              {"glmLoadOBJ", "rapidobj"},
                              {"glmLoadDefault", "rapidobj"},
                              {"glmExported1", "fast_obj"},
                              {"glmLoadOBJ", "glmReadOBJ"}};
    for (const auto& pair : pairs) {
        const Row* ours = rowOf(rows, pair[0]);
        const Row* peer = rowOf(rows, pair[1]);
        if (!ours || !peer) continue;
        std::printf("  %s / %s: time %.2f, peak memory %.2f\n", pair[0], pair[1],
                    summarize(ours->seconds).median / summarize(peer->seconds).median,
                    summarize(ours->peaks).median / summarize(peer->peaks).median);
    }
    std::fflush(stdout);
    return figures;
}

// Milliseconds per MB of each loader on each file, smallest file first.
void printCostPerMegabyte(std::vector<FileFigures> files) {
    std::sort(files.begin(), files.end(),
              [](const FileFigures& a, const FileFigures& b) { return a.megabytes < b.megabytes; });
    std::vector<const ReadLoader*> columns;
    for (const FileFigures& file : files)
        for (const auto& entry : file.medianSeconds)
            if (std::find(columns.begin(), columns.end(), entry.first) == columns.end())
                columns.push_back(entry.first);
    std::printf("cost per MB (median ms per MB)\n  %10s", "MB");
    for (const ReadLoader* loader : columns) std::printf(" %14s", loader->name);
    std::printf("  file\n");
    for (const FileFigures& file : files) {
        std::printf("  %10.1f", file.megabytes);
        for (const ReadLoader* loader : columns) {
            auto found =
                std::find_if(file.medianSeconds.begin(), file.medianSeconds.end(),
                             [loader](const auto& entry) { return entry.first == loader; });
            if (found == file.medianSeconds.end())
                std::printf(" %14s", "-");
            else
                std::printf(" %14.3f", 1000.0 * found->second / file.megabytes);
        }
        std::printf("  %s\n", file.path);
    }
}

// The loaders a --loaders list names, glmReadOBJ always first.
std::vector<const ReadLoader*> parseLoaders(const std::string& list) {
    std::vector<const ReadLoader*> named{findLoader("glmReadOBJ")};
    size_t begin = 0;
    while (begin <= list.size()) {
        size_t comma = std::min(list.find(',', begin), list.size());
        std::string name = list.substr(begin, comma - begin);
        begin = comma + 1;
        const ReadLoader* loader = findLoader(name);
        if (!loader || !loader->load) {
            std::fprintf(stderr, "loader \"%s\" %s\n", name.c_str(),
                         loader ? loader->missing : "is unknown");
            std::exit(2);
        }
        if (std::find(named.begin(), named.end(), loader) == named.end()) named.push_back(loader);
    }
    return named;
}

}  // namespace
}  // namespace varnel_bench

int main(int argc, char** argv) {
    using namespace varnel_bench;
    int runs = 5;
    const char* only = nullptr;
    std::vector<const ReadLoader*> named;
    std::vector<const char*> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
            only = argv[++i];
        else if (std::strcmp(argv[i], "--loaders") == 0 && i + 1 < argc)
            named = parseLoaders(argv[++i]);
        else
            files.push_back(argv[i]);
    }
    if (files.empty()) {
        std::fprintf(stderr,
                     "usage: %s [--runs N] [--loaders NAME,...] FILE...\n"
                     "       %s --only LOADER FILE...\n",
                     argv[0], argv[0]);
        return 2;
    }
    if (only) return loadOnly(only, files);
    for (int i = 0; i < kReadLoaderCount; ++i)
        if (!kReadLoaders[i].load)
            std::printf("%s: rows skipped, %s\n", kReadLoaders[i].name, kReadLoaders[i].missing);
    // The children are this program, found through /proc so that any way of starting it works.
    char self[4096];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        std::perror("/proc/self/exe");
        return 1;
    }
    self[length] = '\0';
    std::vector<FileFigures> figures;
    for (const char* file : files) figures.push_back(benchFile(self, file, runs, named));
    if (figures.size() > 1) printCostPerMegabyte(figures);
    return 0;
}
