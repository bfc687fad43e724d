// glmLoadOBJFromMemory gives the model, warnings and failure of glmLoadOBJ on a file of
// the same bytes, by both rules and on any number of threads; and the progress callback
// of either load: few calls, done never going back, the last at the total, and a non-zero
// return stopping the load.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "glm/glm.h"
#include "glm/read.h"
#include "tests/read/read_support.h"

namespace {

// Small parts, so that the models and fixtures here are read in parts on threads.
class Memory : public ReadFiles {
   protected:
    void SetUp() override {
        ReadFiles::SetUp();
        saved_ = glm_detail::_glmPartMinimumBytes;
        glm_detail::_glmPartMinimumBytes = 4096;
    }
    void TearDown() override {
        glm_detail::_glmPartMinimumBytes = saved_;
        ReadFiles::TearDown();
    }
    uint64_t saved_ = 0;
};

struct Loaded {
    GlmModel* model = nullptr;
    std::string error;
    std::vector<std::string> warnings;
};

// The bytes alone on the heap, so that a read past them is caught.
struct HeapBytes {
    explicit HeapBytes(const std::string& text) : bytes(new char[text.size()]), size(text.size()) {
        std::memcpy(bytes.get(), text.data(), size);
    }
    std::unique_ptr<char[]> bytes;
    size_t size;
};

// From the file at `path`, or, when `memory` is set, from those bytes standing for it.
Loaded load(const std::string& path, const HeapBytes* memory, uint32_t flags, uint32_t threads) {
    WarningLog log;
    GlmLoadOptions options = log.options(flags, threads);
    char* error = nullptr;
    Loaded loaded;
    loaded.model = memory ? glmLoadOBJFromMemory(memory->bytes.get(), memory->size, path.c_str(),
                                                 &options, &error)
                          : glmLoadOBJ(path.c_str(), &options, &error);
    loaded.error = error ? error : "";
    std::free(error);
    loaded.warnings = log.messages;
    return loaded;
}

void expectSameLoad(const Loaded& memory, const Loaded& file) {
    EXPECT_EQ(memory.error, file.error);
    EXPECT_EQ(memory.warnings, file.warnings);
    ASSERT_EQ(memory.model == nullptr, file.model == nullptr);
    if (memory.model) expectSameModel(memory.model, file.model);
}

const char* const kLibrary = "newmtl red\nKd 1 0 0\nnewmtl blue\nKd 0 0 1\n";

const struct Fixture {
    const char* name;
    const char* obj;
} kFixtures[] = {
    {"no_line_feed_at_the_end",
     "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\ng a\nusemtl blue\nf 1/1/1 2/1/1 "
     "3/1/1"},
    {"continued_lines_and_cr_lf",
     "mtllib m.mtl\r\nv 0 0 0\r\nv 1 0 \\\r\n0\r\nv 0 1 0\r\nusemtl red\r\nf 1 \\\n2 3\r\n"},
    {"warnings", "mtllib none.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl gone\nf 1/4 2/4 3/4\n"},
    {"failure", "v 0 0 0\nv 1 0 0\nf 1 2 x\n"},
    {"empty", ""},
};

// The fixtures, each loaded from memory after its file is gone: the text comes from the
// caller, the library from beside the name.
TEST_F(Memory, FixturesGiveTheLoadOfTheSameFile) {
    write("m.mtl", kLibrary);
    for (const Fixture& fixture : kFixtures) {
        for (uint32_t flags : {GLM_LOAD_EXACT, GLM_LOAD_EXPORTED}) {
            for (uint32_t threads : {1u, 4u}) {
                SCOPED_TRACE(std::string(fixture.name) + (flags ? " exact" : " exported") +
                             ", threads " + std::to_string(threads));
                // Long enough for parts, where the fixture reads at all.
                std::string obj = fixture.obj;
                std::string padding;
                while (padding.size() < 3 * 4096) padding += "# padding\n";
                if (!obj.empty()) obj = padding + obj;
                const std::string path = write("m.obj", obj);
                Loaded file = load(path, nullptr, flags, threads);
                ASSERT_EQ(unlink(path.c_str()), 0);
                HeapBytes bytes(obj);
                Loaded memory = load(path, &bytes, flags, threads);
                expectSameLoad(memory, file);
                if (file.model) glmFreeModel(file.model);
                if (memory.model) glmFreeModel(memory.model);
            }
        }
    }
}

TEST_F(Memory, ModelsGiveTheLoadOfTheirFiles) {
    for (const char* name :
         {"al", "apple", "cessna", "cow", "dolphins", "lamp", "table", "trumpet"}) {
        const std::string path = std::string(VARNEL_MODELS_DIR) + "/" + name + ".obj";
        HeapBytes bytes(read(path));
        ASSERT_GT(bytes.size, 0u) << path;
        for (uint32_t flags : {GLM_LOAD_EXACT, GLM_LOAD_EXPORTED}) {
            for (uint32_t threads : {1u, 4u}) {
                SCOPED_TRACE(path + (flags ? " exact" : " exported") + ", threads " +
                             std::to_string(threads));
                Loaded file = load(path, nullptr, flags, threads);
                Loaded memory = load(path, &bytes, flags, threads);
                ASSERT_NE(file.model, nullptr) << file.error;
                EXPECT_GT(file.model->materialcount, 1u);  // the library beside the name
                expectSameLoad(memory, file);
                glmFreeModel(file.model);
                if (memory.model) glmFreeModel(memory.model);
            }
        }
    }
}

// The reading in parts takes text in memory as it takes a file.
TEST_F(Memory, PartsOfMemoryAreRead) {
    const std::string path = std::string(VARNEL_MODELS_DIR) + "/trumpet.obj";
    const std::string text = read(path);
    GlmLoadOptions options{GLM_LOAD_EXACT, 4, nullptr, nullptr, nullptr, nullptr};
    glm_detail::GlmReadFailure failure;
    glm_detail::GlmLoadProgress progress;
    GlmModel* parts = nullptr;
    ASSERT_TRUE(glm_detail::_glmParseOBJParallel(
        glm_detail::GlmTextSource{path.c_str(), text.data(), text.size()}, &failure, &options,
        &progress, &parts));
    GlmModel* whole = glm_detail::_glmParseOBJ(path.c_str(), &failure);
    ASSERT_NE(whole, nullptr) << failure.message;
    expectSameModel(parts, whole);
    glmFreeModel(parts);
    glmFreeModel(whole);
}

TEST_F(Memory, NullNameOrNullTextIsAnError) {
    const struct {
        const char* text;
        size_t size;
        const char* name;
        const char* error;  // null: an empty model
    } cases[] = {
        {"v 0 0 0\n", 8, nullptr, "no name given"},
        {nullptr, 8, "m.obj", "no text given"},
        {nullptr, 0, "m.obj", nullptr},
    };
    for (const auto& c : cases) {
        char* error = nullptr;
        GlmModel* model = glmLoadOBJFromMemory(c.text, c.size, c.name, nullptr, &error);
        EXPECT_EQ(model == nullptr, c.error != nullptr);
        if (c.error) {
            EXPECT_STREQ(error, c.error);
        } else if (model) {
            EXPECT_EQ(model->vertexcount, 0u);
            glmFreeModel(model);
        }
        std::free(error);
    }
}

// What the progress callback was told, and when to ask it to stop.
struct ProgressLog {
    struct Call {
        uint64_t done, total;
        bool callersThread;
    };
    std::vector<Call> calls;
    size_t stopAt = 0;       // the call (from 1) that returns non-zero; 0: none
    bool stopAtEnd = false;  // the call with done == total returns non-zero
    std::thread::id caller = std::this_thread::get_id();

