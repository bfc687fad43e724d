// read_support.h: a temporary directory of small OBJ and MTL files for the reader tests.

#ifndef VARNEL_TESTS_READ_SUPPORT_H
#define VARNEL_TESTS_READ_SUPPORT_H

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "glm/glm.h"

// A fresh directory per test; files written into it by name.
class ReadFiles : public ::testing::Test {
   protected:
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
        std::ofstream out(path, std::ios::binary);
        out << bytes;
        return path;
    }

    std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string dir_;
};

// The model's group of that name, or null.
inline GlmGroup* findGroup(GlmModel* model, const std::string& name) {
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
    return {index[0], index[1], index[2]};
}

// Test names for a table of cases that carry a `name`.
struct CaseName {
    template <typename Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& param) const {
        return param.param.name;
    }
};

#endif  // VARNEL_TESTS_READ_SUPPORT_H
