// read_parallel.cpp: an OBJ file read in parts, each part's two passes on a thread of its own.
//
// The file is cut at line starts that no statement before them can run on into; every
// part is counted on its own thread; the counts become each part's offsets (prefix sums of
// vertices, normals, texture coordinates, triangles, every group's triangles and the line
// numbers), the groups are made and the material libraries read in file order; then every
// part is filled on its own thread. Warnings, group lines and material use lines are kept
// per part and replayed in file order, so the model, its groups and the messages are those
// of the one-thread reading.
//
// By the exported rules the group, object, material use and library lines of a part are
// kept while it is counted, each group, object or material line starting a stretch of the
// part's triangles; the join applies them in file order as the one-thread counting pass
// would (reading each library as its line comes, choosing each stretch's record by group
// and material), keeping its warnings until the reading stands. The polygons are cut on
// the threads once every part is filled. Any failure, and anything the parts cannot serve, leaves
// the file to the one-thread reading, which then reports exactly what it always reports.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "glm/internal.h"
#include "glm/read.h"

namespace glm_detail {

uint64_t _glmPartMinimumBytes = uint64_t(1) << 20;

void _glmReplayPartEvents(GlmObjParse* parse, const GlmObjPart& part) {
    for (const GlmPartEvent& event : part.events) {
        switch (event.kind) {
            case GLM_EVENT_WARNING:
                _glmWarnTexts(parse->options, event.text, event.reported);
                break;
            case GLM_EVENT_GROUP:
                parse->groups.replayed = event.group;
                event.group->material = parse->libraries.material;
                break;
            case GLM_EVENT_MATERIAL:
                _glmApplyMaterial(parse, event.text, event.line, parse->groups.replayed);
                break;
            default:  // the counting pass's lines, which the join of the counts applied
                break;
        }
    }
}

// Bytes each part reads at a time: small enough that a thread's buffer stays in its
// core's own cache between the copy from the file and the reading of its lines.
constexpr size_t kPartBlockBytes = size_t(64) << 10;
// Parts per thread: v lines and face lines cost unlike amounts per byte in either pass,
// and the smaller the parts the sooner the last one taken ends after the others.
constexpr uint64_t kPartsPerThread = 8;
// The most threads a load starts, whatever it is asked for.
constexpr uint64_t kMostThreads = 256;

// A line may start a part when it begins with a statement the exact rules read, or a
// comment: never white space, nor a word that could go on with the statement before it
// (a number's digit, sign or point, the "inf" and "nan" of a number), which the rules read
// as no statement. The exact rules know a statement by its first bytes, so the word may
// be cut short at the window's end. The exporters' rules run on past a line end only where
// the exact ones do (a continuation, a face's next corner, a coordinate's next number), so
// the same cuts serve them.
static bool startsPart(const char* word, const char* end) {
    const char* last = word;
    while (last != end && _glmByteClass(last) == GLM_BYTE_WORD) ++last;
    if (last == word) return false;
    return _glmStatementOf<false>(std::string_view(word, size_t(last - word))) !=
           GLM_STATEMENT_OTHER;
}

// The bytes of a file or of text in memory, a window at a time, for finding the cuts.
struct CutSource {
    static constexpr size_t kWindow = size_t(64) << 10;
    const GlmTextSource& source;
    int fd;
    std::vector<char> window;
    // Up to kWindow bytes from `offset` (*got of them: 0 at the end, -1 on a failure).
    const char* at(uint64_t offset, ssize_t* got) {
        if (source.bytes) {
            offset = std::min<uint64_t>(offset, source.size);
            *got = ssize_t(std::min<uint64_t>(kWindow, source.size - offset));
            return source.bytes + offset;
        }
        window.resize(kWindow);
        *got = pread(fd, window.data(), kWindow, off_t(offset));
        return window.data();
    }
};

// The first offset at or after `from` and before `limit` where a part may start: after a
// line feed that no backslash continues. 0 when there is none.
static uint64_t findCut(CutSource* bytes, uint64_t from, uint64_t limit) {
    // Two bytes before each line feed tell whether a backslash continues it.
    uint64_t start = from < 3 ? 0 : from - 3;
    while (start < limit) {
        ssize_t got = 0;
        const char* window = bytes->at(start, &got);
        if (got <= 3) return 0;
        for (ssize_t i = 2; i + 1 < got; ++i) {
            if (window[i] != '\n' || start + uint64_t(i) + 1 < from) continue;
            if (!_glmContinuedAt(window, &window[i]) && startsPart(&window[i + 1], window + got)) {
                uint64_t cut = start + uint64_t(i) + 1;
                return cut < limit ? cut : 0;
            }
        }
        start += uint64_t(got) - 3;
    }
    return 0;
}

// Exported rules: the part's lines kept while it was counted applied to the whole parse in
// file order, from what is current where the part starts; each stretch of the part's
// triangles becomes the next stretch of its record's list, with the material current at
// its start. The part's first line is numbered `firstLine`. False on a failure, or when a
// list would pass its limit.
static bool joinStretches(GlmObjParse* whole, GlmObjParse* parse, uint64_t firstLine) {
    GlmObjPart* part = parse->part;
    const std::vector<GlmGroupSlot>& counted = parse->groups.records;
    std::vector<GlmGroupSlot> stretches;
    std::vector<uint32_t> materials{whole->libraries.material};
    stretches.reserve(counted.size());
    auto closeStretch = [&] {
        GlmGroupSlot& total = whole->groups.records[whole->groups.currentIndex];
        const uint32_t begin = total.capacity;
        const uint64_t end = uint64_t(begin) + counted[stretches.size()].capacity;
        if (end > kGlmMaxCount) return false;
        total.capacity = uint32_t(end);
        stretches.push_back(GlmGroupSlot{total.group, total.capacity, begin});
        return true;
    };
    for (const GlmPartEvent& event : part->events) {
        const uint64_t line = firstLine + event.line - 1;
        bool ok = true;
        switch (event.kind) {
            case GLM_EVENT_LIBRARY:
                ok = _glmUseLibraryLine(whole, event.text, line);
                break;
            case GLM_EVENT_SELECT_GROUP:
                ok = closeStretch() && _glmSelectGroupNamed(whole, event.text);
                materials.push_back(whole->libraries.material);
                break;
            case GLM_EVENT_SELECT_MATERIAL:
                ok = closeStretch() && _glmUseMaterialNamed(whole, event.text, line);
                materials.push_back(whole->libraries.material);
                break;
            default:
                _glmWarnTexts(whole->options, event.text, event.reported);
                break;
        }
        if (!ok) return false;
    }
    if (!closeStretch()) return false;
    part->events.clear();
    parse->groups.records = std::move(stretches);
    parse->groups.materials = std::move(materials);
    return true;
}

// Offsets of the parts' first bytes and, last, the file's size.
static std::vector<uint64_t> cutFile(CutSource* bytes, uint64_t size, uint64_t parts) {
    std::vector<uint64_t> cuts{0};
    for (uint64_t k = 1; k < parts; ++k) {
        uint64_t target = size / parts * k, next = size / parts * (k + 1);
        if (target <= cuts.back()) target = cuts.back() + 1;
        uint64_t cut = findCut(bytes, target, std::min(next, size));
        if (cut > cuts.back()) cuts.push_back(cut);
    }
    cuts.push_back(size);
    return cuts;
}

// Runs work(w, i) for every part i on `workers` threads w, the calling one (0) among them,
// each taking the next part not yet taken: parts of unlike cost even out. A thread that
// cannot be started leaves its share to the others. Running out of memory is what it is
// on the calling thread: on every thread, an error (the first ends every thread's work
// and is thrown again on the calling thread once all have ended) or the end of the process.
template <typename Work>
static void runParts(size_t count, size_t workers, Work work) {
    std::atomic<size_t> next{0};
    std::atomic<bool> outOfMemory{false};
    const bool recoverable = _glmAllocationRecoverable();
    auto worker = [&next, &outOfMemory, recoverable, count, &work](size_t w) {
        GlmRecoverableScope scope(recoverable);
        try {
            for (size_t i; !outOfMemory && (i = next.fetch_add(1)) < count;) work(w, i);
        } catch (const std::bad_alloc&) {
            outOfMemory = true;
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(workers);
    for (size_t t = 1; t < workers; ++t) {
        try {
            threads.emplace_back(worker, t);
        } catch (const std::system_error&) {
            break;
        } catch (const std::bad_alloc&) {
            break;
        }
    }
    worker(0);
    for (std::thread& thread : threads) thread.join();
    if (outOfMemory) throw std::bad_alloc();
}

static bool textSound(const GlmText& text) {
    return !text.readFailed && !text.changed;
}

// A counted part's records joined to the whole file's: one record per group its lines
// give triangles to, whatever records of the part stand for it (the first, for the group
// current where the part starts, and a group line naming that group are one), with the
// part's stretch of that group's list; the part's selections follow. `current` is the
// whole file's record current where the part starts; it becomes the one where it ends.
static bool joinRecords(GlmObjParse* whole, GlmObjParse* parse, uint32_t* current) {
    const GlmObjPart* part = parse->part;
    std::vector<GlmGroupSlot>& records = parse->groups.records;
    std::vector<uint32_t> wholeOf(records.size());
    wholeOf[0] = *current;
    for (size_t k = 1; k < records.size(); ++k)
        if (!_glmGroupRecord(whole, part->names[k], &wholeOf[k])) return false;
    std::unordered_map<uint32_t, uint32_t> stretchOf;  // by whole record
    std::vector<uint32_t> stretchOfRecord(records.size());
    std::vector<uint64_t> counts;
    for (size_t k = 0; k < records.size(); ++k) {
        auto entry = stretchOf.emplace(wholeOf[k], uint32_t(counts.size()));
        if (entry.second) counts.push_back(0);
        stretchOfRecord[k] = entry.first->second;
        counts[entry.first->second] += records[k].capacity;
    }
    std::vector<GlmGroupSlot> stretches(counts.size());
    for (const auto& entry : stretchOf) {
        GlmGroupSlot& total = whole->groups.records[entry.first];
        const uint32_t begin = total.capacity;
        total.capacity += uint32_t(counts[entry.second]);
        stretches[entry.second] = GlmGroupSlot{total.group, total.capacity, begin};
    }
    for (uint32_t& selection : parse->groups.selections) selection = stretchOfRecord[selection];
    records = std::move(stretches);
    *current = wholeOf[parse->groups.currentIndex];
    return true;
}

// The counted parts joined in file order: offsets, line numbers, groups and each part's
// stretch of every group's list. False when a total would pass its limit.
static bool joinCounts(GlmObjParse* whole, std::vector<GlmObjParse>& parses,
                       std::vector<uint64_t>& firstLines) {
    const bool exported = _glmExported(whole);
    uint32_t current = 0;
    if (exported ? !_glmSelectFirstRecord(whole) : !_glmGroupRecord(whole, "default", &current))
        return false;
    uint64_t line = 1;
    for (GlmObjParse& parse : parses) {
        GlmObjPart* part = parse.part;
        firstLines.push_back(line);
        line += part->feeds;
        // The counts become the part's first and last positions.
        GlmObjCounts& sums = whole->counts;
        GlmObjCounts& counts = parse.counts;
        uint64_t* totals[] = {&sums.vertices,  &sums.normals, &sums.texcoords,
                              &sums.triangles, &sums.lines,   &sums.points};
        uint64_t* starts[] = {&counts.vertices,  &counts.normals, &counts.texcoords,
                              &counts.triangles, &counts.lines,   &counts.points};
        uint64_t* ends[] = {&counts.verticesEnd,  &counts.normalsEnd, &counts.texcoordsEnd,
                            &counts.trianglesEnd, &counts.linesEnd,   &counts.pointsEnd};
        for (int k = 0; k < 6; ++k) {
            uint64_t counted = *starts[k];
            *starts[k] = *totals[k];
            *totals[k] += counted;
            *ends[k] = *totals[k];
            if (*totals[k] > kGlmMaxCount) return false;
        }
        whole->extras.smoothingNamed |= parse.extras.smoothingNamed;
        if (exported ? !joinStretches(whole, &parse, firstLines.back())
                     : !joinRecords(whole, &parse, &current))
            return false;
    }
    return true;
}

// Exported rules: each part starts in the smoothing group the s lines before it leave
// current.
static void startSmoothing(std::vector<GlmObjParse>& parses) {
    uint32_t group = 0;
    for (GlmObjParse& parse : parses) {
        parse.extras.smoothingGroup = group;
        if (parse.part->smoothingSet) group = parse.part->smoothingLast;
    }
}

// Exported rules: the parts' counts of numbers spelled as NaN or infinity as the whole
// file's, for its one warning.
static void joinSpelledNumbers(GlmObjParse* whole, const std::vector<GlmObjParse>& parses) {
    GlmObjExported& sum = whole->extras;
    for (const GlmObjParse& parse : parses) {
        if (parse.extras.spelledNumbers == 0) continue;
        if (sum.spelledNumbers == 0) sum.firstSpelledLine = parse.extras.firstSpelledLine;
        sum.spelledNumbers += parse.extras.spelledNumbers;
    }
}

// The material libraries the parts name, read in file order, each once; the model keeps
// the last. False on a failure.
static bool readLibraries(GlmObjParse* whole, const std::vector<GlmObjPart>& parts) {
    GlmReadFailure failure{};
    GlmReadFailure* reported = whole->failure;
    whole->failure = &failure;  // the one-thread reading reports it
    bool ok = true;
    for (const GlmObjPart& part : parts)
        for (const std::string& name : part.libraries) ok = ok && _glmUseLibrary(whole, name);
    _glmSettleLibraries(whole, ok);
    whole->failure = reported;
    return ok;
}

// The threads allowed: one per core, or as many as asked for up to kMostThreads.
static uint64_t threadsFor(const GlmLoadOptions* options) {
    if (options->threads == 0) return std::max(1u, std::thread::hardware_concurrency());
    return std::min<uint64_t>(options->threads, kMostThreads);
}

// How many parts a file of `size` bytes is read in: a few per thread, so that the threads
// finish together, each of at least _glmPartMinimumBytes, so a small file stays on one
// thread.
static uint64_t partsFor(uint64_t size, uint64_t threads) {
    uint64_t minimum = std::max<uint64_t>(_glmPartMinimumBytes, 1);
    return std::min(threads * kPartsPerThread, size / minimum);
}

// The size of the source's text, for a regular file or text in memory; false for any
// other file.
static bool sourceSize(const GlmTextSource& source, uint64_t* size) {
    if (source.bytes) {
        *size = source.size;
        return true;
    }
    struct stat info;
    if (stat(source.path, &info) != 0 || !S_ISREG(info.st_mode)) return false;
    *size = uint64_t(info.st_size);
    return true;
}

// The offsets of the parts' first bytes and, last, the text's end; none when the file
// cannot be opened.
static std::vector<uint64_t> cutSource(const GlmTextSource& source, uint64_t size, uint64_t parts) {
    CutSource bytes{source, -1, {}};
    if (!source.bytes && (bytes.fd = open(source.path, O_RDONLY | O_CLOEXEC)) < 0) return {};
    std::vector<uint64_t> cuts = cutFile(&bytes, size, parts);
    if (bytes.fd >= 0) close(bytes.fd);
    return cuts;
}

bool _glmParseOBJParallel(const GlmTextSource& source, GlmReadFailure* failure,
                          const GlmLoadOptions* options, GlmLoadProgress* progress,
                          GlmModel** result) {
    uint64_t size = 0;
    if (!sourceSize(source, &size)) return false;
    const uint64_t threads = threadsFor(options);
    if (threads < 2) return false;  // the caller's thread alone reads the file whole
    const uint64_t wanted = partsFor(size, threads);
    if (wanted < 2) return false;
    const std::vector<uint64_t> cuts = cutSource(source, size, wanted);
    if (cuts.size() < 3) return false;
    const size_t count = cuts.size() - 1;
    progress->total = size;
    const size_t workers = size_t(std::min<uint64_t>(threads, count));

    GlmModel* model = nullptr;
    std::vector<GlmTextSpare> spares;
    GlmObjParse whole{};
    // The spare buffers, the libraries read and the model are released on every way out
    // but a success, a failed allocation included.
    auto release = _glmOnExit([&] {
        for (GlmTextSpare& spare : spares) _glmTextFreeSpare(&spare);
        _glmSettleLibraries(&whole, false);
        if (model) glmFreeModel(model);
    });
    model = static_cast<GlmModel*>(_glmCalloc(1, sizeof(GlmModel), "glmReadOBJ()"));
    model->filepath = _glmStrdup(source.path, "glmReadOBJ()");
    std::vector<GlmObjPart> parts(count);
    std::vector<GlmReadFailure> failures(count);
    std::vector<GlmObjParse> parses(count);
    std::mutex colorsLock;
    for (size_t i = 0; i < count; ++i) {
        parts[i].colorsLock = &colorsLock;
        parses[i].model = model;
        parses[i].failure = &failures[i];
        parses[i].options = options;
        parses[i].part = &parts[i];
    }
    // A part's text is open only while a pass reads it, in smaller blocks than one reader's:
    // a block per thread at a time, and the file is read no slower. Each thread reads all
    // its parts, in both passes, in one buffer.
    spares.resize(workers);
    auto pass = [&](size_t w, size_t i, uint64_t firstLine, bool (*read)(GlmObjParse*)) {
        GlmObjParse& parse = parses[i];
        GlmTextSizes sizes;
        sizes.block = kPartBlockBytes;
        sizes.spare = &spares[w];
        if (!_glmTextOpenRange(&parse.text, source, cuts[i], cuts[i + 1], firstLine, sizes))
            return false;
        auto close = _glmOnExit([&parse] { _glmTextClose(&parse.text); });
        // The caller's thread is worker 0: it tells the progress of every part.
        parse.text.progress = progress;
        parse.text.tellsProgress = w == 0;
        bool sound = read(&parse) && textSound(parse.text);
        parts[i].feeds = parse.text.line - firstLine;
        return sound;
    };
    std::vector<char> passed(count, 0);
    runParts(count, workers, [&](size_t w, size_t i) { passed[i] = pass(w, i, 1, _glmCountOBJ); });
    bool ok = std::all_of(passed.begin(), passed.end(), [](char p) { return p != 0; });
    whole.model = model;
    whole.failure = failure;
    whole.options = options;
    whole.text.path = source.path;  // for the replayed messages
    whole.hugePages = true;
    const bool exported = _glmExported(&whole);
    std::vector<uint64_t> firstLines;
    // The join's warnings wait until the reading stands: a failure leaves the file to the
    // one-thread reading, which gives them out itself.
    std::vector<GlmKeptWarning> joinWarnings;
    {
        GlmWarningsKept kept(&joinWarnings);
        ok = ok && joinCounts(&whole, parses, firstLines) &&
             (exported || readLibraries(&whole, parts));
    }
    if (ok) {
        if (exported) startSmoothing(parses);
        _glmAllocateOBJ(&whole);
        runParts(count, workers,
                 [&](size_t w, size_t i) { passed[i] = pass(w, i, firstLines[i], _glmFillOBJ); });
        ok = std::all_of(passed.begin(), passed.end(), [](char p) { return p != 0; });
    }
    // The polygons' corners may name vertices of any part: they are cut once all are filled.
    if (ok && exported)
        runParts(count, workers, [&](size_t, size_t i) { _glmCutPolygons(&parses[i]); });
    if (!ok) {
        *failure = GlmReadFailure{};  // the one-thread reading reports what it finds
        *result = nullptr;
        if (progress->stopped.load()) return true;
        progress->read.store(0);  // that reading starts again from the first byte
        return false;
    }
    for (const GlmKeptWarning& warning : joinWarnings)
        _glmWarnTexts(options, warning.printed, warning.reported);
    whole.groups.replayed = whole.groups.records[0].group;  // "default"
    if (!exported) _glmMapMaterials(&whole);
    for (const GlmObjPart& part : parts) _glmReplayPartEvents(&whole, part);
    if (exported) {
        joinSpelledNumbers(&whole, parses);
        _glmWarnSpelledNumbers(&whole);
    }
    *result = model;
    model = nullptr;  // the caller's
    return true;
}

}  // namespace glm_detail
