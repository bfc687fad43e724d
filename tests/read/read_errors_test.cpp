// Files the reader refuses: one message on the named stream, exit status 1; and the same
// message from the parse that returns instead of exiting.

#include <csignal>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "glm/glm.h"
#include "glm/read.h"
#include "tests/read/read_support.h"

namespace {

// Runs one table of refused inputs through three ways of reading. glmReadOBJ runs in a child
// process and must exit with status 1, _glmParseOBJ must return null and fill a failure record,
// and glmLoadOBJ must return null and hand back an error string. A row states its texts once, and
// the tests derive their different expectations from them, so a changed message is edited in one
// place. The fixture writes a row's files before each read. A separate test at the end checks the
// assertions on a null model.
struct FailureCase {
    const char* name;
    std::string obj;                  // written as m.obj; "" with `open` set reads `open` instead
    std::string mtl;                  // written as m.mtl when not empty
    std::string out;                  // expected standard output; "@" stands for the test directory
    std::string err;                  // expected standard error
    const char* open = nullptr;       // path to read instead of m.obj, relative to the directory
    const char* loadError = nullptr;  // glmLoadOBJ's error when it is not `err` without
                                      // its operation and line end
};

const std::string kTriangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";

const FailureCase kFailureCases[] = {
    {"MissingFile", "", "", "", "glmReadOBJ() failed: can't open data file \"@/none.obj\".\n",
     "none.obj"},
    {"Directory", "", "", "", "glmReadOBJ() failed: can't open data file \"@/.\".\n", "."},
    {"UnknownVToken", "v 0 0 0\nvp 0.5\n", "", "glmFirstPass(): Unknown token \"vp\".\n", "",
     nullptr, "@/m.obj:2: Unknown token \"vp\"."},
    {"IndexZero", kTriangle + "f 0 1 2\n", "", "",
     "glmReadOBJ() failed: @/m.obj:4: vertex index 0 names no element (indices count from 1).\n"},
    {"IndexBeyondCount", kTriangle + "f 1 2 6\nv 1 1 1\nv 2 2 2\n", "", "",
     "glmReadOBJ() failed: @/m.obj:4: vertex index 6 names no element (the file has 5).\n"},
    {"NegativeBeforeFirst", kTriangle + "f -1 -2 -4\n", "", "",
     "glmReadOBJ() failed: @/m.obj:4: vertex index -4 names no element (3 read before this "
     "face).\n"},
    {"TextureIndexWithoutTextures", kTriangle + "f 1/1 2/1 3/1\n", "", "",
     "glmReadOBJ() failed: @/m.obj:4: texture coordinate index 1 names no element (the file has "
     "0).\n"},
    {"NormalIndexOnLaterLine", kTriangle + "vn 0 0 1\nf 1//1 2//1 \\\n 3//2\n", "", "",
     "glmReadOBJ() failed: @/m.obj:6: normal index 2 names no element (the file has 1).\n"},
    {"IndexOfThirtyDigits", kTriangle + "f 123456789012345678901234567890 2 3\n", "", "",
     "glmReadOBJ() failed: @/m.obj:4: a face index does not fit in 32 bits.\n"},
    {"CoordinateOfLetters", "v 1 abc 3\n", "", "",
     "glmReadOBJ() failed: @/m.obj:1: a v statement needs 3 numbers.\n"},
    {"TooFewNumbersBeforeNextStatement", "v 1 2\nv 3 4 5\n", "", "",
     "glmReadOBJ() failed: @/m.obj:1: a v statement needs 3 numbers.\n"},
    {"TooFewNumbersAtEnd", "vt 1", "", "",
     "glmReadOBJ() failed: @/m.obj:1: a vt statement needs 2 numbers.\n"},
    {"CoordinateOverflow", "vn 0 1e39 0\n", "", "",
     "glmReadOBJ() failed: @/m.obj:1: a number of a vn statement is out of range.\n"},
    {"WarningThenFailure", kTriangle + "f 1 2\nf 1 2 9\n", "",
     "glmReadOBJ() warning: @/m.obj:4: a face with 2 corners gives no triangle.\n",
     "glmReadOBJ() failed: @/m.obj:5: vertex index 9 names no element (the file has 3).\n"},
    {"MissingLibrary", "mtllib none.mtl\n", "", "",
     "glmReadMTL() failed: can't open material file \"@/none.mtl\".\n"},
    {"LibraryColourOfLetters", "mtllib m.mtl\n", "newmtl a\nKd 1 x 1\n", "",
     "glmReadMTL() failed: @/m.mtl:2: a colour needs 1 or 3 numbers.\n"},
    {"LibraryColourOfTwoNumbers", "mtllib m.mtl\n", "Ka 1 1\n", "",
     "glmReadMTL() failed: @/m.mtl:1: a colour needs 1 or 3 numbers.\n"},
    {"LibraryColourWithoutNumbers", "mtllib m.mtl\n", "Ka\nnewmtl a\n", "",
     "glmReadMTL() failed: @/m.mtl:2: a colour needs 1 or 3 numbers.\n"},
    {"LibraryShininessOverflow", "mtllib m.mtl\n", "Ns 1e999\n", "",
     "glmReadMTL() failed: @/m.mtl:1: a number is out of range.\n"},
};

std::string expand(std::string text, const std::string& dir) {
    // The search resumes behind the inserted directory, so an "@" inside the directory's own name
    // is not expanded again. With "/tmp/a" for dir, "@/m.obj" is replaced at 0 and the search goes
    // on from 6.
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + dir.size()))
        text.replace(at, 1, dir);
    return text;
}

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failing case would show the raw bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class Failures : public ReadFiles, public ::testing::WithParamInterface<FailureCase> {
   protected:
    // Empty texts leave their file unwritten, which is how MissingLibrary gets a library name that
    // can't be opened.
    std::string prepare() {
        const FailureCase& c = GetParam();
        if (!c.obj.empty()) write("m.obj", c.obj);
        if (!c.mtl.empty()) write("m.mtl", c.mtl);
        return dir_ + "/" + (c.open ? c.open : "m.obj");
    }
};

