// The reader's input: which kinds of file it reads, pipes read once and kept for the
// second pass, files that shrink or grow while they are read, and ranges of a file.

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "glm/read.h"
#include "tests/read/read_support.h"

namespace {

using Input = ReadFiles;
using glm_detail::GlmReadFailure;
using glm_detail::GlmText;
using Words = std::vector<std::pair<std::string, uint64_t>>;

// Every word of one pass with the line it is on.
Words wordsOfPass(GlmText* text) {
    Words words;
    std::string_view word;
    while (glm_detail::_glmReadWord(text, &word)) {
        words.emplace_back(std::string(word), text->line);
        if (word == "#") glm_detail::_glmSkipLine(text);
    }
    return words;
}

// What a load in a child process came to: how the child ended, and the failure message
// or a summary of the model. A load that waits for input is ended by an alarm, so a
// fault here fails the test instead of hanging the suite.
struct ChildLoad {
    bool exited;         // the child ended by exit, not by a signal
    std::string result;  // "triangles N materials M" or the failure's message
};

ChildLoad loadInChild(const std::string& path) {
    int out[2];
    if (pipe(out) != 0) return {false, "pipe failed"};
    pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        alarm(10);
        GlmReadFailure failure;
        GlmModel* model = glm_detail::_glmParseOBJ(path.c_str(), &failure);
        std::string result = model ? "triangles " + std::to_string(model->trianglecount) +
                                         " materials " + std::to_string(model->materialcount)
                                   : failure.message;
        if (write(out[1], result.data(), result.size()) != ssize_t(result.size())) _exit(2);
        _exit(0);
    }
    close(out[1]);
    std::string result;
    char chunk[4096];
    for (ssize_t got; (got = read(out[0], chunk, sizeof chunk)) > 0;)
        result.append(chunk, size_t(got));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return {WIFEXITED(status) && WEXITSTATUS(status) == 0, result};
}

// A listening Unix socket at `path`; its descriptor, or -1.
int bindSocket(const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || path.size() >= sizeof address.sun_path) return -1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
    return fd;
}

TEST_F(Input, DevicesAndSocketsAreRefusedWithOneMessage) {
    std::string socketPath = dir_ + "/socket";
    int listening = bindSocket(socketPath);
    ASSERT_GE(listening, 0);
    // Named directly, and by a library name that climbs out of the model's directory.
    const std::string up = "../../../../../../../../../../";
    for (const std::string& device :
         {std::string("/dev/zero"), std::string("/dev/null"), socketPath}) {
        SCOPED_TRACE(device);
        ChildLoad direct = loadInChild(device);
        EXPECT_TRUE(direct.exited);
        EXPECT_EQ(direct.result,
                  "glmReadOBJ() failed: \"" + device + "\" is not a regular file or pipe.\n");
        std::string library = device == socketPath ? "socket" : up + device.substr(1);
        std::string obj = write("model.obj", "mtllib " + library + "\nv 0 0 0\n");
        ChildLoad named = loadInChild(obj);
        EXPECT_TRUE(named.exited);
        EXPECT_EQ(named.result, "glmReadMTL() failed: \"" + dir_ + "/" + library +
                                    "\" is not a regular file or pipe.\n");
    }
    close(listening);
}

// A text that was never opened, or whose open failed, holds no descriptor to close
// (a zeroed one would be standard input's).
TEST_F(Input, ClosingATextThatNeverOpenedClosesNothing) {
    if (fcntl(0, F_GETFD) == -1) GTEST_SKIP() << "standard input is not open";
    GlmText never{};
    glm_detail::_glmTextClose(&never);
    GlmText refused;
    ASSERT_FALSE(glm_detail::_glmTextOpen(&refused, "/dev/zero"));
    glm_detail::_glmTextClose(&refused);
    EXPECT_NE(fcntl(0, F_GETFD), -1);
}

TEST_F(Input, FifoWithoutWriterGivesNoTextInsteadOfWaiting) {
    std::string fifo = dir_ + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ChildLoad direct = loadInChild(fifo);
    EXPECT_TRUE(direct.exited);
    EXPECT_EQ(direct.result, "triangles 0 materials 0");
    std::string obj = write("model.obj", "mtllib fifo\nv 0 0 0\nf 1 1 1\n");
    ChildLoad named = loadInChild(obj);
    EXPECT_TRUE(named.exited);
    EXPECT_EQ(named.result, "triangles 1 materials 1");
}

