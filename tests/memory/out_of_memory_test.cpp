// Running out of memory while loading, from a file or from memory, or while saving is an
// error, not the end of the process: every allocation on the way (the library's own and
// the C++ containers') failed in turn gives "<file>: out of memory" and frees what was
// built (the sanitizer build's leak checker sees anything left), and so does a load under
// an address-space limit.

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "glm/glm.h"
#include "glm/internal.h"
#include "glm/read.h"
#include "tests/read/read_support.h"

namespace {

// Fails allocation number `failAt` (from 1) after arming, counting the library's helpers
// and operator new together, on every thread.
struct AllocationCountdown {
    std::atomic<bool> armed{false};
    std::atomic<int64_t> left{0};
    std::atomic<bool> fired{false};

    void arm(int64_t failAt) {
        fired = false;
        left = failAt;
        armed = true;
    }
    bool refuse() {
        if (!armed.load(std::memory_order_relaxed) || left.fetch_sub(1) != 1) return false;
        fired = true;
        return true;
    }
};

AllocationCountdown countdown;

bool helperFails(size_t) {
    return countdown.refuse();
}

}  // namespace

// Every allocation of the program through the countdown; disarmed it is malloc and free.
void* operator new(size_t bytes) {
    void* p = countdown.refuse() ? nullptr : std::malloc(bytes ? bytes : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
void* operator new[](size_t bytes) {
    return operator new(bytes);
}
void* operator new(size_t bytes, const std::nothrow_t&) noexcept {
    return countdown.refuse() ? nullptr : std::malloc(bytes ? bytes : 1);
}
void* operator new[](size_t bytes, const std::nothrow_t& tag) noexcept {
    return operator new(bytes, tag);
}
// GCC pairs the delete below with the new above only by their names.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}

namespace {

void discardWarning(void*, const char*) {}

// Every statement the two rules read (maps with options and a statement no rule knows
// among them), a polygon that ear clipping cuts, and two libraries: the exact rules keep
// the last, the exported ones merge both, with a material defined twice and a library's
// own "default".
const char kObj[] =
    "# every kind of line\n"
    "mtllib m.mtl\n"
    "v 0 0 0\nv 2 0 0\nv 2 1 0\nv 1 1 0\nv 1 2 0\nv 0 2 0\n"
    "vn 0 0 1\nvt 0 0\nvt 1 1\n"
    "g base\nusemtl red\nf 1/1/1 2/2/1 3/1/1 4/2/1 5/1/1 6/2/1\n"
    "s 1\ng roof side\nusemtl blue\nf 1 2 3\nf 2//1 3//1 4//1\n"
    "mtllib extra.mtl\n"
    "o lid\nusemtl green\nf 3 4 5\ns off\nf -1 -2 -3\n";
const char kMtl[] =
    "newmtl red\nKa 0.1 0.1 0.1\nKd 1 0 0\nKs 1 1 1\nNs 100\nd 0.5\nmap_Kd old.png\nmap_Kd "
    "red.png\n"
    "newmtl blue\nKd 0 0 1\nTr 0.25\nKe 0.5 0.5 0.5\nNi 1.5\nTf 1 1 1\nillum 2\nPr 0.5\n"
    "map_Ka -s 1 1 1 -clamp on ambient.png\nbump -bm 0.5 bump.png\nsheen_tint 0.5\n"
    "refl -type sphere -type cube_top maps\\sky.png\nmap_Kd -colorspace sRGB blue.png\n";
const char kExtraMtl[] =
    "newmtl default\nKd 0.5 0.5 0.5\nnewmtl red\nKd 0 1 0\n"
    "newmtl green\nKd 0 1 0\n";

struct LoadCase {
    const char* name;
    uint32_t flags;
    uint32_t threads;
    bool fromMemory;  // glmLoadOBJFromMemory on the file's bytes, else glmLoadOBJ
    bool readfile;    // libraries through the options' readfile, else from the file system
};

// The options' readfile: the file's bytes in a buffer from malloc, or null. It allocates
// with malloc alone, so that the countdown fails only the library's allocations.
char* readFromDisk(void*, const char* path, size_t* size) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return nullptr;
    std::fseek(file, 0, SEEK_END);
    const long length = std::ftell(file);
    std::rewind(file);
    char* bytes = static_cast<char*>(std::malloc(size_t(length) + 1));
    *size = std::fread(bytes, 1, size_t(length), file);
    std::fclose(file);
    return bytes;
}

GlmModel* load(const LoadCase& c, const std::string& path, const std::string& bytes,
               const GlmLoadOptions* options, char** error) {
    if (c.fromMemory)
        return glmLoadOBJFromMemory(bytes.data(), bytes.size(), path.c_str(), options, error);
    return glmLoadOBJ(path.c_str(), options, error);
}

void PrintTo(const LoadCase& c, std::ostream* out) {
    *out << c.name;
}

class OutOfMemory : public ReadFiles, public ::testing::WithParamInterface<LoadCase> {
   protected:
    void SetUp() override {
        ReadFiles::SetUp();
        saved_ = glm_detail::_glmPartMinimumBytes;
        glm_detail::_glmPartMinimumBytes = 1;  // small files in many parts on threads
        glm_detail::_glmAllocationFails = helperFails;
    }
    void TearDown() override {
        glm_detail::_glmAllocationFails = nullptr;
        glm_detail::_glmPartMinimumBytes = saved_;
        ReadFiles::TearDown();
    }
    // On the caller's thread the model also has a line longer than a block, so the text's
    // buffer grows; a file in parts on threads is read whole instead when it has one.
    std::string writeModel(bool onThreads) {
        write("m.mtl", kMtl);
        write("extra.mtl", kExtraMtl);
        std::string obj = kObj;
        if (!onThreads)
            obj +=
                "f -1 -2 -3\ng " + std::string(3 * glm_detail::kGlmTextBlock, 'x') + "\nf 1 2 3\n";
        return write("m.obj", obj);
    }
    uint64_t saved_ = 0;
};

TEST_P(OutOfMemory, EveryFailedAllocationIsTheError) {
    const LoadCase& c = GetParam();
    const std::string path = writeModel(c.threads > 1);
    const std::string bytes = read(path);
    GlmLoadOptions options{
        c.flags, c.threads, discardWarning, nullptr, c.readfile ? readFromDisk : nullptr, nullptr};
    if (c.threads > 1) {  // the sweep reaches the reading in parts
        glm_detail::GlmReadFailure failure;
        glm_detail::GlmLoadProgress progress;
        GlmModel* parts = nullptr;
        const glm_detail::GlmTextSource source{path.c_str(), c.fromMemory ? bytes.data() : nullptr,
                                               c.fromMemory ? bytes.size() : 0};
        ASSERT_TRUE(
            glm_detail::_glmParseOBJParallel(source, &failure, &options, &progress, &parts));
        glmFreeModel(parts);
    }
    char* error = nullptr;
    GlmModel* whole = load(c, path, bytes, &options, &error);
    ASSERT_NE(whole, nullptr) << error;
    ASSERT_GT(whole->materialcount, 2u);
    const std::string expected = path + ": out of memory";
    int failed = 0, absorbed = 0;
    for (int64_t n = 1;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        countdown.arm(n);
        GlmModel* model = load(c, path, bytes, &options, &error);
        countdown.armed = false;
        if (!countdown.fired) {  // past the last allocation: loaded as ever
            expectSameModel(whole, model);
            if (model) glmFreeModel(model);
            break;
        }
        if (model) {
            // A worker thread that cannot be started leaves its parts to the others.
            ++absorbed;
            expectSameModel(whole, model);
            glmFreeModel(model);
        } else {
            ++failed;
            EXPECT_STREQ(error, expected.c_str());
            std::free(error);
        }
        if (HasFailure()) break;
    }
    glmFreeModel(whole);
    if (c.threads == 1) {
        EXPECT_EQ(absorbed, 0);
    }
    EXPECT_GT(failed, 20);
    std::printf("%s: %d allocations failed in turn, %d absorbed by fewer threads\n", c.name,
                failed + absorbed, absorbed);
}

INSTANTIATE_TEST_SUITE_P(
    Loads, OutOfMemory,
    ::testing::Values(LoadCase{"exact", GLM_LOAD_EXACT, 1, false, false},
                      LoadCase{"exported", GLM_LOAD_EXPORTED, 1, false, false},
                      LoadCase{"exact_on_threads", GLM_LOAD_EXACT, 4, false, false},
                      LoadCase{"exact_from_memory", GLM_LOAD_EXACT, 1, true, false},
                      LoadCase{"exported_from_memory", GLM_LOAD_EXPORTED, 1, true, false},
                      LoadCase{"exact_from_memory_on_threads", GLM_LOAD_EXACT, 4, true, false},
                      LoadCase{"exact_readfile", GLM_LOAD_EXACT, 1, true, true},
                      LoadCase{"exported_readfile", GLM_LOAD_EXPORTED, 1, true, true},
                      LoadCase{"exported_on_threads", GLM_LOAD_EXPORTED, 4, false, false},
                      LoadCase{"exported_from_memory_on_threads", GLM_LOAD_EXPORTED, 4, true,
                               false}),
    CaseName());

// glmSaveOBJ with every allocation failed in turn: the error each time, and the files it
// would replace as they were, with nothing left beside them.
TEST_F(OutOfMemory, EverySaveWithAFailedAllocationIsTheError) {
    GlmLoadOptions options{GLM_LOAD_EXPORTED, 1, discardWarning, nullptr, nullptr, nullptr};
    char* error = nullptr;
    GlmModel* model = glmLoadOBJ(writeModel(false).c_str(), &options, &error);
    ASSERT_NE(model, nullptr) << error;
    ASSERT_STREQ(model->mtlfile, "m.mtl");
    ASSERT_EQ(mkdir((dir_ + "/out").c_str(), 0755), 0);
    const std::string obj = write("out/saved.obj", "# the old model\n");
    const std::string mtl = write("out/m.mtl", "# the old library\n");
    const std::string expected = obj + ": out of memory";
    const uint32_t mode = GLM_MODE_SMOOTH | GLM_MODE_TEXTURE | GLM_MODE_MATERIAL;
    auto folder = [this] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_ + "/out"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> targets{"m.mtl", "saved.obj"};
    int failed = 0;
    for (int64_t n = 1;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        countdown.arm(n);
        const int result = glmSaveOBJ(model, obj.c_str(), mode, &error);
        countdown.armed = false;
        EXPECT_EQ(folder(), targets);
        if (!countdown.fired) {  // past the last allocation: written as ever
            EXPECT_EQ(result, 0) << error;
            break;
        }
        ++failed;
        EXPECT_EQ(result, -1);
        EXPECT_STREQ(error, expected.c_str());
        std::free(error);
        EXPECT_EQ(read(obj), "# the old model\n");
        EXPECT_EQ(read(mtl), "# the old library\n");
        if (HasFailure()) break;
    }
    EXPECT_NE(read(obj), "# the old model\n");
    EXPECT_GT(failed, 20);
    std::printf("save: %d allocations failed in turn\n", failed);
    glmFreeModel(model);
}

// The process's address space now, in bytes.
uint64_t addressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    uint64_t pages = 0;
    statm >> pages;
    return pages * uint64_t(sysconf(_SC_PAGESIZE));
}

// In a child process: a load of `path` under an address-space limit 32 MiB above what the
// process holds. Exit status 0 when it returns the error.
[[noreturn]] void loadUnderLimit(const std::string& path, const LoadCase& c) {
    const rlim_t limit = rlim_t(addressSpaceInUse() + (uint64_t(32) << 20));
    const rlimit space{limit, limit};
    if (setrlimit(RLIMIT_AS, &space) != 0) std::_Exit(4);
    GlmLoadOptions options{c.flags, c.threads, discardWarning, nullptr, nullptr, nullptr};
    char* error = nullptr;
    GlmModel* model = load(c, path, std::string(), &options, &error);
    if (model) std::_Exit(2);
    std::fprintf(stderr, "%s\n", error ? error : "no message");
    std::_Exit(error && std::string(error) == path + ": out of memory" ? 0 : 3);
}

using AddressSpaceLimit = ReadFiles;

TEST_F(AddressSpaceLimit, ManyGroupsGiveTheError) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
    // A million groups take over a hundred megabytes of records and names.
    std::string text = "v 0 0 0\n";
    for (int i = 0; i < 1000000; ++i) text += "g " + std::to_string(i) + "\n";
    const std::string path = write("groups.obj", text);
    text.clear();
    text.shrink_to_fit();
    for (const LoadCase& c :
         {LoadCase{"exact", GLM_LOAD_EXACT, 1, false, false},
          LoadCase{"exported", GLM_LOAD_EXPORTED, 1, false, false},
          LoadCase{"exact_on_threads", GLM_LOAD_EXACT, 4, false, false},
          LoadCase{"exported_on_threads", GLM_LOAD_EXPORTED, 4, false, false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(loadUnderLimit(path, c), ::testing::ExitedWithCode(0), "out of memory");
    }
}

}  // namespace
