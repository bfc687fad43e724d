// The reader in parts on threads gives the model, the failure and the warnings of the
// one-thread reading, by either rules. The parts' minimum size is lowered so that small files come
// in many parts, cut at every kind of line start the file has.

#include <random>
#include <string>
#include <vector>

#include "glm/glm.h"
#include "glm/read.h"
#include "tests/read/read_support.h"

namespace {

class Parallel : public ReadFiles {
   protected:
    void SetUp() override {
        ReadFiles::SetUp();
        saved_ = glm_detail::_glmPartMinimumBytes;
        glm_detail::_glmPartMinimumBytes = 1;
        write("m.mtl", "newmtl red\nKd 1 0 0\nnewmtl blue\nKd 0 0 1\nnewmtl red\nKd 0 1 0\n");
    }
    void TearDown() override {
        glm_detail::_glmPartMinimumBytes = saved_;
        ReadFiles::TearDown();
    }
    uint64_t saved_ = 0;
};

struct Loaded {
    GlmModel* model;
    std::string error;
    std::vector<std::string> warnings;
};

Loaded load(const std::string& path, uint32_t threads, uint32_t flags = GLM_LOAD_EXACT) {
    WarningLog log;
    GlmLoadOptions options = log.options(flags, threads);
    char* error = nullptr;
    Loaded loaded{glmLoadOBJ(path.c_str(), &options, &error), error ? error : "", {}};
    std::free(error);
    loaded.warnings = log.messages;
    return loaded;
}

// Loads the file on one thread and on each count of threads, and checks they agree.
void expectThreadsAgree(const std::string& path, const std::vector<uint32_t>& counts,
                        uint32_t flags = GLM_LOAD_EXACT) {
    Loaded one = load(path, 1, flags);
    for (uint32_t threads : counts) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        Loaded many = load(path, threads, flags);
        EXPECT_EQ(many.error, one.error);
        EXPECT_EQ(many.warnings, one.warnings);
        EXPECT_EQ(many.model == nullptr, one.model == nullptr);
        if (many.model && one.model) expectSameModel(many.model, one.model);
        if (many.model) glmFreeModel(many.model);
    }
    if (one.model) glmFreeModel(one.model);
}

// The reading in parts itself, not the one-thread reading it may leave a file to: it
// must take a sound file and give the one-thread model.
void expectPartsTakeIt(const std::string& path, uint32_t threads, uint32_t flags = GLM_LOAD_EXACT) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    GlmLoadOptions options{flags, threads, nullptr, nullptr, nullptr, nullptr};
    glm_detail::GlmReadFailure failure;
    GlmModel* parts = nullptr;
    ::testing::internal::CaptureStdout();
    bool taken = glm_detail::_glmParseOBJParallel(path.c_str(), &failure, &options, &parts);
    std::string printed = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(taken);
    ASSERT_NE(parts, nullptr) << failure.message;
    const GlmLoadOptions oneThread{flags, 1, nullptr, nullptr, nullptr, nullptr};
    ::testing::internal::CaptureStdout();
    GlmModel* whole = glm_detail::_glmParseOBJ(path.c_str(), &failure, &oneThread);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), printed);
    ASSERT_NE(whole, nullptr) << failure.message;
    expectSameModel(parts, whole);
    glmFreeModel(parts);
    glmFreeModel(whole);
}

const char* const kHead =
    "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0 0\nvt 1 0\nvt 0 1\nvn 0 0 1\nvn 0 1 0\n";

