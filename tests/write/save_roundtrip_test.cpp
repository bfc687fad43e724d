// glmSaveOBJ's round trip: every committed model and every corpus file that loads, read by
// the exporters' rules, saved with everything it has, read again: the same model, array
// for array. The save's progress ends on its total: it counts exactly what it writes.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "glm/glm.h"
#include "tests/support/corpus.h"
#include "tests/support/model_compare.h"
#include "tests/support/model_fixture.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> committedModels() {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(VARNEL_MODELS))
        if (entry.path().extension() == ".obj") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

void ignoreWarning(void*, const char*) {}

GlmModel* load(const std::string& path) {
    GlmLoadOptions options{};
    options.warning = ignoreWarning;
    return glmLoadOBJ(path.c_str(), &options, nullptr);
}

uint32_t everythingOf(const GlmModel* model) {
    uint32_t mode = GLM_MODE_NONE;
    if (model->normals) mode |= GLM_MODE_SMOOTH;
    if (model->texcoords) mode |= GLM_MODE_TEXTURE;
    if (model->materials) mode |= GLM_MODE_MATERIAL;
    return mode;
}

struct Tally {
    size_t loaded = 0, saved = 0, equal = 0;
};

// Saves the loaded model into `dir` and compares what reads back.
void expectRoundTrip(const GlmModel* first, const fs::path& dir, Tally* tally) {
    ++tally->loaded;
    const std::string written = (dir / "saved.obj").string();
    char* error = nullptr;
    uint64_t last[2] = {1, 0};  // done, total of the last call
    GlmSaveOptions options{};
    options.context = last;
    options.progress = [](void* context, uint64_t done, uint64_t total) {
        static_cast<uint64_t*>(context)[0] = done;
        static_cast<uint64_t*>(context)[1] = total;
        return 0;
    };
    ASSERT_EQ(glmSaveOBJWithOptions(first, written.c_str(), everythingOf(first), &options, &error),
              0)
        << error;
    EXPECT_EQ(last[0], last[1]) << "the last progress call";
    ++tally->saved;
    fixture::Owned second(load(written));
    ASSERT_NE(second, nullptr) << "the saved file does not load";
    const int failures =
        ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    compare::expectSameModel(first, second.get());
    const int after =
        ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    if (after == failures) ++tally->equal;
}

class SaveRoundTrip : public ::testing::Test {
   protected:
    void SetUp() override { dir = fixture::makeTempDir(); }
    void TearDown() override { fs::remove_all(dir); }
    // Every file, each in a folder of its own so that no library is met twice.
    Tally roundTrips(const std::vector<std::string>& files) {
        Tally tally;
        for (size_t i = 0; i < files.size(); ++i) {
            SCOPED_TRACE(files[i]);
            fixture::Owned first(load(files[i]));
            if (!first) continue;
            const fs::path folder = dir / std::to_string(i);
            fs::create_directory(folder);
            expectRoundTrip(first.get(), folder, &tally);
        }
        std::printf("%zu files: %zu loaded, %zu saved, %zu read back equal\n", files.size(),
                    tally.loaded, tally.saved, tally.equal);
        return tally;
    }
    fs::path dir;
};

TEST_F(SaveRoundTrip, EveryCommittedModel) {
    const std::vector<std::string> files = committedModels();
    ASSERT_EQ(files.size(), 8u);
    EXPECT_EQ(roundTrips(files).loaded, files.size());
}

TEST_F(SaveRoundTrip, EveryCorpusFileThatLoads) {
    VARNEL_SKIP_WITHOUT_CORPUS();
    std::vector<std::string> files;
    for (const std::string& file : corpus::objInputs())
        files.push_back((corpus::root() / file).string());
    ASSERT_GT(files.size(), 50u);
    EXPECT_GT(roundTrips(files).loaded, 0u);
}

}  // namespace
