// read_input.cpp: a file's text for the reader, as complete lines in a buffer.
//
// A regular file is read in blocks with pread, so nothing of it stays resident and a
// file that shrinks meanwhile only ends the text early (a mapping would raise SIGBUS on
// the lost pages). Both passes read the bytes the file held when it was opened; ending
// before them marks the text changed. A pipe or FIFO can be read only once, so its text is kept
// in the buffer as it arrives, up to a limit, and the second pass replays it. Devices
// and sockets never end (or never begin), so they are refused before they are opened.

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdlib>
#include <cstring>

#include "glm/internal.h"
#include "glm/read.h"

namespace glm_detail {

void (*_glmTextBeforeRewind)(const GlmText* text) = nullptr;

// Grows the buffer to hold `bytes` and the slack. A regular file's buffer grows only for
// a line longer than a block, a stream's with its text; both by half again, so that a
// long text is copied a bounded number of times.
static void ensureCapacity(GlmText* text, size_t bytes) {
    if (bytes <= text->capacity) return;
    // A stream's buffer never grows past what its limit lets it hold.
    uint64_t ceiling = text->stream ? text->streamLimit + 2 : UINT64_MAX;
    size_t larger = text->capacity + text->capacity / 2;
    if (larger > ceiling) larger = size_t(ceiling);
    size_t capacity = std::max(bytes, larger);
    char* grown = static_cast<char*>(_glmTryRealloc(text->buffer, capacity + kGlmTextSlack));
    if (!grown)
        _glmOutOfMemory("glmReadOBJ() failed: out of memory (a text of %zu bytes)\n", bytes);
    text->buffer = grown;
    text->capacity = capacity;
}

// Scans may load up to kGlmTextSlack bytes past the last line feed: past the bytes read
// they find zeros, never memory that was not written.
static void clearSlack(GlmText* text, size_t filled) {
    std::memset(text->buffer + filled, 0, kGlmTextSlack);
}

static void startText(GlmText* text, const char* path, const GlmTextSizes& sizes) {
    *text = GlmText{};
    text->path = path;
    text->block = std::max<size_t>(sizes.block, 1);
    text->streamLimit = sizes.streamLimit;
    text->limit = UINT64_MAX;
    text->line = text->firstLine = 1;
    text->spare = sizes.spare;
}

// How long a FIFO that no writer has opened yet is waited for. A writer started just
// after the reader (a script's next command) is served; a FIFO nobody writes to gives an
// empty text after this wait instead of hanging.
constexpr int kGlmFifoWriterWaitMs = 2000;

// Opens a regular file or a FIFO without waiting for a writer; sets the kind, or the
// problem when the file is of another kind. The type is checked before the file is
// opened, so that a device is never opened at all, and again after.
static bool openFile(GlmText* text) {
    struct stat info;
    if (stat(text->path, &info) != 0) return false;
    auto acceptable = [](mode_t mode) { return S_ISREG(mode) || S_ISFIFO(mode); };
    if (S_ISDIR(info.st_mode)) return false;
    if (!acceptable(info.st_mode)) {
        text->problem = GLM_TEXT_NOT_FILE_OR_PIPE;
        return false;
    }
    int fd = open(text->path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    if (fstat(fd, &info) != 0 || !acceptable(info.st_mode)) {
        if (!S_ISDIR(info.st_mode)) text->problem = GLM_TEXT_NOT_FILE_OR_PIPE;
        close(fd);
        return false;
    }
    // Until a writer has opened a FIFO a read finds its end at once; poll waits for a
    // writer's first bytes (or its close) for a bounded time. A writer connected by then is
    // waited for by each read, as a pipe's reader does.
    if (S_ISFIFO(info.st_mode)) {
        pollfd watch{fd, POLLIN, 0};
        while (poll(&watch, 1, kGlmFifoWriterWaitMs) < 0 && errno == EINTR) {
        }
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return false;
    }
    text->fd = fd;
    text->stream = S_ISFIFO(info.st_mode);
    // The text is the file as long as it was when opened: a file cut shorter while it is
    // read ends early as a change, one written longer is read as it was. Files that
    // report no size (some of /proc) are read to their end.
    if (S_ISREG(info.st_mode) && info.st_size > 0) {
        text->limit = uint64_t(info.st_size);
        text->bounded = true;
    }
    return true;
}

// An allocation that fails closes the file again before it is reported.
static void allocateBuffer(GlmText* text) {
    text->capacity = 2 * text->block + 1;
    GlmTextSpare* spare = text->spare;
    if (spare && spare->buffer && spare->capacity == text->capacity) {
        text->buffer = spare->buffer;
        text->capacity = spare->capacity;
        *spare = GlmTextSpare{};
    } else {
        try {
            text->buffer =
                static_cast<char*>(_glmMalloc(text->capacity + kGlmTextSlack, "glmReadOBJ()"));
        } catch (...) {
            _glmTextClose(text);
            throw;
        }
    }
    clearSlack(text, 0);
    text->p = text->end = text->buffer;
}

bool _glmTextOpen(GlmText* text, const char* path, const GlmTextSizes& sizes) {
    startText(text, path, sizes);
    if (!openFile(text)) return false;
    allocateBuffer(text);
    if (!text->stream) posix_fadvise(text->fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return true;
}

bool _glmTextOpenRange(GlmText* text, const char* path, uint64_t begin, uint64_t end, uint64_t line,
                       const GlmTextSizes& sizes) {
    startText(text, path, sizes);
    if (!openFile(text)) return false;
    if (text->stream) {
        _glmTextClose(text);
        return false;
    }
    allocateBuffer(text);
    text->begin = text->offset = begin;
    text->limit = std::max(begin, end);
    text->bounded = true;
    text->line = text->firstLine = line;
    return true;
}

void _glmTextOpenMemory(GlmText* text, const char* name, const char* bytes, size_t size,
                        const GlmTextSizes& sizes) {
    startText(text, name, sizes);
    text->memory = bytes;
    text->memorySize = size;
    text->limit = size;
    text->bounded = true;
    // No buffer until the text's end is copied; the pointers need one to point at.
    text->buffer = static_cast<char*>(_glmMalloc(kGlmTextSlack, "glmReadOBJ()"));
    clearSlack(text, 0);
    text->p = text->end = text->buffer;
}

bool _glmTextOpen(GlmText* text, const GlmTextSource& source, const GlmTextSizes& sizes) {
    if (!source.bytes) return _glmTextOpen(text, source.path, sizes);
    _glmTextOpenMemory(text, source.path, source.bytes, source.size, sizes);
    return true;
}

bool _glmTextOpenRange(GlmText* text, const GlmTextSource& source, uint64_t begin, uint64_t end,
                       uint64_t line, const GlmTextSizes& sizes) {
    if (!source.bytes) return _glmTextOpenRange(text, source.path, begin, end, line, sizes);
    _glmTextOpenMemory(text, source.path, source.bytes, source.size, sizes);
    text->begin = text->offset = std::min<uint64_t>(begin, source.size);
    text->limit = std::clamp<uint64_t>(end, text->begin, source.size);
    text->line = text->firstLine = line;
    return true;
}

void _glmTextFreeSpare(GlmTextSpare* spare) {
    std::free(spare->buffer);
    *spare = GlmTextSpare{};
}

void _glmTextClose(GlmText* text) {
    if (text->fd >= 0) close(text->fd);
    // A buffer grown for a long line is not kept: the next part may not need it.
    if (text->spare && text->buffer && text->capacity == 2 * text->block + 1) {
        _glmTextFreeSpare(text->spare);
        *text->spare = GlmTextSpare{text->buffer, text->capacity};
    } else {
        std::free(text->buffer);
    }
    *text = GlmText{};
}

static bool fail(GlmText* text, GlmTextProblem problem) {
    text->readFailed = true;
    text->problem = problem;
    text->p = text->end = text->buffer;
    text->tailBegin = text->tailEnd = 0;
    return false;
}

// A stream not yet at its end is read to it first, so that the next pass replays all of
// its text.
static bool finishStream(GlmText* text) {
    while (!text->eof) {
        text->p = text->end = text->buffer + text->tailEnd;
        if (!_glmTextRefill(text) && !text->eof) return false;
    }
    return !text->readFailed;
}

bool _glmTextRewind(GlmText* text) {
    if (_glmTextBeforeRewind) _glmTextBeforeRewind(text);
    if (text->readFailed) return false;
    text->line = text->firstLine;
    if (text->stream) {
        if (!finishStream(text)) return false;
        // The length of a pipe is known once it has been read.
        if (text->progress && text->progress->total == 0)
            text->progress->total = text->offset - text->begin;
        text->replay = true;
        text->p = text->end = text->buffer;
        return true;
    }
    // The file's end as the pass found it is where the next pass ends too.
    if (text->eof && !text->bounded) {
        text->limit = text->offset;
        text->bounded = true;
        if (text->progress && text->progress->total == 0)
            text->progress->total = text->offset - text->begin;
    }
    text->offset = text->begin;
    text->p = text->end = text->buffer;
    text->tailBegin = text->tailEnd = 0;
    text->eof = false;
    return true;
}

// Up to `count` bytes at `into` from the file: positioned for a regular file, in order
// for a stream. 0 at the end; -1 on a read error.
static ssize_t readSome(GlmText* text, char* into, size_t count) {
    for (;;) {
        ssize_t got = text->stream ? read(text->fd, into, count)
                                   : pread(text->fd, into, count, off_t(text->offset));
        if (got >= 0 || errno != EINTR) return got;
    }
}

// The kept text of a rewound stream, all at once.
static bool replayStream(GlmText* text) {
    text->replay = false;
    text->eof = true;
    text->p = text->buffer;
    text->end = text->buffer + text->kept;
    return text->kept > 0;
}

// The next block's complete lines of a text in memory, in place. Lines in place must leave
// kGlmTextSlack of the caller's bytes after them; the lines that end closer to the end of
// the bytes (with the line in part before them) are copied, a line feed added where the
// last has none, and zeros after.
static bool refillFromMemory(GlmText* text) {
    if (text->offset >= text->limit) {
        text->eof = true;
        text->p = text->end = text->buffer;
        return false;
    }
    const char* first = text->memory + text->offset;
    const uint64_t inPlaceEnd = std::min<uint64_t>(
        text->limit, text->memorySize > kGlmTextSlack ? text->memorySize - kGlmTextSlack : 0);
    if (text->offset < inPlaceEnd) {
        const uint64_t blockEnd = std::min<uint64_t>(text->offset + text->block, inPlaceEnd);
        const void* feed = memrchr(first, '\n', size_t(blockEnd - text->offset));
        // A line longer than a block is handed out whole.
        if (!feed && blockEnd < inPlaceEnd)
            feed = std::memchr(text->memory + blockEnd, '\n', size_t(inPlaceEnd - blockEnd));
        if (feed) {
            text->p = first;
            text->end = static_cast<const char*>(feed) + 1;
            text->offset = uint64_t(text->end - text->memory);
            return true;
        }
    }
    size_t rest = size_t(text->limit - text->offset);
    ensureCapacity(text, rest + 1);
    std::memcpy(text->buffer, first, rest);
    if (text->buffer[rest - 1] != '\n') text->buffer[rest++] = '\n';
    clearSlack(text, rest);
    text->offset = text->limit;
    text->eof = true;
    text->p = text->buffer;
    text->end = text->buffer + rest;
    return true;
}

// Reads until another line is complete, or the text ends (which completes its last line
// with a line feed). A regular file's partial line moves to the front of the buffer
// before each block; a stream's text stays where it is, kept for the next pass.
static bool refill(GlmText* text) {
    if (text->readFailed) return false;
    if (text->memory) return refillFromMemory(text);
    if (text->replay) return replayStream(text);
    if (text->eof && text->stream) {
        text->p = text->end = text->buffer + text->kept;
        return false;
    }
    size_t start = 0;  // where the lines handed out next begin in the buffer
    if (text->stream) {
        start = text->tailBegin;
    } else {
        std::memmove(text->buffer, text->buffer + text->tailBegin, text->tailEnd - text->tailBegin);
        text->tailEnd -= text->tailBegin;
        text->tailBegin = 0;
    }
    size_t filled = text->tailEnd;
    for (;;) {
        if (text->eof || (!text->stream && text->offset >= text->limit)) {
            text->eof = true;
            if (text->bounded && text->offset < text->limit) {
                // The file is shorter than before: its last line read in part is dropped.
                text->changed = true;
                filled = start;
            }
            if (filled > start && text->buffer[filled - 1] != '\n') {
                ensureCapacity(text, filled + 1);
                text->buffer[filled++] = '\n';
                clearSlack(text, filled);
            }
            text->kept = filled;
            text->tailBegin = text->tailEnd = filled;
            text->p = text->buffer + start;
            text->end = text->buffer + filled;
            return filled > start;
        }
        // A stream is asked for one byte past its limit at most: enough to know it passed it.
        size_t want = text->block;
        if (text->stream) {
            want = size_t(std::min<uint64_t>(want, text->streamLimit + 1 - filled));
        } else {
            want = size_t(std::min<uint64_t>(want, text->limit - text->offset));
        }
        ensureCapacity(text, filled + want + 1);
        ssize_t got = readSome(text, text->buffer + filled, want);
        if (got < 0) return fail(text, GLM_TEXT_READ_ERROR);
        if (got == 0) {
            text->eof = true;
            continue;
        }
        text->offset += uint64_t(got);
        const char* fresh = text->buffer + filled;
        const void* lastFeed = memrchr(fresh, '\n', size_t(got));
        filled += size_t(got);
        clearSlack(text, filled);
        if (text->stream && filled > text->streamLimit) return fail(text, GLM_TEXT_TOO_LONG);
        if (lastFeed) {
            text->p = text->buffer + start;
            text->end = static_cast<const char*>(lastFeed) + 1;
            text->tailBegin = static_cast<size_t>(text->end - text->buffer);
            text->tailEnd = filled;
            return true;
        }
    }
}

// The bytes of the file each refill reads go to the load's progress, which may stop it.
bool _glmTextRefill(GlmText* text) {
    if (!text->progress) return refill(text);
    // A rewound stream's replay reads nothing from the file but gives all of its text.
    const uint64_t before = text->replay ? text->begin : text->offset;
    const bool more = refill(text);
    if (!_glmProgressRead(text->progress, text->offset - before, text->tellsProgress) &&
        !text->readFailed)
        return fail(text, GLM_TEXT_STOPPED);
    return more;
}

// The callback is told only from the caller's thread; parts on other threads only add.
bool _glmProgressRead(GlmLoadProgress* progress, uint64_t bytes, bool tell) {
    const uint64_t read = progress->read.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    if (!tell || !progress->callback || progress->stopped.load(std::memory_order_relaxed))
        return !progress->stopped.load(std::memory_order_relaxed);
    const uint64_t done = read / 2;
    const uint64_t total = progress->total;
    if (done < progress->due || (total != 0 && done >= total)) return true;
    if (progress->callback(progress->context, done, total) != 0) {
        progress->stopped.store(true, std::memory_order_relaxed);
        return false;
    }
    constexpr uint64_t kUnknownFirstStep = uint64_t(1) << 20;
    const uint64_t step = std::max<uint64_t>(total / 100, 1);
    progress->due =
        total != 0 ? (done / step + 1) * step : std::max(progress->due * 2, kUnknownFirstStep);
    return true;
}

bool _glmProgressFinish(GlmLoadProgress* progress) {
    if (progress->stopped.load(std::memory_order_relaxed)) return false;
    if (progress->callback &&
        progress->callback(progress->context, progress->total, progress->total) != 0)
        progress->stopped.store(true, std::memory_order_relaxed);
    return !progress->stopped.load(std::memory_order_relaxed);
}

bool _glmSetTextProblem(GlmReadFailure* failure, const GlmText& text, const char* reader) {
    switch (text.problem) {
        case GLM_TEXT_NOT_FILE_OR_PIPE:
            _glmSetFailure(failure, reader, "\"%s\" is not a regular file or pipe.", text.path);
            return true;
        case GLM_TEXT_TOO_LONG:
            _glmSetFailure(failure, reader,
                           "\"%s\" is not a regular file and gives more than %" PRIu64 " bytes.",
                           text.path, text.streamLimit);
            return true;
        default:
            return false;
    }
}

}  // namespace glm_detail