TEST_P(Failures, EndTheProcessWithOneMessage) {
    const FailureCase& c = GetParam();
    std::string path = prepare();
    std::string outPath = dir_ + "/stdout.txt";
    // Only standard error is matched by the death test, so the child sends its standard output to
    // a file for the parent to read. The redirection stays in the child. If it fails, abort ends
    // the child by a signal, which can't pass for exit status 1.
    EXPECT_EXIT(
        {
            if (!std::freopen(outPath.c_str(), "w", stdout)) std::abort();
            glmReadOBJ(path.c_str());
        },
        ::testing::ExitedWithCode(1), ::testing::StrEq(expand(c.err, dir_)));
    EXPECT_EQ(read(outPath), expand(c.out, dir_));
}

TEST_P(Failures, AreReportedToTheCallerOfTheParse) {
    const FailureCase& c = GetParam();
    std::string path = prepare();
    glm_detail::GlmReadFailure failure;
    ::testing::internal::CaptureStdout();
    GlmModel* model = glm_detail::_glmParseOBJ(path.c_str(), &failure);
    std::string warnings = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(model, nullptr);
    EXPECT_TRUE(failure.failed);
    // A row with an empty `err` expects the failure itself on standard output, so `out` holds the
    // message. In the other rows `out` holds just the warnings printed before the failure.
    bool onStdout = c.err.empty();
    EXPECT_EQ(failure.onStdout, onStdout);
    EXPECT_EQ(failure.message, expand(onStdout ? c.out : c.err, dir_));
    EXPECT_EQ(warnings, onStdout ? "" : expand(c.out, dir_));
}

// The message after "glmReadOBJ() failed: " or "glmReadMTL() failed: ", less its line end.
std::string withoutOperation(const std::string& message) {
    size_t begin = message.find(" failed: ");
    EXPECT_NE(begin, std::string::npos) << message;
    EXPECT_EQ(message.back(), '\n');
    // The 9 is the length of " failed: " and the 10 adds the line end. For "glmReadOBJ() failed:
    // x\n", begin is 12 and the size 23, so one character is taken from 21: "x".
    return message.substr(begin + 9, message.size() - begin - 10);
}

// Splits the text into lines and drops `cut` where a line starts with it. Empty text gives no
// lines, which matches a log without warnings.
std::vector<std::string> lines(const std::string& text, const std::string& cut) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        found.push_back(line.rfind(cut, 0) == 0 ? line.substr(cut.size()) : line);
    return found;
}

TEST_P(Failures, AreReturnedByTheExactLoaderWithoutPrinting) {
    const FailureCase& c = GetParam();
    std::string path = prepare();
    WarningLog log;
    GlmLoadOptions options = log.options(GLM_LOAD_EXACT);
    char* error = nullptr;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    GlmModel* model = glmLoadOBJ(path.c_str(), &options, &error);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(model, nullptr);
    // Fatal, because the comparison below reads the string. Both captures have ended by now, so
    // leaving early keeps no stream redirected.
    ASSERT_NE(error, nullptr);
    // The UnknownVToken message has no " failed: " to cut at, so its row spells out the loader's
    // error.
    std::string expected = c.loadError ? std::string(c.loadError) : withoutOperation(c.err);
    EXPECT_EQ(error, expand(expected, dir_));
    std::free(error);
    // With `loadError` set, `out` is the failure rather than a warning, so the log must stay
    // empty.
    std::string warnings = c.loadError ? "" : expand(c.out, dir_);
    EXPECT_EQ(log.messages, lines(warnings, "glmReadOBJ() warning: "));
    // Without a place for the error the failure is the null alone.
    ::testing::internal::CaptureStdout();
    // Comes after the log was compared, since this load uses the same options and may log its
    // warnings again.
    EXPECT_EQ(glmLoadOBJ(path.c_str(), &options, nullptr), nullptr);
    ::testing::internal::GetCapturedStdout();
}

INSTANTIATE_TEST_SUITE_P(Read, Failures, ::testing::ValuesIn(kFailureCases), CaseName());

using Preconditions = ReadFiles;

// The death pattern need only occur somewhere in standard error, so the program name and source
// position around the assertion text don't matter.
TEST_F(Preconditions, NullModelFailsItsAssertion) {
    EXPECT_DEATH(glmFreeModel(nullptr), "failed assertion `model'");
    EXPECT_DEATH(glmFindMaterial(nullptr, "a"), "failed assertion `model'");
    EXPECT_DEATH(glm_detail::_glmLookupGroup(nullptr, "a"), "failed assertion `model'");
}

}  // namespace