TEST_F(Parallel, EveryKindOfLineStartAndEndAtEveryCut) {
    // Statements that run on past their line end (continuations with LF and CR LF, face
    // corners and coordinates on the next line), group and material lines, warnings.
    const std::string body = std::string(kHead) +
                             "mtllib m.mtl\n"
                             "g one\r\n"
                             "usemtl blue\n"
                             "f 1/1/1 2/2/2 3/3/3\n"
                             "f 1 2 \\\n3 4\n"
                             "f 1//1 2//2 3//2 \\\r\n 4//1\r\n"
                             "f 1 2 3\n4\n\n  -1\n"
                             "v 2 2 \\\n2\n"
                             "v 3 3\n3\n"
                             "# a comment that goes on \\\nf 9 9 9\n"
                             "g two\n"
                             "f -1 -2 -3\n"
                             "usemtl nothing\n"
                             "f 1/1 2 3/3\n"
                             "f 1 2\n"
                             "g one\n"
                             "usemtl red\n"
                             "\tf 4 5 6\n"
                             "vn 1 0 0\n"
                             "f 1//3 2//3 3//3\n"
                             "s off\no thing\n"
                             "g\n"
                             "f 6 5 4";
    std::string path = write("kinds.obj", body);
    std::vector<uint32_t> counts;
    for (uint32_t threads = 2; threads <= 64; ++threads) counts.push_back(threads);
    expectThreadsAgree(path, counts);
    for (uint32_t threads : {2u, 5u, 17u, 64u}) expectPartsTakeIt(path, threads);
    // The exporters' rules on the same lines and their own: lines, points, smoothing groups
    // on and off, vertex colours, spelled NaN, libraries named midway, a material switch
    // inside a group, a group named again, a polygon that is not convex.
    const std::string exported = body +
                                 "\nl 1 2 3\np 1 2/1 \\\n 3\ns 2\nusemtl blue\n"
                                 "v 0.5 0.5 0 1 0 0\nv 1.#IND 2 3\nv nan 0 0 0.1 0.2 0.3\n"
                                 "mtllib n.mtl\nusemtl green\nf 1 2 4 3\n"
                                 "o thing\ns off\nf 1 2 7 3\ng one\nusemtl red\nf 1 2 3\n"
                                 "f 2 3\ns 1\nf 1 2 3 4 5 6\n";
    write("n.mtl", "newmtl green\nKd 0 1 0\nnewmtl red\nKd 1 1 0\n");
    path = write("exported.obj", exported);
    expectThreadsAgree(path, counts, GLM_LOAD_EXPORTED);
    for (uint32_t threads : {2u, 5u, 17u, 64u}) expectPartsTakeIt(path, threads, GLM_LOAD_EXPORTED);
}