    static int tell(void* context, uint64_t done, uint64_t total) {
        auto* log = static_cast<ProgressLog*>(context);
        log->calls.push_back({done, total, std::this_thread::get_id() == log->caller});
        return log->calls.size() == log->stopAt || (log->stopAtEnd && done == total);
    }
};

// Text of several blocks of the one-thread reading, in many parts on threads.
std::string severalBlocks() {
    std::string body = "mtllib m.mtl\nusemtl red\n";
    for (int i = 0; body.size() < 3 * glm_detail::kGlmTextBlock; ++i) {
        body += "v " + std::to_string(i) + " 0.5 1\nv 1 " + std::to_string(i) + " 0\n";
        if (i > 2) body += "f -1 -2 -3\n";
        if (i % 1000 == 0) body += "g part" + std::to_string(i / 1000) + "\n";
    }
    return body;
}

struct Source {
    const char* name;
    bool memory;
    uint32_t flags;
    uint32_t threads;
};

const Source kSources[] = {
    {"file", false, GLM_LOAD_EXACT, 1},
    {"file_in_parts", false, GLM_LOAD_EXACT, 4},
    {"file_exported", false, GLM_LOAD_EXPORTED, 1},
    {"memory", true, GLM_LOAD_EXACT, 1},
    {"memory_in_parts", true, GLM_LOAD_EXACT, 4},
    {"memory_exported", true, GLM_LOAD_EXPORTED, 1},
};

class Progress : public Memory {
   protected:
    void SetUp() override {
        Memory::SetUp();
        glm_detail::_glmPartMinimumBytes = 64 << 10;
        write("m.mtl", kLibrary);
        body_ = severalBlocks();
        path_ = write("m.obj", body_);
    }
    // Loads the text as `source` says, telling `log`.
    Loaded load(const Source& source, ProgressLog* log) {
        GlmLoadOptions options{source.flags, source.threads, nullptr, nullptr, nullptr, nullptr};
        options.progress = ProgressLog::tell;
        options.context = log;
        char* error = nullptr;
        Loaded loaded;
        loaded.model = source.memory ? glmLoadOBJFromMemory(body_.data(), body_.size(),
                                                            path_.c_str(), &options, &error)
                                     : glmLoadOBJ(path_.c_str(), &options, &error);
        loaded.error = error ? error : "";
        std::free(error);
        return loaded;
    }
    std::string body_;
    std::string path_;
};

TEST_F(Progress, FewCallsOnTheCallersThreadUpToTheTotal) {
    for (const Source& source : kSources) {
        SCOPED_TRACE(source.name);
        ProgressLog log;
        Loaded loaded = load(source, &log);
        ASSERT_NE(loaded.model, nullptr) << loaded.error;
        glmFreeModel(loaded.model);
        ASSERT_GE(log.calls.size(), 2u);
        EXPECT_LE(log.calls.size(), 102u);
        for (size_t i = 0; i < log.calls.size(); ++i) {
            SCOPED_TRACE("call " + std::to_string(i + 1));
            const ProgressLog::Call& call = log.calls[i];
            EXPECT_EQ(call.total, body_.size());
            EXPECT_TRUE(call.callersThread);
            if (i + 1 < log.calls.size()) {
                EXPECT_LT(call.done, call.total);  // only the last is at the total
                EXPECT_LT(call.done, log.calls[i + 1].done);
            }
        }
        EXPECT_EQ(log.calls.back().done, body_.size());
    }
}

// A pipe's length is not known until it has been read: 0 until then.
TEST_F(Progress, PipeTellsTheTotalOnceItIsKnown) {
    body_ = body_.substr(body_.find("usemtl red\n") + 11);  // no library beside a pipe
    PipeSource pipe(body_);
    ProgressLog log;
    GlmLoadOptions options{GLM_LOAD_EXACT, 1, nullptr, nullptr, nullptr, nullptr};
    options.progress = ProgressLog::tell;
    options.context = &log;
    char* error = nullptr;
    GlmModel* model = glmLoadOBJ(pipe.path.c_str(), &options, &error);
    ASSERT_NE(model, nullptr) << error;
    glmFreeModel(model);
    ASSERT_GE(log.calls.size(), 2u);
    EXPECT_EQ(log.calls.front().total, 0u);
    EXPECT_EQ(log.calls.back().done, body_.size());
    EXPECT_EQ(log.calls.back().total, body_.size());
    for (size_t i = 1; i < log.calls.size(); ++i) {
        EXPECT_LT(log.calls[i - 1].done, log.calls[i].done);
        EXPECT_TRUE(log.calls[i - 1].total == 0 || log.calls[i].total == body_.size());
    }
}

// Stopped at the first call, at the second and at the last (done == total): null, one
// error, nothing left allocated, and no call after the one that stopped it.
TEST_F(Progress, NonZeroStopsTheLoad) {
    for (const Source& source : kSources) {
        for (size_t stopAt : {size_t(1), size_t(2), size_t(0)}) {
            SCOPED_TRACE(std::string(source.name) + ", stopped at call " +
                         (stopAt ? std::to_string(stopAt) : "done == total"));
            ProgressLog log;
            log.stopAt = stopAt;
            log.stopAtEnd = stopAt == 0;
            Loaded stopped = load(source, &log);
            EXPECT_EQ(stopped.model, nullptr);
            EXPECT_EQ(stopped.error, path_ + ": stopped");
            ASSERT_FALSE(log.calls.empty());
            if (stopAt) {
                EXPECT_EQ(log.calls.size(), stopAt);
                EXPECT_LT(log.calls.back().done, body_.size());
            } else {
                EXPECT_EQ(log.calls.back().done, body_.size());
            }
            if (stopped.model) glmFreeModel(stopped.model);
        }
    }
}

// The pace: a call at each hundredth of the total, or at each doubling while it is unknown.
TEST(ProgressPace, AboutAHundredCallsHoweverManyRefills) {
    const struct {
        uint64_t total;
        uint64_t refill;  // bytes each refill reads
        size_t most;      // calls before the last
    } cases[] = {
        {1000000, 1, 101},
        {1000000, 777, 101},
        {1000000, 1000000, 2},
        {0, uint64_t(1) << 20, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("total " + std::to_string(c.total) + ", refill " + std::to_string(c.refill));
        ProgressLog log;
        glm_detail::GlmLoadProgress progress;
        progress.callback = ProgressLog::tell;
        progress.context = &log;
        progress.total = c.total;
        const uint64_t bytes = c.total ? 2 * c.total : uint64_t(8) << 30;  // both passes
        for (uint64_t read = 0; read < bytes; read += c.refill)
            ASSERT_TRUE(glm_detail::_glmProgressRead(&progress, c.refill, true));
        EXPECT_LE(log.calls.size(), c.most);
        EXPECT_GE(log.calls.size(), c.most / 2);
        // Another thread's reading is counted but not told.
        const size_t told = log.calls.size();
        glm_detail::_glmProgressRead(&progress, bytes, false);
        EXPECT_EQ(log.calls.size(), told);
    }
}

}  // namespace
