// glmLoadOBJ with the exact rules: the model glmReadOBJ builds, warnings to the callback,
// failures as values.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "glm/glm.h"
#include "glm/read.h"
#include "tests/read/read_support.h"

namespace {

namespace fs = std::filesystem;

// Gives the files below root in sorted order, since a directory walk promises none, so that runs
// report failures in the same order. A missing root gives an empty list, which callers have to
// check for themselves.
std::vector<std::string> objFilesUnder(const fs::path& root) {
    std::vector<std::string> files;
    // The iterator would throw on a root that does not exist.
    if (!fs::is_directory(root)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        std::string extension = entry.path().extension().string();
        // Files are left out by extension rather than picked by ".obj", so model files with other
        // endings are tested too.
        if (!entry.is_regular_file() || extension == ".mtl" || extension == ".txt" ||
            extension == ".md")
            continue;
        files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The printed warnings less "glmReadOBJ() warning: " (or the material message's
// operation), one per line; the material message gains the file and line.
std::vector<std::string> printedLines(const std::string& printed) {
    // Each line is kept whole, with its prefix, because the caller searches for the message inside
    // it. Text after the last newline is dropped: "a\nb\n" gives "a" and "b", and empty output
    // gives no lines.
    std::vector<std::string> found;
    size_t begin = 0;
    for (size_t end; (end = printed.find('\n', begin)) != std::string::npos; begin = end + 1)
        found.push_back(printed.substr(begin, end - begin));
    return found;
}

// Loads the file every way the exact rules allow and checks they agree with glmReadOBJ,
// which exits on a file it refuses: that case is compared with the parse it prints from.
void expectLoadMatchesRead(const std::string& path) {
    SCOPED_TRACE(path);
    glm_detail::GlmReadFailure failure;
    ::testing::internal::CaptureStdout();
    // Parsing comes first because it returns null and fills failure where glmReadOBJ would end the
    // whole test program. Its printed output is captured and thrown away.
    GlmModel* parsed = glm_detail::_glmParseOBJ(path.c_str(), &failure);
    ::testing::internal::GetCapturedStdout();
    GlmModel* read = nullptr;
    std::string printed;
    // Only a file that has just parsed is given to glmReadOBJ. For a refused file read stays null,
    // and the loop below takes that as the sign to expect an error.
    if (parsed) {
        ::testing::internal::CaptureStdout();
        read = glmReadOBJ(path.c_str());
        printed = ::testing::internal::GetCapturedStdout();
    }
    for (uint32_t threads : {1u, 0u, 3u}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        WarningLog log;
        GlmLoadOptions options = log.options(GLM_LOAD_EXACT, threads);
        char* error = nullptr;
        ::testing::internal::CaptureStdout();
        GlmModel* loaded = glmLoadOBJ(path.c_str(), &options, &error);
        // With a callback set, nothing may reach standard output, even when the load fails.
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        // A refused file must give the same error text as the parse, for each thread count. The
        // caller owns the error string and releases it with free.
        if (!read) {
            EXPECT_EQ(loaded, nullptr);
            ASSERT_NE(error, nullptr);
            EXPECT_EQ(error, failure.error);
            std::free(error);
            continue;
        }
        EXPECT_EQ(error, nullptr);
        expectSameModel(loaded, read);
        // As many warnings as glmReadOBJ printed, each the printed line's message.
        std::vector<std::string> lines = printedLines(printed);
        // This has to stop on a mismatch, since the loop indexes both lists with the same i.
        ASSERT_EQ(log.messages.size(), lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string& message = log.messages[i];
            // A message reads "path:line: text". The search starts after the path, so a ": "
            // within the path is not mistaken for the separator, and adding 2 steps over it.
            // "<dir>/m.obj:7: can't find material" leaves "can't find material".
            std::string tail = message.substr(message.find(": ", path.size()) + 2);
            // The tail is looked for anywhere in the printed line, because the two have different
            // beginnings: the printed material message has no path or line number.
            EXPECT_NE(lines[i].find(tail), std::string::npos) << lines[i] << " / " << message;
            // rfind with position 0 can match only at the start, so this checks that the message
            // begins with the path.
            EXPECT_EQ(message.rfind(path + ":", 0), 0u) << message;
        }
        if (loaded) glmFreeModel(loaded);
    }
    if (read) glmFreeModel(read);
    if (parsed) glmFreeModel(parsed);
}

TEST(LoadExact, SceneModelsAreTheModelsReadBuilds) {
    std::vector<std::string> files = objFilesUnder(VARNEL_MODELS_DIR);
    std::vector<std::string> objs;
    // The size check keeps size() - 4 from wrapping below zero on a short name.
    for (const std::string& file : files)
        if (file.size() > 4 && file.compare(file.size() - 4, 4, ".obj") == 0) objs.push_back(file);
    // The fixed count makes a missing or incomplete folder fail. An empty list would otherwise
    // pass without comparing anything. Adding or removing a scene model means changing this
    // number.
    ASSERT_EQ(objs.size(), 8u) << "scene models in " << VARNEL_MODELS_DIR;
    for (const std::string& file : objs) expectLoadMatchesRead(file);
}

TEST(LoadExact, CorpusFilesAreTheModelsReadBuildsOrItsFailure) {
    std::vector<std::string> files;
    for (const char* folder : {"tinyobjloader", "assimp"}) {
        std::vector<std::string> found = objFilesUnder(fs::path(VARNEL_CORPUS) / folder);
        files.insert(files.end(), found.begin(), found.end());
    }
    // The test is skipped only if both folders give no files; one folder alone is still tested.
    if (files.empty()) GTEST_SKIP() << "corpus not found at " << VARNEL_CORPUS;
    for (const std::string& file : files) expectLoadMatchesRead(file);
}

using Load = ReadFiles;

TEST_F(Load, WarningsGoToTheCallbackOneEachOrArePrintedAsReadPrintsThem) {
    write("m.mtl", "newmtl red\n");
    std::string path = write("m.obj",
                             "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\n"
                             "f 1 2\n"
                             "usemtl blue\n"
                             "f 1/1 2 3/1\n");
    const std::string at = dir_ + "/m.obj:";
    const std::vector<std::string> messages = {
        at + "6: a face with 2 corners gives no triangle.",
        at + "7: can't find material \"blue\".",
        at + "8: a face corner lacks its texture coordinate index; using 0.",
    };
    // The middle message is printed in glmFindMaterial's own form, with two spaces and no file or
    // line, so it cannot be built from messages[1].
    const std::string printed = "glmReadOBJ() warning: " + messages[0] +
                                "\nglmFindMaterial():  can't find material " +
                                "\"blue\".\nglmReadOBJ() warning: " + messages[2] + "\n";
    WarningLog log;
    GlmLoadOptions options = log.options(GLM_LOAD_EXACT);
    ::testing::internal::CaptureStdout();
    GlmModel* quiet = glmLoadOBJ(path.c_str(), &options, nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(log.messages, messages);
    ::testing::internal::CaptureStdout();
    // Without a callback the same warnings are printed, and the text must match glmReadOBJ's byte
    // for byte.
    const GlmLoadOptions exactAloud{GLM_LOAD_EXACT, 0, nullptr, nullptr, nullptr, nullptr};
    GlmModel* loud = glmLoadOBJ(path.c_str(), &exactAloud, nullptr);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), printed);
    ::testing::internal::CaptureStdout();
    GlmModel* read = glmReadOBJ(path.c_str());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), printed);
    expectSameModel(quiet, read);
    expectSameModel(loud, read);
    glmFreeModel(quiet);
    glmFreeModel(loud);
    glmFreeModel(read);
}

TEST_F(Load, NullFileNameIsAnError) {
    char* error = nullptr;
    EXPECT_EQ(glmLoadOBJ(nullptr, nullptr, &error), nullptr);
    ASSERT_NE(error, nullptr);
    EXPECT_STRNE(error, "");
    std::free(error);
}

TEST_F(Load, DiffuseMapIsWrittenBackAndFreedWithTheModel) {
    write("m.mtl", "newmtl skin\nKd 1 0 0\nmap_Kd tex/skin 01.ppm\n");
    std::string path = write("m.obj", "mtllib m.mtl\n");
    const GlmLoadOptions exact{GLM_LOAD_EXACT, 0, nullptr, nullptr, nullptr, nullptr};
    GlmModel* model = glmLoadOBJ(path.c_str(), &exact, nullptr);
    ASSERT_NE(model, nullptr);
    // "default" takes index 0, so skin is material 1.
    ASSERT_EQ(model->materialcount, 2u);
    EXPECT_EQ(model->materials[1].diffusemap, nullptr);  // the exact rules skip map_Kd
    // The library is written beside the model path given, which is why it is read back from dir_.
    // No out.obj is needed for this.
    glmWriteMTL(model, (dir_ + "/out.obj").c_str(), "plain.mtl");
    EXPECT_EQ(read(dir_ + "/plain.mtl").find("map_Kd"), std::string::npos);
    // The model takes over this string and frees it, so it must come from malloc, as strdup's
    // does; a literal here would break glmFreeModel.
    model->materials[1].diffusemap = strdup("tex/skin 01.ppm");
    glmWriteMTL(model, (dir_ + "/out.obj").c_str(), "mapped.mtl");
    std::string written = read(dir_ + "/mapped.mtl");
    EXPECT_NE(written.find("newmtl skin\n"), std::string::npos);
    EXPECT_NE(written.find("\nmap_Kd tex/skin 01.ppm\n"), std::string::npos) << written;
    // The first and last match are the same, so the map is written once: for skin, and not for
    // "default", which has none.
    EXPECT_EQ(written.find("map_Kd"), written.rfind("map_Kd"));
    glmFreeModel(model);  // frees the map path: the sanitizer build reports a leak otherwise
}

}  // namespace

