// ppm.cpp: the raw PPM (P6) reader. The header is read line by line: the magic line,
// then comment lines and the three numbers (width, height, maximum value) spread over
// one to three lines; the raster follows directly after the last header line's end.
//
// Whatever a file holds, the reader returns either a fully read image or null after one
// line on standard error that names the file and the problem: a header that ends early,
// an overlong or blank header line, a size that is not positive or too large, a maximum
// value that is not one byte's, and a raster shorter than the size promises.

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "glm/internal.h"

namespace glm_detail {
namespace {

// A header line may hold 69 characters before its line end.
constexpr size_t kLongestHeaderLine = 69;

// Sizes beyond this are refused before anything is allocated.
constexpr int64_t kLargestRasterBytes = int64_t{1} << 30;

enum class LineStatus { Read, EndOfFile, TooLong, Error };

// Reads one line into `line`, without its line end. A last line without a line end
// counts as a line.
LineStatus readHeaderLine(std::FILE* file, std::string& line) {
    line.clear();
    int c;
    while ((c = std::getc(file)) != EOF) {
        if (c == '\n') return LineStatus::Read;
        if (line.size() == kLongestHeaderLine) return LineStatus::TooLong;
        line.push_back(static_cast<char>(c));
    }
    if (std::ferror(file)) return LineStatus::Error;
    return line.empty() ? LineStatus::EndOfFile : LineStatus::Read;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isBlankLine(const std::string& line) {
    for (char c : line)
        if (!isBlank(c)) return false;
    return true;
}

// Reads up to `wanted` integers the way "%d %d %d" does: blanks skipped before each, an
// optional sign, digits; the first text that is not a number ends the line's numbers.
// Values beyond the 64-bit range saturate, which the size checks then refuse.
int readIntegers(const std::string& line, int wanted, int64_t* values) {
    size_t p = 0;
    int read = 0;
    while (read < wanted) {
        while (p < line.size() && isBlank(line[p])) ++p;
        bool negative = false;
        size_t start = p;
        if (p < line.size() && (line[p] == '+' || line[p] == '-')) negative = line[p++] == '-';
        size_t digits = p;
        int64_t value = 0;
        for (; p < line.size() && line[p] >= '0' && line[p] <= '9'; ++p) {
            int digit = line[p] - '0';
            value = value > (INT64_MAX - digit) / 10 ? INT64_MAX : value * 10 + digit;
        }
        if (p == digits) {
            p = start;
            break;
        }
        values[read++] = negative ? -value : value;
    }
    return read;
}

struct PpmHeader {
    int64_t numbers[3];  // width, height, maximum value
    int count;           // how many of them have been read
};

[[nodiscard]] unsigned char* refuse(std::FILE* file, const char* filename, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

unsigned char* refuse(std::FILE* file, const char* filename, const char* format, ...) {
    std::fprintf(stderr, "%s: ", filename);
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    if (file) std::fclose(file);
    return nullptr;
}

// Bytes left in the file after the current position, or -1 when it cannot be told
// (a pipe, say).
int64_t bytesLeft(std::FILE* file) {
    long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return -1;
    long end = std::ftell(file);
    if (std::fseek(file, here, SEEK_SET) != 0) return -1;
    return end < here ? -1 : end - here;
}

}  // namespace
}  // namespace glm_detail

unsigned char* glmReadRawPPM(const char* filename, int* width, int* height) {
    using namespace glm_detail;
    GLM_ASSERT(filename);
    GLM_ASSERT(width);
    GLM_ASSERT(height);

    std::FILE* file = std::fopen(filename, "rb");
    if (!file) {
        std::perror(filename);
        return nullptr;
    }

    std::string line;
    LineStatus status = readHeaderLine(file, line);
    if (status == LineStatus::Error) return refuse(file, filename, "%s", std::strerror(errno));
    if (status == LineStatus::EndOfFile || line.compare(0, 2, "P6") != 0)
        return refuse(file, filename, "Not a raw PPM file");
    if (status == LineStatus::TooLong)
        return refuse(file, filename, "header line longer than %zu characters", kLongestHeaderLine);

    PpmHeader header = {{0, 0, 0}, 0};
    while (header.count < 3) {
        status = readHeaderLine(file, line);
        if (status == LineStatus::Error) return refuse(file, filename, "%s", std::strerror(errno));
        if (status == LineStatus::EndOfFile)
            return refuse(file, filename, "header ends before width, height and maximum value");
        if (status == LineStatus::TooLong)
            return refuse(file, filename, "header line longer than %zu characters",
                          kLongestHeaderLine);
        if (!line.empty() && line[0] == '#') continue;
        if (isBlankLine(line)) return refuse(file, filename, "blank line in header");
        header.count += readIntegers(line, 3 - header.count, &header.numbers[header.count]);
    }

    int64_t w = header.numbers[0];
    int64_t h = header.numbers[1];
    int64_t maximum = header.numbers[2];
    if (w <= 0 || h <= 0)
        return refuse(file, filename, "image size %lld x %lld is not positive",
                      static_cast<long long>(w), static_cast<long long>(h));
    if (w > kLargestRasterBytes / 3 / h)
        return refuse(file, filename, "image size %lld x %lld is too large",
                      static_cast<long long>(w), static_cast<long long>(h));
    // Samples are read as single bytes; a larger maximum would mean two bytes each.
    if (maximum < 1 || maximum > 255)
        return refuse(file, filename, "maximum value %lld is outside 1 to 255",
                      static_cast<long long>(maximum));

    size_t bytes = static_cast<size_t>(w * h * 3);
    int64_t left = bytesLeft(file);
    if (left >= 0 && static_cast<uint64_t>(left) < bytes)
        return refuse(file, filename, "raster holds %lld of %zu bytes",
                      static_cast<long long>(left), bytes);

    auto* pixels = static_cast<unsigned char*>(_glmMalloc(bytes, "glmReadRawPPM()"));
    size_t read = std::fread(pixels, 1, bytes, file);
    if (read != bytes) {
        std::free(pixels);
        return refuse(file, filename, "raster holds %zu of %zu bytes", read, bytes);
    }
    std::fclose(file);
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return pixels;
}