// A writer that opens the FIFO a moment after the reader (as the next command of a script
// does) is read whole, not taken for a FIFO without a writer.
TEST_F(Input, FifoWriterThatComesJustAfterTheReaderIsRead) {
    std::string fifo = dir_ + "/late";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&fifo] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Opening for writing fails until a reader has the FIFO open; give up after 10 s.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int fd = -1;
        while ((fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) < 0 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (fd < 0) return;
        const std::string text = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
        ssize_t written = ::write(fd, text.data(), text.size());
        (void)written;
        close(fd);
    });
    ChildLoad late = loadInChild(fifo);
    writer.join();
    EXPECT_TRUE(late.exited);
    EXPECT_EQ(late.result, "triangles 1 materials 0");
}

// An OBJ of several blocks with lines of every kind, continuations and long comments.
std::string severalBlocks() {
    std::string body;
    for (int i = 1; body.size() < 3 * glm_detail::kGlmTextBlock + 12345; ++i) {
        body += "v " + std::to_string(i) + " 0.5 \\\n" + std::to_string(-i) + "\r\n";
        body += "vn 0 0 1\nvt 0.25 0.75\n";
        if (i >= 3) body += "f -1/-1/-1 -2/-2/-2 -3/-3/-3 \\\n -3/-3/-3\n";
        if (i % 4000 == 0) body += "g part" + std::to_string(i) + "\n";
        if (i % 9000 == 0) body += "# " + std::string(glm_detail::kGlmTextBlock + 3, 'c') + "\n";
    }
    return body + "f 1 2 3";  // the last line without a line feed
}

void expectSameGeometry(const GlmModel* a, const GlmModel* b) {
    ASSERT_EQ(a->vertexcount, b->vertexcount);
    ASSERT_EQ(a->trianglecount, b->trianglecount);
    EXPECT_EQ(a->normalcount, b->normalcount);
    EXPECT_EQ(a->texcoordcount, b->texcoordcount);
    EXPECT_EQ(std::memcmp(a->vertices, b->vertices, 3 * sizeof(float) * (a->vertexcount + 1)), 0);
    EXPECT_EQ(std::memcmp(a->triangles, b->triangles, sizeof(GlmTriangle) * a->trianglecount), 0);
    EXPECT_EQ(groupNames(a), groupNames(b));
}

TEST_F(Input, PipeIsReadOnceAndGivesTheModelOfTheSameFile) {
    std::string body = severalBlocks();
    std::string file = write("model.obj", body);
    GlmReadFailure failure;
    GlmModel* expected = glm_detail::_glmParseOBJ(file.c_str(), &failure);
    ASSERT_NE(expected, nullptr) << failure.message;
    ASSERT_GT(expected->trianglecount, 30000u);
    PipeSource source(body);
    GlmModel* piped = glm_detail::_glmParseOBJ(source.path.c_str(), &failure);
    ASSERT_NE(piped, nullptr) << failure.message;
    expectSameGeometry(piped, expected);
    glmFreeModel(piped);
    glmFreeModel(expected);
}