namespace {

TEST_F(Load, EachLibraryIsReadOnceHoweverOftenItIsNamed) {
    write("m.mtl", "newmtl red\nKd 1 0 0\n");
    write("n.mtl", "newmtl blue\nKd 0 0 1\n");
    std::string lines;
    for (int i = 0; i < 50; ++i) lines += "mtllib m.mtl\n";
    // The file has 52 mtllib statements but names two libraries, so two files are opened. The last
    // statement goes back to m.mtl, which matters for the exact rules below.
    std::string path = write("m.obj", lines + "mtllib n.mtl\nmtllib m.mtl\nusemtl red\n");
    for (uint32_t flags : {GLM_LOAD_EXACT, GLM_LOAD_EXPORTED}) {
        SCOPED_TRACE(flags);
        WarningLog log;
        GlmLoadOptions options = log.options(flags);
        // The counter keeps running across loads, so the test measures the difference.
        uint64_t before = glm_detail::_glmMaterialFilesOpened;
        GlmModel* model = glmLoadOBJ(path.c_str(), &options, nullptr);
        EXPECT_EQ(glm_detail::_glmMaterialFilesOpened - before, 2u);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(log.messages, std::vector<std::string>{});  // no material defined twice
        EXPECT_STREQ(model->mtlfile, "m.mtl");
        // The exact rules keep the last library; the exported ones merge both, once.
        std::vector<std::string> names;
        for (uint32_t i = 0; i < model->materialcount; ++i)
            names.push_back(model->materials[i].name);
        // Under the exact rules the closing "mtllib m.mtl" makes red the kept material instead of
        // blue, although m.mtl is not opened a second time.
        if (flags == GLM_LOAD_EXACT)
            EXPECT_THAT(names, ::testing::ElementsAre("default", "red"));
        else
            EXPECT_THAT(names, ::testing::ElementsAre("default", "red", "blue"));
        glmFreeModel(model);
    }
}

TEST_F(Load, MessagesQuoteAtMostTwoHundredBytesOfAWordOrName) {
    const std::string longWord(100000, 'x');
    const std::string at = dir_ + "/m.obj:";
    // A library's path: the directory and the name, cut at 200 bytes in all.
    const std::string libraryPath = (dir_ + "/" + longWord).substr(0, 200) + "...";
    write("m.mtl", "newmtl red\n");
    struct Case {
        const char* name;
        uint32_t flags;
        std::string obj;
        std::string error;  // "" when the load succeeds
        std::vector<std::string> warnings;
    };
    // The limit covers the quoted word as a whole: the unknown token is "v" and 199 x's, while the
    // material name has 200 x's. A missing library ends the load under the exact rules, but under
    // the exported rules it is a warning and a model is still returned.
    const Case cases[] = {
        {"UnknownToken",
         GLM_LOAD_EXACT,
         "v 0 0 0\nv" + longWord + " 1\n",
         at + "2: Unknown token \"v" + std::string(199, 'x') + "...\".",
         {}},
        {"UnknownMaterial",
         GLM_LOAD_EXACT,
         "mtllib m.mtl\nusemtl " + longWord + "\n",
         "",
         {at + "2: can't find material \"" + std::string(200, 'x') + "...\"."}},
        {"MissingLibrary",
         GLM_LOAD_EXACT,
         "mtllib " + longWord + "\n",
         "can't open material file \"" + libraryPath + "\".",
         {}},
        {"MissingLibraryExported",
         GLM_LOAD_EXPORTED,
         "mtllib " + longWord + "\n",
         "",
         {at + "1: can't open material file \"" + libraryPath + "\"; no materials from it."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = write("m.obj", c.obj);
        WarningLog log;
        GlmLoadOptions options = log.options(c.flags);
        char* error = nullptr;
        GlmModel* model = glmLoadOBJ(path.c_str(), &options, &error);
        // Warnings are compared before the outcome is looked at, so a case that fails must also
        // have logged exactly what it lists, here nothing.
        EXPECT_EQ(log.messages, c.warnings);
        if (c.error.empty()) {
            // This check does not stop the test, so the remaining cases still run; the null test
            // then guards the free.
            EXPECT_NE(model, nullptr);
            if (model) glmFreeModel(model);
            continue;
        }
        EXPECT_EQ(model, nullptr);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error, c.error);
        std::free(error);
    }
}

}  // namespace
