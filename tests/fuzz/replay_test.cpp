// Every input the fuzzers once failed on, kept in regressions/<target>/, goes through the
// same entry point again: a fault that comes back aborts here.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz_entries.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(FuzzRegressions, EverySavedInputRunsCleanly) {
    const fs::path root = VARNEL_FUZZ_REGRESSIONS;
    if (!fs::is_directory(root)) GTEST_SKIP() << "no saved inputs: " << root << " not found";
    std::vector<fs::path> files;
    for (const auto& target : fs::directory_iterator(root)) {
        if (!target.is_directory()) continue;
        ASSERT_NE(fuzz::entryNamed(target.path().filename().c_str()), nullptr)
            << "no fuzz target named " << target.path().filename();
        for (const auto& file : fs::directory_iterator(target.path()))
            if (file.is_regular_file()) files.push_back(file.path());
    }
    if (files.empty()) GTEST_SKIP() << "no saved inputs in " << root;
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        std::vector<uint8_t> bytes = readBytes(file);
        ::testing::internal::CaptureStdout();  // the writer's and the material lookup's notes
        fuzz::entryNamed(file.parent_path().filename().c_str())(bytes.data(), bytes.size());
        ::testing::internal::GetCapturedStdout();
    }
}

}  // namespace