TEST_F(Input, StreamPastItsLimitIsRefused) {
    const std::string body = "v 1 2 3\nv 4 5 6\n# no line end";  // fits the pipe's buffer
    struct Case {
        uint64_t limit;
        bool refused;
    } cases[] = {
        {body.size() + 1, false}, {body.size(), false}, {body.size() - 1, true}, {1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        ASSERT_EQ(::write(fds[1], body.data(), body.size()), ssize_t(body.size()));
        close(fds[1]);
        std::string path = "/proc/self/fd/" + std::to_string(fds[0]);
        glm_detail::GlmTextSizes sizes;
        sizes.block = 5;
        sizes.streamLimit = c.limit;
        GlmText text;
        ASSERT_TRUE(glm_detail::_glmTextOpen(&text, path.c_str(), sizes));
        Words first = wordsOfPass(&text);
        EXPECT_EQ(text.readFailed, c.refused);
        EXPECT_EQ(glm_detail::_glmTextRewind(&text), !c.refused);
        GlmReadFailure failure{};
        EXPECT_EQ(glm_detail::_glmSetTextProblem(&failure, text, "glmReadOBJ()"), c.refused);
        if (c.refused) {
            EXPECT_EQ(failure.message, "glmReadOBJ() failed: \"" + path +
                                           "\" is not a regular file and gives more than " +
                                           std::to_string(c.limit) + " bytes.\n");
        } else {
            EXPECT_EQ(first.size(), 9u);
            EXPECT_EQ(wordsOfPass(&text), first);  // the second pass replays the kept text
        }
        glm_detail::_glmTextClose(&text);
        close(fds[0]);
    }
}

// Between the passes, the OBJ or its library is cut to `size` bytes or grown by `extra`.
struct Change {
    std::string suffix;  // of the path changed: ".obj" or ".mtl"
    off_t size;          // -1: unchanged size
    std::string extra;   // appended
};
Change gChange;

void changeBeforeSecondPass(const GlmText* text) {
    std::string path = text->path;
    if (path.size() < 4 || path.compare(path.size() - 4, 4, gChange.suffix) != 0) return;
    if (gChange.size >= 0) {
        ASSERT_EQ(truncate(text->path, gChange.size), 0);
    }
    if (!gChange.extra.empty()) {
        int fd = open(text->path, O_WRONLY | O_APPEND);
        ASSERT_EQ(::write(fd, gChange.extra.data(), gChange.extra.size()),
                  ssize_t(gChange.extra.size()));
        close(fd);
    }
}

TEST_F(Input, FileChangedBetweenThePassesFailsOrKeepsWhatTheFirstRead) {
    const std::string mtl = "newmtl a\nKd 1 0 0\nnewmtl b\nKd 0 1 0\n";
    std::string obj = "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl b\nf 1 2 3\nf 3 2 1\n";
    obj += "# " + std::string(glm_detail::kGlmTextBlock, 'c') + "\nf 1 3 2\n";
    const std::string objChanged = "the file changed while it was read.\n";
    const std::string mtlChanged =
        "glmReadMTL() failed: " + dir_ + "/m.mtl: the file changed while it was read.\n";
    struct Case {
        Change change;
        std::string expected;  // the end of the message, or the model's summary
    } cases[] = {
        {{".obj", off_t(obj.size() - 3), ""}, objChanged},        // inside the last face
        {{".obj", off_t(obj.find("f 3 2 1")), ""}, objChanged},   // at a line end
        {{".obj", off_t(obj.find("# ") + 100), ""}, objChanged},  // in a line of two blocks
        {{".obj", 0, ""}, objChanged},                            // emptied
        {{".obj", -1, "f 2 1 3\n"}, "triangles 3 materials 3"},   // grown: not read
        {{".mtl", off_t(mtl.size() - 4), ""}, mtlChanged},        // the last colour cut
        {{".mtl", off_t(mtl.find("newmtl b")), ""}, mtlChanged},  // a material lost
    };
    glm_detail::_glmTextBeforeRewind = changeBeforeSecondPass;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change.suffix + " " + std::to_string(c.change.size));
        write("m.mtl", mtl);
        std::string path = write("model.obj", obj);
        gChange = c.change;
        ChildLoad load = loadInChild(path);
        EXPECT_TRUE(load.exited);
        EXPECT_THAT(load.result, ::testing::EndsWith(c.expected));
    }
    glm_detail::_glmTextBeforeRewind = nullptr;
}

// Cuts the file at `path` to each of `sizes` in turn and restores it, over and over,
// until told to stop. A restore renames a whole copy into place: rewriting the cut file
// would let a load opened meanwhile see it grow page by page, as long as it was at no
// line end, while a load that opened the cut file keeps reading that file.
struct Truncator {
    std::atomic<bool> stop{false};
    std::thread worker;
    Truncator(const std::string& path, const std::string& body, std::vector<size_t> sizes) {
        worker = std::thread([this, path, body, sizes] {
            const std::string copy = path + ".whole";
            for (size_t round = 0; !stop; ++round) {
                int fd = open(path.c_str(), O_WRONLY);
                if (fd < 0) break;
                bool cut = ftruncate(fd, off_t(sizes[round % sizes.size()])) == 0;
                close(fd);
                if (!cut) break;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                int out = open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (out < 0) break;
                bool written = write(out, body.data(), body.size()) == ssize_t(body.size());
                close(out);
                if (!written || rename(copy.c_str(), path.c_str()) != 0) break;
            }
        });
    }
    ~Truncator() {
        stop = true;
        worker.join();
    }
};

