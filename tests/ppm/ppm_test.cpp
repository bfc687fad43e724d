// The raw PPM reader: the header forms it accepts, each refusal with its one message, and
// every P6 file of the corpus.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include "glm/glm.h"
#include "tests/support/corpus.h"

namespace {

namespace fs = std::filesystem;

// Six pixels whose bytes include a line end and a '#', which must be read as samples.
const std::string kRaster3x2("\n#\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\xff\x00\x80\x7f",
                             18);

// Keeps what one call of the reader left behind. Whoever holds an Outcome owns pixels and releases
// it with std::free, which does nothing for a null pointer.
struct Outcome {
    unsigned char* pixels;
    int width, height;
    std::string errors;  // what went to standard error
};

// Both sizes start at -7, which no accepted image can have, so a test can tell a size the reader
// wrote from one it left alone.
Outcome readImage(const std::string& path) {
    Outcome o{nullptr, -7, -7, ""};
    ::testing::internal::CaptureStderr();
    o.pixels = glmReadRawPPM(path.c_str(), &o.width, &o.height);
    o.errors = ::testing::internal::GetCapturedStderr();
    return o;
}

class PpmTest : public ::testing::Test {
   protected:
    void SetUp() override {
        // mkdtemp replaces the six X's inside the string it is given, so the pattern has to be
        // writable storage, not a literal.
        std::string pattern = (fs::temp_directory_path() / "varnel-ppm-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
    }
    void TearDown() override { fs::remove_all(dir); }

    // The serial number gives each call a new name, image0.ppm, image1.ppm and so on. The stream
    // is a temporary that closes at the end of its statement, so the bytes are in the file before
    // the path is returned.
    std::string file(const std::string& bytes) {
        std::string path = (dir / ("image" + std::to_string(serial++) + ".ppm")).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    fs::path dir;
    int serial = 0;
};

TEST_F(PpmTest, AcceptsEveryHeaderForm) {
    const std::string comment69 = "#" + std::string(68, 'c');
    const std::string headers[] = {
        "P6\n3 2 255\n",
        "P6\n3 2\n255\n",
        "P6\n3\n2 255\n",
        "P6\n3\n2\n255\n",
        "P6\n# a comment\n3 2\n# another\n255\n",
        "P6 9 9 255\n3 2 255\n",           // numbers on the magic line are not read
        "P6\n3 2 255 # size and depth\n",  // text after the numbers is ignored
        "P6\nno number here\n3 2 255\n",   // a line that converts nothing changes nothing
        "P6\r\n3 2\r\n255\r\n",
        "P6\n" + comment69 + "\n3 2 255\n",  // 69 characters fit
        "P6\n+3 2 1\n",
    };
    for (const std::string& header : headers) {
        SCOPED_TRACE(header);
        // The raster starts with a line end and a '#'. A reader that went on skipping blank or
        // comment lines after the last number would lose samples here. The text behind the 18
        // bytes (3 * 2 * 3) must neither be read as samples nor cause a refusal.
        Outcome o = readImage(file(header + kRaster3x2 + "trailing bytes are left alone"));
        ASSERT_NE(o.pixels, nullptr) << o.errors;
        EXPECT_EQ(o.errors, "");
        EXPECT_EQ(o.width, 3);
        EXPECT_EQ(o.height, 2);
        // The length is given because one sample is a zero byte, at which a plain C string would
        // end.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(o.pixels), 18), kRaster3x2);
        std::free(o.pixels);
    }
}

TEST_F(PpmTest, RefusesWithOneMessageNamingTheFile) {
    struct Case {
        std::string bytes;
        std::string problem;
    };
    const std::string long70 = "#" + std::string(69, 'c');
    // The out-of-range sizes are shown clamped to plus or minus 9223372036854775807. 2147483647
    // fits an int, but its square times 3 is about 1.4e19, more than a signed 64-bit product can
    // hold. The 65535 case carries 36 bytes, a full raster at two bytes per sample, and is refused
    // all the same. In the last case the header ends with the file, so the refusal concerns the
    // raster, not the header.
    const Case cases[] = {
        {"", "Not a raw PPM file"},
        {"P", "Not a raw PPM file"},
        {"P3\n3 2\n255\n1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18\n", "Not a raw PPM file"},
        {"\x89PNG" + std::string(200, 'x'), "Not a raw PPM file"},
        {"P6\n", "header ends before width, height and maximum value"},
        {"P6\n3 2\n", "header ends before width, height and maximum value"},
        {"P6\n# only a comment", "header ends before width, height and maximum value"},
        {"P6\n" + long70 + "\n3 2 255\n" + kRaster3x2, "header line longer than 69 characters"},
        {"P6" + std::string(80, ' ') + "\n3 2 255\n" + kRaster3x2,
         "header line longer than 69 characters"},
        {"P6\n\n3 2 255\n" + kRaster3x2, "blank line in header"},
        {"P6\n3 2\n \t\r\n255\n" + kRaster3x2, "blank line in header"},
        {"P6\n0 2 255\n", "image size 0 x 2 is not positive"},
        {"P6\n3 -2 255\n", "image size 3 x -2 is not positive"},
        {"P6\n-99999999999999999999 2 255\n",
         "image size -9223372036854775807 x 2 is not positive"},
        {"P6\n100000 100000 255\n", "image size 100000 x 100000 is too large"},
        {"P6\n2147483647 2147483647 255\n", "image size 2147483647 x 2147483647 is too large"},
        {"P6\n99999999999999999999 1 255\n", "image size 9223372036854775807 x 1 is too large"},
        {"P6\n3 2 0\n" + kRaster3x2, "maximum value 0 is outside 1 to 255"},
        {"P6\n3 2 256\n" + kRaster3x2, "maximum value 256 is outside 1 to 255"},
        {"P6\n3 2 65535\n" + kRaster3x2 + kRaster3x2, "maximum value 65535 is outside 1 to 255"},
        {"P6\n3 2 255\n" + kRaster3x2.substr(0, 17), "raster holds 17 of 18 bytes"},
        {"P6\n3 2 255", "raster holds 0 of 18 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 40));
        std::string path = file(c.bytes);
        Outcome o = readImage(path);
        EXPECT_EQ(o.pixels, nullptr);
        // Comparing the whole text also proves that there is one message only, with the path in
        // front and a single line end.
        EXPECT_EQ(o.errors, path + ": " + c.problem + "\n");
        EXPECT_EQ(o.width, -7);
        EXPECT_EQ(o.height, -7);
        std::free(o.pixels);
    }
}

TEST_F(PpmTest, ReportsFilesThatCannotBeRead) {
    const std::string missing = (dir / "missing.ppm").string();
    const std::string directory = dir.string();
    struct Case {
        std::string path;
        std::string message;
    };
    // On Linux a directory can be opened for reading and only the read fails, so the two paths
    // fail at different steps.
    for (const Case& c : {Case{missing, missing + ": No such file or directory\n"},
                          Case{directory, directory + ": Is a directory\n"}}) {
        Outcome o = readImage(c.path);
        EXPECT_EQ(o.pixels, nullptr);
        EXPECT_EQ(o.errors, c.message);
        EXPECT_EQ(o.width, -7);
    }
}

// A pipe cannot tell its length in advance, so a short raster shows only in the read.
TEST(PpmPipe, ReadsARasterOrRefusesAShortOne) {
    for (size_t raster : {size_t{18}, size_t{17}}) {
        SCOPED_TRACE(raster);
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        std::string bytes = "P6\n3 2 255\n" + kRaster3x2.substr(0, raster);
        // The 29 or 28 bytes fit in the pipe's buffer, so this write does not wait for a reader.
        // The write end has to be closed before the read, or a reader wanting the 18th byte would
        // wait for ever instead of meeting the end of the data.
        ASSERT_EQ(::write(ends[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
        ::close(ends[1]);
        // This path opens the pipe's read end by its descriptor number, since the reader takes
        // only a file name.
        const std::string path = "/dev/fd/" + std::to_string(ends[0]);
        Outcome o = readImage(path);
        ::close(ends[0]);
        if (raster == 18) {
            ASSERT_NE(o.pixels, nullptr) << o.errors;
            EXPECT_EQ(std::string(reinterpret_cast<char*>(o.pixels), 18), kRaster3x2);
            EXPECT_EQ(o.width, 3);
        } else {
            EXPECT_EQ(o.pixels, nullptr);
            EXPECT_EQ(o.errors, path + ": raster holds 17 of 18 bytes\n");
            EXPECT_EQ(o.width, -7);
        }
        std::free(o.pixels);
    }
}

// Every file either gives an image of exactly its declared size, silently, or null and
// one line on standard error that names the file.
TEST(PpmCorpus, EveryFileGivesAnImageOrOneMessage) {
    VARNEL_SKIP_WITHOUT_CORPUS();
    const fs::path root = corpus::root() / "ppm";
    ASSERT_TRUE(fs::is_directory(root)) << root;
    int images = 0;
    int refused = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        const std::string path = entry.path().string();
        SCOPED_TRACE(path);
        Outcome o = readImage(path);
        if (o.pixels) {
            EXPECT_EQ(o.errors, "");
            EXPECT_GT(o.width, 0);
            EXPECT_GT(o.height, 0);
            // The cast comes first so that the product is formed in the wide type; two large int
            // sizes multiplied as int could overflow.
            EXPECT_LE(uintmax_t(o.width) * o.height * 3, entry.file_size());
            std::free(o.pixels);
            ++images;
        } else {
            // Searching backwards from position 0 can match only at the start, so this is a test
            // for the prefix.
            EXPECT_EQ(o.errors.rfind(path + ": ", 0), 0u) << o.errors;
            // The first line end must also be the last character, which allows one line and no
            // more.
            EXPECT_EQ(o.errors.find('\n'), o.errors.size() - 1) << o.errors;
            ++refused;
        }
    }
    // The corpus holds valid images and broken ones; both kinds must have been seen.
    EXPECT_GT(images, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace
