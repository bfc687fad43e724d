// read_support.h: a temporary directory of small OBJ and MTL files for the reader tests.

#ifndef VARNEL_TESTS_READ_SUPPORT_H
#define VARNEL_TESTS_READ_SUPPORT_H

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "glm/glm.h"

// A fresh directory per test; files written into it by name.
class ReadFiles : public ::testing::Test {
   protected:
    // A fixture that overrides this must call it first, as Parallel does, because write() builds
    // its paths from dir_. The pattern is a local array since mkdtemp puts the new name over its
    // X's in place, which a string literal would not allow.
    void SetUp() override {
        char pattern[] = "/tmp/varnel-read-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::string command = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    // Writes `bytes` to dir/name and returns the file's path.
    std::string write(const std::string& name, const std::string& bytes) {
        std::string path = dir_ + "/" + name;
        // Binary mode keeps CR LF pairs and NUL bytes as the test gave them. A second write to the
        // same name replaces the text, and the stream closes as the function returns, so the
        // caller can read the file at once.
        std::ofstream out(path, std::ios::binary);
        out << bytes;
        return path;
    }

    // A file that cannot be opened gives an empty string, just as an empty file does.
    std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string dir_;
};

// A pipe whose write end a thread fills with `bytes` and closes; the read end is named
// by a path, as a shell's process substitution names it.
struct PipeSource {
    int fds[2] = {-1, -1};
    std::thread writer;
    std::string path;

    // If pipe() fails, the path stays empty and no thread starts, which is why the destructor asks
    // whether the writer is joinable.
    explicit PipeSource(std::string bytes) {
        if (pipe(fds) != 0) return;
        path = "/proc/self/fd/" + std::to_string(fds[0]);
        // A pipe holds a limited amount, so writing long text in the constructor would block
        // before anyone could read it. The thread keeps `this`, so the object has to stay at its
        // address until the join.
        writer = std::thread([this, bytes = std::move(bytes)] {
            for (size_t done = 0; done < bytes.size();) {
                // A write may take only a part of what is left. If 65536 of 100000 bytes go first,
                // the next turn starts at byte 65536 and offers the other 34464.
                ssize_t put = ::write(fds[1], bytes.data() + done, bytes.size() - done);
                if (put <= 0) break;
                done += size_t(put);
            }
            // The reader sees the end of the file only once the write end is closed; without this
            // it would wait for more.
            close(fds[1]);
        });
    }
    ~PipeSource() {
        // The join comes before the read end is closed, because a write to a pipe without a reader
        // raises SIGPIPE, and the thread still uses this object's members.
        if (writer.joinable()) writer.join();
        close(fds[0]);
    }
};

// The model's group of that name, or null.
inline GlmGroup* findGroup(GlmModel* model, const std::string& name) {
    // The whole name is compared, and a name from a file keeps the blank after its keyword: the
    // group of "g a" is found as " a", not "a".
    for (GlmGroup* group = model->groups; group; group = group->next)
        if (name == group->name) return group;
    return nullptr;
}

// The group names from the head of the list.
inline std::vector<std::string> groupNames(const GlmModel* model) {
    std::vector<std::string> names;
    for (const GlmGroup* group = model->groups; group; group = group->next)
        names.push_back(group->name);
    return names;
}

// A triangle's indices of one kind as a vector, for readable comparisons.
inline std::vector<uint32_t> corners(const uint32_t (&index)[3]) {
    // Taking the array by reference fixes its length at three; a plain pointer does not compile.
    return {index[0], index[1], index[2]};
}

// Collects the warnings glmLoadOBJ hands to its callback.
struct WarningLog {
    std::vector<std::string> messages;
    // Being static, this can be passed as a plain function pointer, and the context argument leads
    // back to the log. The text is copied into a string, so the log does not depend on the
    // message's storage.
    static void collect(void* context, const char* message) {
        static_cast<WarningLog*>(context)->messages.push_back(message);
    }
    // The options hold this log's address, so the log must stay in place for as long as a load
    // uses them.
    GlmLoadOptions options(uint32_t flags, uint32_t threads = 1) {
        return GlmLoadOptions{flags, threads, &WarningLog::collect, this, nullptr, nullptr};
    }
};

// Two models hold the same records, array for array and bit for bit.
inline void expectSameModel(const GlmModel* a, const GlmModel* b) {
    // A failed ASSERT leaves this function only, not the test that called it, so callers still
    // free their models. Counts are asserted before the arrays they measure, since each comparison
    // takes its length from `a` for both sides.
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(a->filepath, b->filepath);
    EXPECT_EQ(a->mtlfile == nullptr, b->mtlfile == nullptr);
    if (a->mtlfile && b->mtlfile) {
        EXPECT_STREQ(a->mtlfile, b->mtlfile);
    }
    // Comparing bytes tells -0 from 0 and lets a NaN equal the same NaN, neither of which == would
    // do. Two null arrays agree; one null array fails.
    auto sameFloats = [](const float* x, const float* y, size_t n, const char* what) {
        EXPECT_EQ(x == nullptr, y == nullptr) << what;
        if (x && y) {
            EXPECT_EQ(std::memcmp(x, y, n * sizeof(float)), 0) << what;
        }
    };
    ASSERT_EQ(a->vertexcount, b->vertexcount);
    ASSERT_EQ(a->normalcount, b->normalcount);
    ASSERT_EQ(a->texcoordcount, b->texcoordcount);
    ASSERT_EQ(a->facetnormcount, b->facetnormcount);
    // The extra element is the clear one at index zero, which is compared too: 3 vertices take (3
    // + 1) * 3 = 12 floats. Widening to size_t first keeps the product from wrapping at 32 bits.
    sameFloats(a->vertices, b->vertices, (size_t(a->vertexcount) + 1) * 3, "vertices");
    sameFloats(a->normals, b->normals, (size_t(a->normalcount) + 1) * 3, "normals");
    sameFloats(a->texcoords, b->texcoords, (size_t(a->texcoordcount) + 1) * 2, "texcoords");
    sameFloats(a->facetnorms, b->facetnorms, (size_t(a->facetnormcount) + 1) * 3, "facetnorms");
    ASSERT_EQ(a->trianglecount, b->trianglecount);
    EXPECT_EQ(std::memcmp(a->triangles, b->triangles, a->trianglecount * sizeof(GlmTriangle)), 0)
        << "triangles";
    ASSERT_EQ(a->materialcount, b->materialcount);
    EXPECT_EQ(a->materials == nullptr, b->materials == nullptr);
    for (uint32_t i = 0; a->materials && b->materials && i < a->materialcount; ++i) {
        const GlmMaterial &x = a->materials[i], &y = b->materials[i];
        SCOPED_TRACE("material " + std::to_string(i));
        EXPECT_STREQ(x.name, y.name);
        EXPECT_EQ(std::memcmp(x.diffuse, y.diffuse, 16 * sizeof(float)), 0) << "colours";
        EXPECT_EQ(std::memcmp(&x.shininess, &y.shininess, sizeof(float)), 0);
        auto sameText = [](const char* p, const char* q, const std::string& what) {
            EXPECT_EQ(p == nullptr, q == nullptr) << what;
            if (p && q) {
                EXPECT_STREQ(p, q) << what;
            }
        };
        sameText(x.diffusemap, y.diffusemap, "diffusemap");
        // Tf to anisor: floats and illum, bit for bit.
        EXPECT_EQ(std::memcmp(x.transmission, y.transmission,
                              offsetof(GlmMaterial, anisotropyrotation) + sizeof(float) -
                                  offsetof(GlmMaterial, transmission)),
                  0)
            << "transmission to anisotropyrotation";
        for (uint32_t slot = 0; slot < GLM_MAP_COUNT; ++slot) {
            const GlmTexture &p = x.maps[slot], &q = y.maps[slot];
            const std::string what = "map " + std::to_string(slot);
            sameText(p.path, q.path, what);
            sameText(p.type, q.type, what + " type");
            // The span starts at offset and ends with the first byte of channel, so bytes after
            // that are left out of the comparison.
            EXPECT_EQ(std::memcmp(p.offset, q.offset,
                                  offsetof(GlmTexture, channel) + 1 - offsetof(GlmTexture, offset)),
                      0)
                << what << " options";
        }
        ASSERT_EQ(x.extracount, y.extracount);
        for (uint32_t e = 0; e < x.extracount; ++e) {
            sameText(x.extras[e].name, y.extras[e].name, "extra " + std::to_string(e));
            sameText(x.extras[e].value, y.extras[e].value, "extra " + std::to_string(e));
        }
    }
    ASSERT_EQ(a->groupcount, b->groupcount);
    const GlmGroup *g = a->groups, *h = b->groups;
    // The lists are walked in step, so the groups must come in the same order as well as hold the
    // same triangles.
    for (; g && h; g = g->next, h = h->next) {
        SCOPED_TRACE(std::string("group ") + g->name);
        EXPECT_STREQ(g->name, h->name);
        EXPECT_EQ(g->material, h->material);
        ASSERT_EQ(g->trianglecount, h->trianglecount);
        EXPECT_EQ(std::memcmp(g->triangles, h->triangles, g->trianglecount * sizeof(uint32_t)), 0);
    }
    // Both lists must end together; this catches a list whose length differs from its groupcount.
    EXPECT_EQ(g == nullptr, h == nullptr);
    EXPECT_EQ(std::memcmp(a->position, b->position, sizeof a->position), 0);
    sameFloats(a->colors, b->colors, (size_t(a->vertexcount) + 1) * 3, "colors");
    ASSERT_EQ(a->linecount, b->linecount);
    EXPECT_EQ(a->lines == nullptr, b->lines == nullptr);
    if (a->lines && b->lines) {
        EXPECT_EQ(std::memcmp(a->lines, b->lines, a->linecount * sizeof(GlmLine)), 0) << "lines";
    }
    ASSERT_EQ(a->pointcount, b->pointcount);
    EXPECT_EQ(a->points == nullptr, b->points == nullptr);
    if (a->points && b->points) {
        EXPECT_EQ(std::memcmp(a->points, b->points, a->pointcount * sizeof(uint32_t)), 0);
    }
    EXPECT_EQ(a->smoothing == nullptr, b->smoothing == nullptr);
    if (a->smoothing && b->smoothing) {
        EXPECT_EQ(std::memcmp(a->smoothing, b->smoothing, a->trianglecount * sizeof(uint32_t)), 0);
    }
}

// Loads of `path` on other thread counts give `model`, which `options` (warnings to a
// WarningLog) gave on one.
inline void expectEveryThreadCountAgrees(const std::string& path, const GlmLoadOptions& options,
                                         const GlmModel* model) {
    for (uint32_t threads : {0u, 4u}) {
        GlmLoadOptions again = options;
        again.threads = threads;
        // Only the context is replaced, so the repeated warnings go to a log that is thrown away
        // and the caller's log keeps those of its own load. The callback stays, and it casts the
        // context to a WarningLog.
        WarningLog quiet;
        again.context = &quiet;
        GlmModel* other = glmLoadOBJ(path.c_str(), &again, nullptr);
        expectSameModel(other, model);
        if (other) glmFreeModel(other);
    }
}

// Test names for a table of cases that carry a `name`.
struct CaseName {
    template <typename Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& param) const {
        // GoogleTest takes letters, digits and underscores in these names and wants each one
        // unique within its suite.
        return param.param.name;
    }
};

#endif  // VARNEL_TESTS_READ_SUPPORT_H