TEST_F(Parallel, FailuresInSeveralPartsReportTheFirst) {
    struct Case {
        const char* name;
        std::string body;
    };
    std::string faces;
    for (int i = 0; i < 40; ++i) faces += "f 1 2 3\ng g" + std::to_string(i % 3) + "\n";
    const Case cases[] = {
        // The filling pass's failures: the first in the file is the one reported.
        {"indices",
         std::string(kHead) + faces + "f 1 2 9\n" + faces + "f 1 2 0\n" + faces + "f -9 1 2\n"},
        // A counting failure late in the file comes before a filling failure early in it.
        {"token", std::string(kHead) + "f 1 2 9\n" + faces + "vx 1\n" + faces + "vq 2\n"},
        {"numbers", std::string(kHead) + faces + "v 1 2\nf 1 2 3\n" + faces + "vt x\n"},
        {"library", std::string(kHead) + faces + "mtllib absent.mtl\n" + faces + "vx\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = write(std::string(c.name) + ".obj", c.body);
        Loaded one = load(path, 1);
        ASSERT_EQ(one.model, nullptr);
        ASSERT_FALSE(one.error.empty());
        expectThreadsAgree(path, {2, 3, 7, 16, 40});
        // The exporters' rules fail on some of these, warn on others.
        expectThreadsAgree(path, {2, 3, 7, 16, 40}, GLM_LOAD_EXPORTED);
    }
}

// A random line: coordinates, faces of every form with indices in and out of range,
// groups, materials, comments, blank lines and continuations, with LF or CR LF; with
// `exported`, the statements only the exporters' rules read too.
std::string randomLine(std::mt19937& random, bool exported) {
    const char* const exportedLines[] = {
        "l 1 2 3",       "l 1/1 2/2",
        "p 1 -1",        "p 9",
        "s 1",           "s off",
        "s 3",           "o",
        "mtllib n.mtl",  "usemtl green",
        "v 1 2 3 0 1 0", "v 1.#INF -1.#IND 2",
        "vn nan 0 1",    "f 1 3 2 4",
        "f 1 2 3 4 5 6", "f 1/1/1 2/2/2",
        "g a \\",        "usemtl red # a note",
        "vt 0.5 inf",    "f 1 2 3 4 5 6 7 8 9",
    };
    if (exported && random() % 3 == 0) {
        std::string line = exportedLines[random() % (sizeof exportedLines / sizeof *exportedLines)];
        return line + (random() % 5 == 0 ? "\r\n" : "\n");
    }
    const char* const lines[] = {
        "v 0.5 1 -2",
        "v 1e-3 2 3",
        "vt 0.25 0.5",
        "vn 0 0 1",
        "v 1 2 \\",
        "f 1 2 3",
        "f 1 2 3 4 5",
        "f -1 -2 -3",
        "f 1/1 2/2 3/3",
        "f 1//1 2//1 3//1",
        "f 1/1/1 2/2/1 3/3/1 4/1/1",
        "f 1 2",
        "f 1/1 2 3/3",
        "f 1 2 3 \\",
        "4 5",
        "g a",
        "g b",
        "g",
        "g a b",
        "usemtl red",
        "usemtl blue",
        "usemtl none",
        "# comment",
        "# goes on \\",
        "",
        "  ",
        "s 1",
        "o part",
        "f 1 2 7",
    };
    std::string line = lines[random() % (sizeof lines / sizeof *lines)];
    return line + (random() % 5 == 0 ? "\r\n" : "\n");
}

TEST_F(Parallel, RandomFilesGiveTheOneThreadModel) {
    write("n.mtl", "newmtl green\nKd 0 1 0\nnewmtl blue\nKd 0 0 0.5\n");
    for (uint32_t flags : {GLM_LOAD_EXACT, GLM_LOAD_EXPORTED}) {
        SCOPED_TRACE(flags == GLM_LOAD_EXACT ? "exact rules" : "exporters' rules");
        std::mt19937 random(20261221);
        int taken = 0;
        for (int file = 0; file < 200; ++file) {
            std::string text = std::string(kHead) + "v 2 2 2\nv 3 3 3\nvn 1 0 0\n";
            if (random() % 2) text += "mtllib m.mtl\n";
            int lines = 20 + int(random() % 60);
            for (int line = 0; line < lines; ++line)
                text += randomLine(random, flags == GLM_LOAD_EXPORTED);
            SCOPED_TRACE(text);
            std::string path = write("r.obj", text);
            expectThreadsAgree(path, {2, 3, 8, 16}, flags);
            Loaded one = load(path, 1, flags);
            // The counting pass's quick scans must count what the filling pass fills.
            EXPECT_EQ(one.error.find("changed while it was read"), std::string::npos) << one.error;
            if (!one.model) continue;
            glmFreeModel(one.model);
            ++taken;
            expectPartsTakeIt(path, 4, flags);  // a sound file is never left to one thread
        }
        EXPECT_GT(taken, 20);  // not every random file is refused
    }
}

TEST_F(Parallel, EachLibraryIsReadOnceAcrossTheParts) {
    write("n.mtl", "newmtl green\nKd 0 1 0\n");
    std::string text = kHead;
    for (int i = 0; i < 30; ++i)
        text += "mtllib m.mtl\nf 1 2 3\nmtllib n.mtl\nusemtl green\nf 1 2 3\n";
    std::string path = write("libraries.obj", text + "mtllib m.mtl\nusemtl blue\nf 1 2 3\n");
    GlmLoadOptions options{GLM_LOAD_EXACT, 8, nullptr, nullptr, nullptr, nullptr};
    glm_detail::GlmReadFailure failure;
    GlmModel* parts = nullptr;
    const uint64_t before = glm_detail::_glmMaterialFilesOpened;
    ::testing::internal::CaptureStdout();
    bool taken = glm_detail::_glmParseOBJParallel(path.c_str(), &failure, &options, &parts);
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(taken);
    EXPECT_EQ(glm_detail::_glmMaterialFilesOpened - before, 2u);
    ASSERT_EQ(parts->materialcount, 4u);  // the last library's: default, red, blue, red
    EXPECT_STREQ(parts->mtlfile, "m.mtl");
    glmFreeModel(parts);
    expectThreadsAgree(path, {2, 8});
}

TEST_F(Parallel, ExportedPartsFollowGroupsAcrossTheirCuts) {
    // Objects, material changes that split a group, a group named again in another part,
    // a material defined twice, a stray normal index, a usemtl naming nothing, and quads
    // and hexagons that are cut again: each part starts in what the parts before it leave
    // current. Every count of threads gives the one-thread model and its warnings.
    std::string text = std::string(kHead) + "mtllib m.mtl\n";
    for (int i = 0; i < 24; ++i) {
        const std::string n = std::to_string(i % 5);
        text += "o thing" + n + "\nusemtl red\nf 1 2 3\nusemtl blue\nf 1 2 4 3\n" +
                (i % 3 ? "s 1\n" : "s off\n") + "g one\nf 1/1/1 2/2/9 3/3/1\nusemtl " +
                (i % 4 ? "red" : "none") + "\nf 1 3 2 4\nf 3 1 2 4 2 1\n";
    }
    std::string path = write("exported.obj", text);
    expectThreadsAgree(path, {0, 2, 3, 4, 9, 30}, GLM_LOAD_EXPORTED);
    for (uint32_t threads : {3u, 16u}) expectPartsTakeIt(path, threads, GLM_LOAD_EXPORTED);
}

TEST_F(Parallel, SmallFilesStayOnOneThread) {
    glm_detail::_glmPartMinimumBytes = uint64_t(2) << 20;
    std::string path = write("small.obj", std::string(kHead) + "f 1 2 3\n");
    GlmLoadOptions options{GLM_LOAD_EXACT, 0, nullptr, nullptr, nullptr, nullptr};
    glm_detail::GlmReadFailure failure;
    GlmModel* parts = nullptr;
    EXPECT_FALSE(glm_detail::_glmParseOBJParallel(path.c_str(), &failure, &options, &parts));
    EXPECT_EQ(parts, nullptr);
}

}  // namespace