// Sizes from half the body to its end, about 997 bytes apart; moved to just past the end
// of a line when `atLineEnds`.
std::vector<size_t> cutSizes(const std::string& body, bool atLineEnds) {
    std::vector<size_t> sizes;
    for (size_t size = body.size() / 2; size < body.size(); size += 997) {
        if (atLineEnds) {  // a line end that no backslash continues
            size_t feed = body.find('\n', size);
            while (feed != std::string::npos && body[feed - 1] == '\\')
                feed = body.find('\n', feed + 1);
            if (feed == std::string::npos) break;
            size = feed + 1;
        }
        sizes.push_back(size);
    }
    return sizes;
}

// The first triangles and vertices of `whole`, as a load of the file cut at a line end
// gives them.
void expectPrefixModel(const GlmModel* part, const GlmModel* whole) {
    ASSERT_LE(part->vertexcount, whole->vertexcount);
    ASSERT_LE(part->trianglecount, whole->trianglecount);
    EXPECT_EQ(
        std::memcmp(part->vertices, whole->vertices, 3 * sizeof(float) * (part->vertexcount + 1)),
        0);
    EXPECT_EQ(
        std::memcmp(part->triangles, whole->triangles, sizeof(GlmTriangle) * part->trianglecount),
        0);
}

// Loads while another thread cuts the file short at line ends and restores it: each ends
// with the change failure, or the model of the file as long as it was when opened (whole,
// or cut at a line end); never a signal.
TEST_F(Input, FileCutWhileItIsReadGivesTheModelOrTheChangeFailure) {
    std::string body = severalBlocks();
    std::string path = write("model.obj", body);
    GlmReadFailure failure;
    GlmModel* whole = glm_detail::_glmParseOBJ(path.c_str(), &failure);
    ASSERT_NE(whole, nullptr) << failure.message;
    int changes = 0;
    {
        Truncator truncator(path, body, cutSizes(body, true));
        for (int load = 0; load < 30 || (changes == 0 && load < 300); ++load) {
            GlmModel* model = glm_detail::_glmParseOBJ(path.c_str(), &failure);
            if (model) {
                expectPrefixModel(model, whole);
                glmFreeModel(model);
            } else {
                ASSERT_THAT(failure.message,
                            ::testing::EndsWith("the file changed while it was read.\n"));
                ++changes;
            }
        }
    }
    EXPECT_GT(changes, 0);  // the cuts were seen
    glmFreeModel(whole);
}

// Lines numbered in order, some continued onto the next, with a comment longer than the
// small blocks the ranges read in.
std::string numberedLines(int count) {
    std::string body;
    for (int i = 0; i < count; ++i) {
        body += "w" + std::to_string(i) + (i % 7 == 0 ? " \\\n" : "\n");
        if (i % 50 == 0) body += "# " + std::string(300, 'c') + "\n";
    }
    return body;
}

