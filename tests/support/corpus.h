// corpus.h: the real-world OBJ, MTL and PPM files the tests read in place from the folder
// the build names (the CMake cache variable VARNEL_CORPUS). A checkout without them
// still passes: each test that needs them opens with VARNEL_SKIP_WITHOUT_CORPUS().

#ifndef VARNEL_TESTS_SUPPORT_CORPUS_H
#define VARNEL_TESTS_SUPPORT_CORPUS_H

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace corpus {

inline std::filesystem::path root() {
    return VARNEL_CORPUS;
}

inline bool present() {
    std::error_code error;
    return std::filesystem::is_directory(root(), error);
}

// The OBJ inputs of the loaders' folders: every file but their libraries and notes,
// as paths relative to root(), sorted. Empty when the corpus is absent.
inline std::vector<std::string> objInputs() {
    std::vector<std::string> files;
    for (const char* folder : {"tinyobjloader", "assimp"}) {
        const std::filesystem::path top = root() / folder;
        std::error_code error;
        if (!std::filesystem::is_directory(top, error)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(top)) {
            const std::string extension = entry.path().extension().string();
            if (entry.is_regular_file() && extension != ".mtl" && extension != ".txt" &&
                extension != ".md")
                files.push_back(std::filesystem::relative(entry.path(), root()).string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace corpus

#define VARNEL_SKIP_WITHOUT_CORPUS() \
    if (!corpus::present()) GTEST_SKIP() << "corpus not found at " << corpus::root().string()

#endif  // VARNEL_TESTS_SUPPORT_CORPUS_H