// Ranges read in turn give the whole file's words, each with its own text's buffer or
// with one buffer taken over from the range before (the long comments grow a 97-byte
// block's buffer, which is then not kept; a 400-byte block's is).
TEST_F(Input, RangesCutAtLineEndsGiveTheWholeFilesWordsAndLines) {
    std::string body = numberedLines(2000);
    std::string path = write("lines.obj", body);
    GlmText text;
    ASSERT_TRUE(glm_detail::_glmTextOpen(&text, path.c_str()));
    Words whole = wordsOfPass(&text);
    glm_detail::_glmTextClose(&text);

    std::vector<size_t> cuts = {0, body.find('\n', body.size() / 3) + 1,
                                body.find('\n', 2 * body.size() / 3) + 1, body.size()};
    const struct {
        size_t block;
        bool shared;
    } cases[] = {{97, false}, {97, true}, {400, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("block " + std::to_string(c.block) + (c.shared ? ", one buffer" : ""));
        glm_detail::GlmTextSpare spare;
        glm_detail::GlmTextSizes sizes;
        sizes.block = c.block;
        if (c.shared) sizes.spare = &spare;
        Words joined;
        uint64_t line = 1;
        for (size_t i = 0; i + 1 < cuts.size(); ++i) {
            const char* kept = spare.buffer;
            ASSERT_TRUE(glm_detail::_glmTextOpenRange(&text, path.c_str(), cuts[i], cuts[i + 1],
                                                      line, sizes));
            if (kept) {
                EXPECT_EQ(text.buffer, kept);
            }
            Words range = wordsOfPass(&text);
            EXPECT_FALSE(text.changed);
            ASSERT_TRUE(glm_detail::_glmTextRewind(&text));
            EXPECT_EQ(wordsOfPass(&text), range);
            glm_detail::_glmTextClose(&text);
            EXPECT_EQ(spare.buffer != nullptr, c.shared && c.block == 400);
            joined.insert(joined.end(), range.begin(), range.end());
            line += uint64_t(
                std::count(body.begin() + long(cuts[i]), body.begin() + long(cuts[i + 1]), '\n'));
        }
        glm_detail::_glmTextFreeSpare(&spare);
        EXPECT_EQ(joined, whole);
    }
}

// Threads read their ranges over and over while the file is cut short and restored:
// each pass gives its range's words, or a beginning of them with `changed` set; never a
// signal.
TEST_F(Input, RangesOfAFileCutWhileThreadsReadThem) {
    std::string body = numberedLines(60000);
    std::string path = write("lines.obj", body);
    const int kThreads = 4;
    std::vector<size_t> cuts = {0};
    for (int i = 1; i < kThreads; ++i)
        cuts.push_back(body.find('\n', i * body.size() / kThreads) + 1);
    cuts.push_back(body.size());
    std::vector<Words> expected(kThreads);
    for (int i = 0; i < kThreads; ++i) {
        GlmText text;
        ASSERT_TRUE(glm_detail::_glmTextOpenRange(&text, path.c_str(), cuts[i], cuts[i + 1], 1));
        expected[i] = wordsOfPass(&text);
        glm_detail::_glmTextClose(&text);
    }
    std::atomic<bool> stop{false};
    std::atomic<int> changedPasses{0}, wrongPasses{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < kThreads; ++i) {
        readers.emplace_back([&, i] {
            glm_detail::GlmTextSizes sizes;
            sizes.block = 4096;
            for (int pass = 0; !stop || pass < 20; ++pass) {
                GlmText text;
                if (!glm_detail::_glmTextOpenRange(&text, path.c_str(), cuts[i], cuts[i + 1], 1,
                                                   sizes))
                    continue;
                Words words = wordsOfPass(&text);
                bool prefix = words.size() <= expected[i].size() &&
                              std::equal(words.begin(), words.end(), expected[i].begin());
                if (text.changed) ++changedPasses;
                if (text.changed ? !prefix : words != expected[i]) ++wrongPasses;
                glm_detail::_glmTextClose(&text);
            }
        });
    }
    {
        Truncator truncator(path, body, cutSizes(body, false));
        for (int wait = 0; changedPasses == 0 && wait < 2000; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stop = true;
        for (auto& reader : readers) reader.join();
    }
    EXPECT_EQ(wrongPasses, 0);
    EXPECT_GT(changedPasses, 0);  // the cuts were seen
}

// Lines longer than a block grow the buffer, and faces follow them to the end of the
// text, past where the buffer was before it grew. Also run under valgrind's memcheck,
// which reports any byte a scan reads that was never written.
TEST_F(Input, LinesLongerThanABlock) {
    std::string body = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    std::string faces;
    for (int i = 0; i < 500; ++i) faces += "f 1 2 3\n";
    for (size_t length : {glm_detail::kGlmTextBlock + 1, 2 * glm_detail::kGlmTextBlock + 70})
        body += "# " + std::string(length, 'c') + "\n" + faces + "f 1 2 3 1\n";
    body += "f 3 2 1";
    std::string path = write("long.obj", body);
    GlmReadFailure failure;
    GlmModel* model = glm_detail::_glmParseOBJ(path.c_str(), &failure);
    ASSERT_NE(model, nullptr) << failure.message;
    ASSERT_EQ(model->trianglecount, 2 * (500 + 2) + 1u);
    EXPECT_EQ(model->triangles[model->trianglecount - 1].vertexidx[0], 3u);
    glmFreeModel(model);
}

}  // namespace
