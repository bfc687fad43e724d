// read.h: the OBJ and MTL reader's internals, shared by its source files and its tests.
//
// The reader makes two passes over a file's text with the same word and line rules: the
// first counts, then every array is allocated once at its final size, the second fills.
// The text arrives in stretches of complete lines (blocks read from the file; see
// GlmText), so no stdio call is made per word or number, and words, numbers and
// lines may be of any length.
//
// Its parts, each in a file named for its job: the text of a file (read_input.cpp); bytes,
// words, lines and names (read_text.cpp); numbers (read_numbers.cpp); the statements and
// their classifier (GlmStatement, below), with a handler per statement and pass in
// read_vertices.cpp (v, vn, vt), read_faces.cpp (f), read_lines.cpp (l, p), read_groups.cpp
// (g, o, s) and read_materials.cpp (mtllib, usemtl); the counting scan (read_scan.cpp); the
// passes and the entry points (read.cpp); parts of a file on threads (read_parallel.cpp);
// the MTL reader (read_mtl.cpp); messages (read_report.cpp).
//
// Every failure is reported to the caller in a GlmReadFailure instead of ending the
// process; glmReadOBJ and glmReadMTL print the message and exit, tests and fuzzers call
// the parses below directly.

#ifndef VARNEL_GLM_READ_H
#define VARNEL_GLM_READ_H

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "glm/glm.h"

namespace glm_detail {

// Why a read failed: the message glmReadOBJ prints and its stream, and the same failure
// as glmLoadOBJ reports it.
struct GlmReadFailure {
    bool failed;          // false while nothing went wrong
    bool onStdout;        // the message goes to standard output (else standard error)
    std::string message;  // the whole printed message, line end included
    std::string error;    // "<file>:<line>: <what>" (the line where one applies), no line end
};

// Text of an open file, presented as complete lines: [p, end) is never empty while text
// remains and always ends with a line feed; a last line without one gets one, so a word
// or number scan needs no bound check before the line feed. At least kGlmTextSlack
// initialised bytes follow `end`.
//
// A regular file is read in blocks at explicit offsets, as long as it was when opened:
// nothing of it stays resident, and a file cut shorter meanwhile only ends the text
// early, marked as changed. The buffer holds one block and the line in part before it,
// more only for a longer line. A pipe or FIFO is read once and kept whole in the buffer,
// up to its limit, for the second pass. Character and block devices and sockets are
// refused. Text in memory is handed out in place, a block's complete lines at a time;
// only its end, whose slack would lie past the caller's bytes, is copied.
struct GlmText {
    int fd = -1;           // open for reading, or -1
    const char* path;      // for messages
    const char* memory;    // text in memory: the caller's bytes, read in place; else null
    uint64_t memorySize;   // bytes at memory: lines in place end kGlmTextSlack before it
    bool stream;           // a pipe or FIFO: its text is kept in the buffer as it is read
    size_t block;          // bytes asked of each read
    uint64_t streamLimit;  // the most bytes a stream may give
    uint64_t begin;        // offset of the text's first byte in the file
    uint64_t offset;       // offset of the next byte to read
    uint64_t limit;        // offset to read up to; UINT64_MAX: to the end of the file
    bool bounded;          // the file held the bytes up to `limit`: ending before is a change
    uint64_t firstLine;    // line number at `begin`
    char* buffer;          // malloc'd, `capacity` bytes and the slack
    size_t capacity;       // bytes in buffer for lines
    const char* p;         // next unread byte
    const char* end;       // end of the complete lines read so far
    size_t tailBegin;      // bytes [tailBegin, tailEnd) of buffer: a line read in part
    size_t tailEnd;
    size_t kept;      // a stream read to its end: bytes of its complete text in buffer
    bool replay;      // a stream rewound: the next refill gives the kept text
    bool eof;         // the file has given its last byte
    bool readFailed;  // no more text for a reason other than its end (see problem)
    bool changed;     // the file ended before `limit`: cut shorter while it was read
    int problem;      // a GlmTextProblem: why the file was refused or its reading failed
    uint64_t line;    // line number of p, from 1
    // Where the buffer goes when the text is closed, or null: freed.
    struct GlmTextSpare* spare;
    struct GlmLoadProgress* progress;  // told of the bytes each refill reads, or null
    bool tellsProgress;                // read on the caller's thread, which calls the callback
};

// Why _glmTextOpen refused a file or a read failed.
enum GlmTextProblem {
    GLM_TEXT_NO_PROBLEM,
    GLM_TEXT_NOT_FILE_OR_PIPE,  // a character or block device, or a socket
    GLM_TEXT_TOO_LONG,          // a stream that gives more than its limit
    GLM_TEXT_READ_ERROR,        // the system reported a read error
    GLM_TEXT_STOPPED,           // the progress callback asked the load to stop (the load,
                                // not the text, reports it)
};

// Bytes read per block.
constexpr size_t kGlmTextBlock = size_t(1) << 20;
// Bytes allocated beyond the buffer's capacity, so that scans may load whole words past
// the last line feed; they are zero where no text was read, and their results there are
// never used.
constexpr size_t kGlmTextSlack = 64;
// The most text a pipe or FIFO may give: it is kept whole for the second pass.
constexpr uint64_t kGlmTextStreamLimit = uint64_t(4) << 30;

// A buffer kept between texts opened in turn on one thread: the next text takes it
// instead of allocating its own, and leaves its own here when closed. Allocating and
// freeing a buffer for every part of a file costs a fresh mapping and its page faults
// each time. Freed with _glmTextFreeSpare.
struct GlmTextSpare {
    char* buffer = nullptr;  // malloc'd, `capacity` bytes and the slack, or null
    size_t capacity = 0;
};
void _glmTextFreeSpare(GlmTextSpare* spare);

// What tests may choose smaller than the defaults, to reach block borders and limits
// with small files; and a spare buffer to take and give back.
struct GlmTextSizes {
    size_t block = kGlmTextBlock;
    uint64_t streamLimit = kGlmTextStreamLimit;
    GlmTextSpare* spare = nullptr;
};

// Where a text comes from: the file at `path`, or `size` bytes at `bytes` that stand for a
// file of that name (messages name it, and libraries are found beside it).
struct GlmTextSource {
    const char* path;
    const char* bytes;  // null: the file
    size_t size;
};

// A load's progress: the bytes its texts have read in both passes, told to the options'
// callback by the caller's thread, and whether the callback asked to stop. Texts read on
// other threads only add their bytes; the caller's thread tells the sum.
struct GlmLoadProgress {
    int (*callback)(void* context, uint64_t done, uint64_t total) = nullptr;
    void* context = nullptr;
    uint64_t total = 0;             // bytes of the OBJ text; 0 while not known (a pipe)
    std::atomic<uint64_t> read{0};  // bytes read by every pass: done is half of it
    std::atomic<bool> stopped{false};
    uint64_t due = 0;  // the next call is made once done reaches it
};
// Adds `bytes` read to the progress and, when `tell`, calls the callback once a hundredth
// of the total more is done (a pipe of unknown length: each time done doubles) and before
// done reaches the total, which _glmProgressFinish tells. False once the load must stop.
bool _glmProgressRead(GlmLoadProgress* progress, uint64_t bytes, bool tell);
// The last call, done == total, on the caller's thread. False when the load must stop.
bool _glmProgressFinish(GlmLoadProgress* progress);

// Opens `path` for reading; false when it cannot be opened, is a directory, or is
// neither a regular file nor a pipe (then `problem` says so). A FIFO without a writer
// gives no text instead of waiting for one.
bool _glmTextOpen(GlmText* text, const char* path, const GlmTextSizes& sizes = GlmTextSizes{});
// Opens bytes [begin, end) of the regular file `path` as a text whose first line is
// numbered `line`. `begin` should follow a line end, and `end` too unless it is the
// file's end. The file ending before `end` sets `changed`. False when it cannot be
// opened or is not a regular file.
bool _glmTextOpenRange(GlmText* text, const char* path, uint64_t begin, uint64_t end, uint64_t line,
                       const GlmTextSizes& sizes = GlmTextSizes{});
// Opens `size` bytes at `bytes` as a text named `name`, which the bytes must outlive. The
// bytes need no line feed at the end and nothing readable after them.
void _glmTextOpenMemory(GlmText* text, const char* name, const char* bytes, size_t size,
                        const GlmTextSizes& sizes = GlmTextSizes{});
// _glmTextOpen or _glmTextOpenRange on the file or the bytes of `source`.
bool _glmTextOpen(GlmText* text, const GlmTextSource& source,
                  const GlmTextSizes& sizes = GlmTextSizes{});
bool _glmTextOpenRange(GlmText* text, const GlmTextSource& source, uint64_t begin, uint64_t end,
                       uint64_t line, const GlmTextSizes& sizes = GlmTextSizes{});
void _glmTextClose(GlmText* text);
// Back to the first byte for another pass, which reads exactly the bytes this one did;
// false on a read failure.
bool _glmTextRewind(GlmText* text);
// Called when every complete line is consumed: the next complete lines. False when no
// text is left.
bool _glmTextRefill(GlmText* text);
// Sets `failure` from a refused file or a failed read with the message of its problem,
// given the reader's name ("glmReadOBJ()"); false, with nothing set, for a problem that
// has no message of its own.
bool _glmSetTextProblem(GlmReadFailure* failure, const GlmText& text, const char* reader);
// Called by _glmTextRewind before it rewinds, when set; lets a test change the file
// between the passes.
extern void (*_glmTextBeforeRewind)(const GlmText* text);

// Lexing: bytes, words, lines and names (read_text.cpp).

// The blanks: white space in the C locale other than the line feed.
inline constexpr char kGlmBlanks[] = " \t\r\v\f";

// How the word and line rules see a byte.
enum : uint8_t {
    GLM_BYTE_WORD,       // part of a word: everything but the four below
    GLM_BYTE_BLANK,      // one of kGlmBlanks
    GLM_BYTE_FEED,       // '\n'
    GLM_BYTE_BACKSLASH,  // '\\': continues the line when a line end follows
};

struct GlmByteClasses {
    uint8_t of[256];
};

constexpr GlmByteClasses _glmMakeByteClasses() {
    GlmByteClasses classes{};
    for (unsigned c = 0; c < 256; ++c) classes.of[c] = GLM_BYTE_WORD;
    for (const char* blank = kGlmBlanks; *blank; ++blank)
        classes.of[static_cast<unsigned char>(*blank)] = GLM_BYTE_BLANK;
    classes.of[static_cast<unsigned char>('\n')] = GLM_BYTE_FEED;
    classes.of[static_cast<unsigned char>('\\')] = GLM_BYTE_BACKSLASH;
    return classes;
}

inline constexpr GlmByteClasses kGlmByteClasses = _glmMakeByteClasses();

inline uint8_t _glmByteClass(const char* p) {
    return kGlmByteClasses.of[static_cast<unsigned char>(*p)];
}

inline bool _glmIsBlank(char c) {
    return kGlmByteClasses.of[static_cast<unsigned char>(c)] == GLM_BYTE_BLANK;
}

// White space: a blank or the line feed.
inline bool _glmIsSpace(char c) {
    return c == '\n' || _glmIsBlank(c);
}

// A backslash at p that continues the line: directly before LF or CR LF. The bytes read
// stay inside the block: a byte other than LF is never the last of it.
inline bool _glmIsContinuation(const char* p) {
    return p[0] == '\\' && (p[1] == '\n' || (p[1] == '\r' && p[2] == '\n'));
}

bool _glmSkipSpaceAcrossLines(GlmText* text);

// Skips white space: the C locale's six bytes and a backslash directly before a line end
// (a line continuation). False at the end of the text. Blanks within a line are skipped
// here; line ends and new blocks are the out-of-line part's.
inline bool _glmSkipSpace(GlmText* text) {
    const char* p = text->p;
    if (p != text->end) {
        for (;;) {
            uint8_t kind = _glmByteClass(p);
            if (kind == GLM_BYTE_WORD) {
                text->p = p;
                return true;
            }
            if (kind == GLM_BYTE_BLANK) {
                ++p;
            } else if (kind == GLM_BYTE_FEED && p + 1 != text->end) {
                ++p;
                ++text->line;
            } else {
                break;
            }
        }
    }
    text->p = p;
    return _glmSkipSpaceAcrossLines(text);
}

// Skips blanks and line continuations but stops at a line end. True when a byte other
// than a line end follows.
bool _glmSkipBlanks(GlmText* text);

// The numbers on this line: up to `most` of them into `values`, each after the blanks (and
// line continuations) before it, none past the line's end. Stops at the first word that is
// not a number. With `wholeWords` a number must be all of its word ("2.png" is no number)
// and the word that stops the reading is left unread; without, a number is read as "%f"
// reads it and the rest of its word is left. Returns how many numbers were read; *overflow
// tells whether the word that stopped them is a number out of float's range (consumed
// unless `wholeWords`).
int _glmReadNumbersOnLine(GlmText* text, float* values, int most, bool wholeWords, bool* overflow);

// The next word: white space skipped, then bytes up to the next white space. False at the
// end of the text. The view stays valid until the next call that may cross a line end.
inline bool _glmReadWord(GlmText* text, std::string_view* word) {
    if (!_glmSkipSpace(text)) return false;
    const char* first = text->p;
    const char* p = first + 1;                 // a word has one byte at least
    if (_glmByteClass(p) == GLM_BYTE_BLANK) {  // the usual keyword: v, f
        text->p = p;
        *word = std::string_view(first, 1);
        return true;
    }
    for (;;) {
        while (_glmByteClass(p) == GLM_BYTE_WORD) ++p;
        if (*p != '\\' || _glmIsContinuation(p)) break;
        ++p;
    }
    text->p = p;
    *word = std::string_view(first, static_cast<size_t>(p - first));
    return true;
}

// The first line feed at or after p, which must lie in the block (whose last byte is one).
// Loads 16 bytes at a time, reaching at most 15 past the feed, inside the slack.
inline const char* _glmFindFeed(const char* p) {
#if defined(__SSE2__)
    const __m128i feed = _mm_set1_epi8('\n');
    for (;; p += 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, feed)));
        if (mask) return p + __builtin_ctz(mask);
    }
#else
    while (*p != '\n') ++p;
    return p;
#endif
}

void _glmSkipLineAcrossBlocks(GlmText* text);

// A line whose feed is at `feed` and which begins before `first` goes on past it: a
// backslash directly before LF or CR LF.
inline bool _glmContinuedAt(const char* first, const char* feed) {
    return (feed > first && feed[-1] == '\\') ||
           (feed - 1 > first && feed[-1] == '\r' && feed[-2] == '\\');
}

// Skips to just past the end of the current line; continued lines are part of it.
inline void _glmSkipLine(GlmText* text) {
    const char* p = text->p;
    if (p != text->end) {
        const char* feed = _glmFindFeed(p);
        if (!_glmContinuedAt(p, feed)) {
            text->p = feed + 1;
            ++text->line;
            return;
        }
    }
    _glmSkipLineAcrossBlocks(text);
}
// The rest of the current line less its line end (LF or CR LF); each line continuation
// in it becomes one blank. Leaves the text just past the line end.
void _glmRestOfLine(GlmText* text, std::string* rest);

// The three name rules. A name from a line by the exact rules (library, material use,
// newmtl): the second white-space separated word of `rest` when it has two or more, else
// its first, else empty.
std::string _glmNameOnLine(const std::string& rest);
// A name by the exported rules: the rest of a line with a "#" comment cut off and the
// surrounding white space trimmed.
std::string _glmTrimmedName(const std::string& rest);
// The text with the white space around it trimmed, everything inside kept (an unknown MTL
// statement's value).
std::string _glmTrimmed(const std::string& text);
// A group or library name as a C string keeps it: cut at a NUL byte, in both passes alike.
std::string _glmCName(const std::string& name);

// Numbers (read_numbers.cpp and here).

enum GlmNumberResult {
    GLM_NUMBER_OK,
    GLM_NUMBER_NONE,      // no number at this point (nothing is consumed)
    GLM_NUMBER_OVERFLOW,  // a number too large for its type (consumed)
};

// A number as "%f" reads it into a float: white space, line ends included, skipped; a
// sign ('+' too); decimal or hexadecimal digits with an exponent; inf, infinity, nan.
// Underflow gives zero or a subnormal, as strtof does.
inline GlmNumberResult _glmReadFloat(GlmText* text, float* value);
// Up to `most` numbers that stand on the current line (continuations included), each read
// by `read` (float* -> GlmNumberResult) into `out`: stops at the line end, at the first word
// that is no number and at a number out of range. Returns how many were read.
template <typename Read>
int _glmReadNumbersOnLine(GlmText* text, float* out, int most, Read read);

// The float at the start of [first, last), without skipping white space; sets *next past
// it. The text must go on to a line feed at or before `last` (a block always does).
GlmNumberResult _glmParseFloat(const char* first, const char* last, float* value,
                               const char** next);

inline constexpr uint64_t kGlmPowersOfTenInt[] = {1u,
                                                  10u,
                                                  100u,
                                                  1000u,
                                                  10000u,
                                                  100000u,
                                                  1000000u,
                                                  10000000u,
                                                  100000000u,
                                                  1000000000u,
                                                  10000000000u,
                                                  100000000000u,
                                                  1000000000000u,
                                                  10000000000000u,
                                                  100000000000000u,
                                                  1000000000000000u,
                                                  10000000000000000u,
                                                  100000000000000000u,
                                                  1000000000000000000u,
                                                  10000000000000000000u};

// The count of decimal digits at p when fewer than eight, with *value set to the number
// they make; 8 when there are eight or more (then *value is not set). Reads the eight
// bytes at p in one load: a block is followed by slack, so they are always readable.
// Converting them together replaces a multiply, an add and a compare per digit.
inline int _glmShortDigits(const char* p, uint64_t* value) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    uint64_t bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    // Each byte less '0': a digit gives 0 to 9, any other byte a value with its high bit
    // set here or once 0x76 is added. A borrow or carry from a byte that is not a digit
    // reaches only the bytes after it, so the first such byte is always found.
    uint64_t digits = bytes - 0x3030303030303030u;
    uint64_t others = (digits | (digits + 0x7676767676767676u)) & 0x8080808080808080u;
    if (others == 0) return 8;
    int count = __builtin_ctzll(others) >> 3;
    if (count == 0) return 0;
    // The digits to the top bytes, zeros before them: the eight-digit number they make.
    digits <<= 64 - 8 * count;
    digits = (digits * (1 + (10 << 8)) >> 8) & 0x00FF00FF00FF00FFu;
    digits = (digits * (1 + (100 << 16)) >> 16) & 0x0000FFFF0000FFFFu;
    *value = (digits * (1 + (uint64_t(10000) << 32))) >> 32;
    return count;
#else
    uint64_t total = 0;
    unsigned digit;
    int count = 0;
    for (; count < 8 && (digit = unsigned(static_cast<unsigned char>(p[count])) - '0') <= 9;
         ++count)
        total = total * 10 + digit;
    if (count < 8) *value = total;
    return count;
#endif
}

// Reads the run of decimal digits at *cursor, moving past it; returns how many there
// were and sets *value to the number they make (modulo 2^64 beyond 19 digits).
inline int _glmReadDigits(const char** cursor, uint64_t* value) {
    const char* p = *cursor;
    int count = _glmShortDigits(p, value);
    if (count < 8) {
        *cursor = p + count;
        return count;
    }
    const char* first = p;
    uint64_t total = 0;
    unsigned digit;
    while ((digit = unsigned(static_cast<unsigned char>(*p)) - '0') <= 9) {
        total = total * 10 + digit;
        ++p;
    }
    *cursor = p;
    *value = total;
    return int(p - first);
}

// A face index as "%d" reads it into a 32-bit int, at *cursor (white space is skipped by
// the caller); moves *cursor past it. Leading zeros are allowed. The scan stops at the
// first byte that is not a digit, so it needs no bound inside a block.
inline GlmNumberResult _glmParseIndex(const char** cursor, int32_t* value) {
    const char* p = *cursor;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    uint64_t magnitude = 0;
    int digits = _glmShortDigits(p, &magnitude);
    if (digits == 0) return GLM_NUMBER_NONE;
    if (digits < 8) {  // no overflow: below 10^7
        *cursor = p + digits;
        *value = negative ? -int32_t(magnitude) : int32_t(magnitude);
        return GLM_NUMBER_OK;
    }
    while (*p == '0') ++p;
    digits = _glmReadDigits(&p, &magnitude);
    *cursor = p;
    const uint64_t limit = negative ? uint64_t(1) << 31 : (uint64_t(1) << 31) - 1;
    if (digits > 10 || magnitude > limit) return GLM_NUMBER_OVERFLOW;
    *value = negative ? int32_t(-int64_t(magnitude)) : int32_t(magnitude);
    return GLM_NUMBER_OK;
}

// Powers of ten that float holds exactly.
inline constexpr float kGlmFloatPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                                 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
// Powers of ten that double holds exactly.
inline constexpr double kGlmPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

inline unsigned _glmDigitAt(const char* p) {
    return unsigned(static_cast<unsigned char>(*p)) - '0';
}

// The usual coordinate, [-]digits.digits with fewer than eight digits on each side and
// white space after it, at p: the value the common rule below gives by its first case
// (mantissa and power of ten exact in float), without its other checks. Its first try.
// Returns the byte after it, or null to leave it to the rest of the rule.
inline __attribute__((always_inline)) const char* _glmParseUsualFloat(const char* p, float* value) {
    const bool negative = *p == '-';
    p += negative;
    uint64_t whole = _glmDigitAt(p), fraction = 0;
    int digits = 1;  // most often one, which needs no conversion
    if (whole > 9 || p[1] != '.') digits = _glmShortDigits(p, &whole);
    if (digits == 0 || digits == 8 || p[digits] != '.') return nullptr;
    p += digits + 1;
    int places = _glmShortDigits(p, &fraction);
    if (places == 0 || places == 8) return nullptr;
    p += places;
    if (_glmByteClass(p) != GLM_BYTE_BLANK && *p != '\n') return nullptr;
    uint64_t mantissa = whole * kGlmPowersOfTenInt[places] + fraction;
    if (mantissa > (uint32_t(1) << 24)) return nullptr;
    float exact = float(mantissa) / kGlmFloatPowersOfTen[places];
    *value = negative ? -exact : exact;
    return p;
}

// The common decimal number, [sign] digits [. digits] [e [sign] digits], with at most 19
// digits: with a mantissa and a power of ten that float holds exactly, one correctly
// rounded float operation; else, when double holds them exactly, one correctly rounded
// double operation, then rounded to float. That second rounding is exact except where
// the double lies on the midpoint between two floats, which is left to the general path.
// (Such results, 1e-22 to 9e37, lie within float's normal range.) False when not handled.
inline __attribute__((always_inline)) bool _glmParseCommonFloat(const char* p, float* value,
                                                                const char** next) {
    if (const char* after = _glmParseUsualFloat(p, value)) {
        *next = after;
        return true;
    }
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    uint64_t mantissa = 0;
    int digits = _glmReadDigits(&p, &mantissa), exponent = 0;
    if (*p == '.') {
        ++p;
        uint64_t fraction = 0;
        int places = _glmReadDigits(&p, &fraction);
        if (places > 0) {
            if (digits + places > 19) return false;
            mantissa = mantissa * kGlmPowersOfTenInt[places] + fraction;
            digits += places;
            exponent = -places;
        }
    }
    if (digits == 0 || digits > 19 || *p == 'x' || *p == 'X') return false;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        const bool down = *q == '-';
        if (*q == '-' || *q == '+') ++q;
        if (_glmDigitAt(q) <= 9) {
            int power = 0;
            for (; _glmDigitAt(q) <= 9; ++q) {
                if (power > 1000) return false;
                power = power * 10 + int(_glmDigitAt(q));
            }
            exponent += down ? -power : power;
            p = q;
        }
    }
    if (mantissa <= (uint32_t(1) << 24) && exponent >= -10 && exponent <= 10) {
        // Both operands exact in float: one correctly rounded float operation.
        float exact = exponent < 0 ? float(mantissa) / kGlmFloatPowersOfTen[-exponent]
                                   : float(mantissa) * kGlmFloatPowersOfTen[exponent];
        *value = negative ? -exact : exact;
        *next = p;
        return true;
    }
    if (mantissa > (uint64_t(1) << 53) || exponent < -22 || exponent > 22) return false;
    double result = exponent < 0 ? double(mantissa) / kGlmPowersOfTen[-exponent]
                                 : double(mantissa) * kGlmPowersOfTen[exponent];
    uint64_t bits;
    std::memcpy(&bits, &result, sizeof bits);
    if ((bits & 0x1FFFFFFFu) == 0x10000000u) return false;
    *value = static_cast<float>(negative ? -result : result);
    *next = p;
    return true;
}

inline GlmNumberResult _glmReadFloat(GlmText* text, float* value) {
    if (!_glmSkipSpace(text)) return GLM_NUMBER_NONE;
    const char* next = text->p;
    GlmNumberResult result = _glmParseCommonFloat(text->p, value, &next)
                                 ? GLM_NUMBER_OK
                                 : _glmParseFloat(text->p, text->end, value, &next);
    text->p = next;
    return result;
}

template <typename Read>
int _glmReadNumbersOnLine(GlmText* text, float* out, int most, Read read) {
    int count = 0;
    while (count < most && _glmSkipBlanks(text) && read(&out[count]) == GLM_NUMBER_OK) ++count;
    return count;
}

// Whether the exact reading would take a corner at p: a digit, or a sign before one.
inline bool _glmStartsCorner(const char* p) {
    if (*p == '-' || *p == '+') ++p;
    return unsigned(static_cast<unsigned char>(*p)) - '0' <= 9;
}

// Statements.

// The statements of an OBJ file the reader tells apart. Both passes, the counting scan
// and the cutting of a file into parts switch on these, as _glmStatementOf finds them, and
// the passes call each one's handlers from the table of its rules (kGlmExactRules,
// kGlmExportedRules): adding a statement is a value here, its word in _glmStatementOf, a
// handler for each pass that reads it and their row in the tables.
enum GlmStatement : uint8_t {
    GLM_STATEMENT_OTHER,      // a word the rules do not read: the line is skipped
    GLM_STATEMENT_COMMENT,    // a word beginning with '#': the line is skipped
    GLM_STATEMENT_VERTEX,     // v
    GLM_STATEMENT_NORMAL,     // vn
    GLM_STATEMENT_TEXCOORD,   // vt
    GLM_STATEMENT_REFUSED,    // exact rules: another word beginning with v, which fails the read
    GLM_STATEMENT_FACE,       // f
    GLM_STATEMENT_GROUP,      // g
    GLM_STATEMENT_OBJECT,     // o
    GLM_STATEMENT_LIBRARY,    // mtllib
    GLM_STATEMENT_MATERIAL,   // usemtl
    GLM_STATEMENT_LINE,       // exported rules: l
    GLM_STATEMENT_POINT,      // exported rules: p
    GLM_STATEMENT_SMOOTHING,  // exported rules: s
    GLM_STATEMENT_COUNT
};

// The statements both rule sets know by one letter.
inline GlmStatement _glmLetterStatement(char letter) {
    switch (letter) {
        case 'f':
            return GLM_STATEMENT_FACE;
        case 'g':
            return GLM_STATEMENT_GROUP;
        case 'o':
            return GLM_STATEMENT_OBJECT;
        default:
            return GLM_STATEMENT_OTHER;
    }
}

// The statement a keyword makes. The exact rules know a statement by its first letter
// (and a v line's kind by its second), as glmReadOBJ always has; the exported rules by
// the whole word.
template <bool Exported>
inline GlmStatement _glmStatementOf(std::string_view word) {
    if (word[0] == '#') return GLM_STATEMENT_COMMENT;
    if (!Exported) {
        switch (word[0]) {
            case 'v':
                if (word.size() == 1) return GLM_STATEMENT_VERTEX;
                return word[1] == 'n'   ? GLM_STATEMENT_NORMAL
                       : word[1] == 't' ? GLM_STATEMENT_TEXCOORD
                                        : GLM_STATEMENT_REFUSED;
            case 'm':
                return GLM_STATEMENT_LIBRARY;
            case 'u':
                return GLM_STATEMENT_MATERIAL;
            default:
                return _glmLetterStatement(word[0]);
        }
    }
    switch (word.size()) {
        case 1:
            switch (word[0]) {
                case 'v':
                    return GLM_STATEMENT_VERTEX;
                case 'l':
                    return GLM_STATEMENT_LINE;
                case 'p':
                    return GLM_STATEMENT_POINT;
                case 's':
                    return GLM_STATEMENT_SMOOTHING;
                default:
                    return _glmLetterStatement(word[0]);
            }
        case 2:
            return word == "vn"   ? GLM_STATEMENT_NORMAL
                   : word == "vt" ? GLM_STATEMENT_TEXCOORD
                                  : GLM_STATEMENT_OTHER;
        case 6:
            return word == "mtllib"   ? GLM_STATEMENT_LIBRARY
                   : word == "usemtl" ? GLM_STATEMENT_MATERIAL
                                      : GLM_STATEMENT_OTHER;
        default:
            return GLM_STATEMENT_OTHER;
    }
}

inline GlmStatement _glmStatementOf(std::string_view word, bool exported) {
    return exported ? _glmStatementOf<true>(word) : _glmStatementOf<false>(word);
}

// Failures and warnings.

// Sets `failure` (the first failure wins) from a printf-style text, "<file>:<line>: <what>":
// the caller's error is the text, the printed message "<operation> failed: <text>\n" on
// standard error.
void _glmSetFailure(GlmReadFailure* failure, const char* operation, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// The same with both texts given, for a failure printed in a form of its own.
void _glmSetFailureTexts(GlmReadFailure* failure, bool onStdout, std::string message,
                         std::string error);
// Prints the failure's message on its stream and ends the process with exit status 1.
[[noreturn]] void _glmFailReading(const GlmReadFailure& failure);

// Bytes of a word, name or path from a file that a message quotes.
constexpr size_t kGlmQuoteBytes = 200;
// The text as a message quotes it: whole, or its first kGlmQuoteBytes bytes and "...".
std::string _glmQuote(std::string_view text);
// The text a printf-style format and its arguments make.
std::string _glmFormatText(const char* format, va_list args);

// A warning about the file being read: `text` ("<file>:<line>: <what>") to the options'
// callback, or "<operation> warning: <text>\n" on standard output when there is none.
void _glmWarn(const GlmLoadOptions* options, const char* operation, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// The same with both texts given: `printed` (line end included) when there is no callback.
void _glmWarnTexts(const GlmLoadOptions* options, const std::string& printed,
                   const std::string& reported);

// A warning kept instead of given out: as printed, and as a callback receives it.
struct GlmKeptWarning {
    std::string printed;
    std::string reported;
};
// While one lives, the warnings of its thread are kept in `warnings` instead of given out,
// for a reading that may still be abandoned (and made again) to give them out once it is
// sure to stand.
class GlmWarningsKept {
   public:
    explicit GlmWarningsKept(std::vector<GlmKeptWarning>* warnings);
    ~GlmWarningsKept();
    GlmWarningsKept(const GlmWarningsKept&) = delete;
    GlmWarningsKept& operator=(const GlmWarningsKept&) = delete;

   private:
    std::vector<GlmKeptWarning>* outer_;
};

// The largest count of any kind: loops run from 1 to the count inclusive in 32 bits.
constexpr uint64_t kGlmMaxCount = UINT32_MAX - 1;

// The parse state.

// A group record's place in the passes: the first counts its triangles in `capacity`;
// in the filling pass triangles [filled, capacity) of its list are still to come.
// Reading the file whole, filled starts at 0; a part of the file fills the stretch of
// each list that its lines give.
struct GlmGroupSlot {
    GlmGroup* group;    // null while a part is counted: groups are made once all are
    uint32_t capacity;  // the first pass's count of the group's triangles, or the end of
                        // the part's stretch
    uint32_t filled;    // the next entry to fill
};

// A slot of the table that finds a group record by its key. The key itself is not kept:
// a lookup compares the record's own name (and material) where the hashes agree.
struct GlmRecordSlot {
    uint32_t hash;    // of the key
    uint32_t record;  // index into records, plus one; 0 for an empty slot
};

// A polygon of four or more corners: its fan's first triangle and its corner count.
struct GlmPolygon {
    uint32_t firstTriangle;
    uint64_t corners;
};

// One parsed library: element 0 "default" (what stands before the first newmtl), then
// one material per newmtl, in a malloc'd array the holder frees.
struct GlmMaterialLibrary {
    GlmMaterial* materials;
    uint32_t count;
    bool missing;                 // the file could not be opened
    std::vector<uint64_t> lines;  // exported rules: the line of each material's newmtl
};

// Libraries merged into one model's materials by the exported rules.
struct GlmMaterialMerge {
    std::unordered_map<std::string, uint32_t> names;  // index of each material's name
    uint32_t capacity;                                // records allocated at model->materials
    bool defaultGiven;                                // a library's "default" filled material 0
};

// What a part of the file does to the model that depends on the lines before it, kept in
// file order and replayed by _glmReplayPartEvents once every part is filled.
// By the exported rules a part's counting pass keeps its group, object, material use and
// library lines instead, for the join of the counts to apply them in file order.
enum GlmPartEventKind {
    GLM_EVENT_WARNING,          // text: as printed, reported: as a callback receives it
    GLM_EVENT_GROUP,            // a group line: the group takes the current material
    GLM_EVENT_MATERIAL,         // a material use line naming `text`, at `line`
    GLM_EVENT_SELECT_GROUP,     // exported: a g or o line naming the group `text`
    GLM_EVENT_SELECT_MATERIAL,  // exported: a usemtl line naming `text`, at `line`
    GLM_EVENT_LIBRARY,          // exported: a mtllib line naming `text`, at `line`
};

struct GlmPartEvent {
    GlmPartEventKind kind;
    GlmGroup* group;
    std::string text;
    std::string reported;
    uint64_t line;
};

// A part of an OBJ file read on a thread of its own: its text starts at a line that no
// statement before it can run on into, and nothing it counts or fills depends on the
// parts before it except through the offsets its parse starts from. Its parse's first
// record stands for the group current where the part starts, unknown while it is
// counted; the others are the groups its lines name.
//
// By the exported rules a part's records are stretches instead: the first stands for
// what is current where the part starts, and each group, object or material use line
// starts the next; the join of the counts finds each stretch's record.
struct GlmObjPart {
    std::vector<std::string> names;      // counted: each record's name ("" for the first)
    std::vector<std::string> libraries;  // counted: material library names, in order
    uint64_t feeds;                      // counted: line feeds in the part
    std::vector<GlmPartEvent> events;    // counted (exported rules), then filled
    bool smoothingSet;                   // counted: the part has an s line ...
    uint32_t smoothingLast;              // ... and the last one names this group
    // Exported rules: the first vertex colour of any part makes the model's colours, under
    // this lock; the part keeps the array once it has seen it.
    std::mutex* colorsLock;
    float* colors;
};

// The sizes of the arrays: the first pass's counts; in the filling pass the running
// counters, from where the text starts, and the counts they must reach where it ends.
struct GlmObjCounts {
    uint64_t vertices, normals, texcoords, triangles;
    uint64_t verticesEnd, normalsEnd, texcoordsEnd, trianglesEnd;
    uint64_t lines, points;  // exported rules: line segments and points
    uint64_t linesEnd, pointsEnd;
};

// The group records and which one is current.
struct GlmObjGroups {
    // Records in the order they were made, and each one's key: its name by the exact
    // rules, its name and material by the exported ones.
    std::vector<GlmGroupSlot> records;
    std::vector<GlmRecordSlot> table;  // records by key
    size_t tableUsed;                  // slots in use
    // The record each group (and, exported, object and material) statement selects, as the
    // first pass found it; the second pass follows the list instead of looking names up.
    std::vector<uint32_t> selections;
    std::vector<uint32_t> materials;  // exported: the material current at each selection
    size_t selected;                  // selections followed so far
    uint32_t currentIndex;            // index of the current record
    GlmGroupSlot* current;            // the filling pass's current record
    GlmGroup* replayed;               // the current group of a replay of part events
    std::string name;                 // exported: the current group's name
};

// The material libraries and the current material.
struct GlmObjLibraries {
    uint32_t material;  // the current material
    // Exact rules: the first index of each name among the model's materials.
    std::unordered_map<std::string, uint32_t> materials;
    // Libraries parsed so far by name: each is read once however often it is named.
    std::unordered_map<std::string, GlmMaterialLibrary> parsed;
    GlmMaterialLibrary* last;  // exact: the library the model keeps
    GlmMaterialMerge merge;    // exported: the libraries merged so far
};

// A corner of an l or p statement as written: a vertex index and, for "v/vt", a texture
// coordinate index.
struct GlmLineCorner {
    int32_t vertex;
    int32_t texcoord;
    bool hasTexcoord;
};

// What only the exported rules keep.
struct GlmObjExported {
    std::vector<GlmPolygon> polygons;    // polygons the fan may not suit, cut after the pass
    uint64_t verticesFrom;               // filling: vertices after this one are this text's own
    std::vector<GlmLineCorner> corners;  // of the l or p statement being read
    bool smoothingNamed;                 // counting: an s line names a group other than 0
    uint32_t smoothingGroup;             // filling: the current s group
    uint64_t spelledNumbers;             // numbers spelled as NaN or infinity, as read so far
    uint64_t firstSpelledLine;           // the line of the first
};

// The state of a pass over an OBJ file, or over one part of it.
struct GlmObjParse {
    GlmModel* model;
    GlmText text;
    GlmReadFailure* failure;
    const GlmLoadOptions* options;  // rules and where warnings go
    GlmObjPart* part;               // null: the whole file
    bool hugePages;  // the arrays are filled by several threads: allocate them in huge pages
    GlmObjCounts counts;
    GlmObjGroups groups;
    GlmObjLibraries libraries;
    GlmObjExported extras;
    std::string_view keyword;  // of the statement being handled, while its handler runs
    uint64_t statementLine;    // line of the keyword being handled
    std::string scratch;       // a rest of line
};

// Helpers of the passes (read.cpp).

// Whether the parse reads by the exported rules.
inline bool _glmExported(const GlmObjParse* parse) {
    return (parse->options->flags & GLM_LOAD_EXACT) == 0;
}

// Adds `amount` to a count; false, with the failure set, past kGlmMaxCount `kind`.
bool _glmCountAdd(GlmObjParse* parse, uint64_t* counter, uint64_t amount, const char* kind);
// The failure of a filling pass that meets what the counting pass did not count.
void _glmFailPassesDisagree(GlmObjParse* parse);
// A warning of the OBJ reader from a printf-style text: given out at once, or kept by a
// part of the file for the caller to give out in file order.
void _glmWarnOBJ(GlmObjParse* parse, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The handlers of the statements, each named after its keyword: _glmCount... for the
// counting pass, _glmFill... for the filling one. Each is called with the keyword read and
// leaves the text at the next statement; false, with the failure set, on a failure.

// Coordinates (read_vertices.cpp): v, vn, vt.
bool _glmCountV(GlmObjParse* parse);
bool _glmCountVn(GlmObjParse* parse);
bool _glmCountVt(GlmObjParse* parse);
bool _glmFillV(GlmObjParse* parse);
bool _glmFillVn(GlmObjParse* parse);
bool _glmFillVt(GlmObjParse* parse);
// Exact rules: a word beginning with v that names no coordinate fails the read.
bool _glmRefuseV(GlmObjParse* parse);

// Lines and points (read_lines.cpp), exported rules: l, p, and the segment of a two-corner
// face.
bool _glmCountL(GlmObjParse* parse);
bool _glmFillL(GlmObjParse* parse);
bool _glmCountP(GlmObjParse* parse);
bool _glmFillP(GlmObjParse* parse);
// The segment between two resolved corners in the next slot of the model's lines, with the
// current material; false, with the failure set, when there is no slot left.
bool _glmStoreSegment(GlmObjParse* parse, const uint32_t vertices[2], const uint32_t texcoords[2]);

// Faces (read_faces.cpp): f, and the exported rules' cutting of polygons after the pass.
bool _glmCountF(GlmObjParse* parse);
bool _glmFillF(GlmObjParse* parse);
// Exported rules: each polygon of four or more corners that is not convex is cut again;
// the filling pass cuts those whose vertices it has filled, this the ones it left for after
// the pass (in parse->extras.polygons).
void _glmCutPolygons(GlmObjParse* parse);
// An index as written made one that names an existing element of `kind` ("vertex",
// "texture coordinate", "normal"): a negative index counts back from the `read` items
// before the statement. One that names none fails the read, but by the exported rules a
// texture coordinate or normal index becomes 0 with a warning. False on a failure.
bool _glmResolveIndex(GlmObjParse* parse, const char* kind, int32_t written, uint64_t read,
                      uint32_t total, uint32_t* index);

// The quick look at a face line by the counting scan and pass: its corners when every one
// is plain: fields of digits with an optional leading minus, joined by single slashes, no
// corner but the last with more slashes than the first has (or two, when it has more),
// corners apart by blanks. p is just past the keyword; sets *lineEnd to the line's feed.
// False when the line holds anything else (a continuation included) or no corner.
bool _glmCountPlainFace(const char* p, int64_t* corners, const char** lineEnd);
// Whether a face whose last line ends at the line feed `feed` ends there, in text whose
// complete lines end at `end`: the next byte other than white space (line ends and
// continuations included) lies before `end` and cannot begin a corner. False when that
// byte lies beyond the text: the exact reading must look.
bool _glmFaceEndsAtLine(const char* feed, const char* end);

// Groups (read_groups.cpp): g, o, and the records they select.
bool _glmCountG(GlmObjParse* parse);
bool _glmFillG(GlmObjParse* parse);
// Exported rules: an object line is a group line.
bool _glmCountO(GlmObjParse* parse);
bool _glmFillO(GlmObjParse* parse);
// The first record of a counting pass: "default", or the group current where a part starts.
bool _glmSelectFirstRecord(GlmObjParse* parse);
// The next record the counting pass selected made current for the filling pass; false,
// with the failure set, when there is none.
bool _glmFollowSelection(GlmObjParse* parse);
// The index of the record of the group `name` (a C string) by the exact rules, made when
// new; false, with the failure set, past the limit of groups.
bool _glmGroupRecord(GlmObjParse* parse, const std::string& name, uint32_t* index);
// The record of that name and, by the exported rules, that material made current for both
// passes; made when new.
bool _glmSelectRecord(GlmObjParse* parse, const std::string& name, uint32_t material);
// Exported rules: the record of the current group and `material`, found or filed anew.
bool _glmSelectMaterialRecord(GlmObjParse* parse, uint32_t material);
// Exported rules: the stretch of a part's triangles that a selecting line of the kind
// (GLM_EVENT_SELECT_GROUP or GLM_EVENT_SELECT_MATERIAL) naming `name` at `line` starts,
// while the part is counted.
void _glmStartPartStretch(GlmObjParse* parse, GlmPartEventKind kind, std::string name,
                          uint64_t line);
// Exported rules: the group `name` (a trimmed C string) made current, as a g or o line
// does, with the current material.
bool _glmSelectGroupNamed(GlmObjParse* parse, const std::string& name);
// Exported rules: the smoothing group statement s. The counting pass notes whether the file
// names a group; the filling pass makes the group current for the triangles after it.
bool _glmCountS(GlmObjParse* parse);
bool _glmFillS(GlmObjParse* parse);

// Libraries and materials (read_materials.cpp): mtllib, usemtl.
bool _glmCountMtllib(GlmObjParse* parse);
bool _glmCountUsemtl(GlmObjParse* parse);
bool _glmFillUsemtl(GlmObjParse* parse);
// Exported rules: the material `name` (trimmed) of a usemtl line at `line` made current,
// with the record of the current group and that material.
bool _glmUseMaterialNamed(GlmObjParse* parse, const std::string& name, uint64_t line);
// Exported rules: the libraries of a mtllib line at `line` whose trimmed name is `whole`
// merged into the model's materials. False with the failure set.
bool _glmUseLibraryLine(GlmObjParse* parse, const std::string& whole, uint64_t line);
// The materials map of parse from its model's materials.
void _glmMapMaterials(GlmObjParse* parse);
// Exact rules: a library line naming `name`: the model's library name, and the library
// parsed unless this load has parsed it. False with the failure set.
bool _glmUseLibrary(GlmObjParse* parse, const std::string& name);
// Exact rules: the model keeps the library of the last library line when `keep`; every
// other library the load parsed is freed.
void _glmSettleLibraries(GlmObjParse* parse, bool keep);
// Exact rules: the material `name` of a usemtl line at `line` made current, and given to
// `group`.
void _glmApplyMaterial(GlmObjParse* parse, const std::string& name, uint64_t line, GlmGroup* group);

// What each pass does with each statement, by each set of rules, in the order of
// GlmStatement: the handler it calls, or null where it skips the line whole. A null
// counting handler also lets the counting scan pass over the line.
struct GlmStatementRule {
    bool (*count)(GlmObjParse* parse);
    bool (*fill)(GlmObjParse* parse);
};

inline constexpr GlmStatementRule kGlmExactRules[] = {
    {nullptr, nullptr},          // other
    {nullptr, nullptr},          // comment
    {_glmCountV, _glmFillV},     // v
    {_glmCountVn, _glmFillVn},   // vn
    {_glmCountVt, _glmFillVt},   // vt
    {_glmRefuseV, _glmFillV},    // refused: a line the counting pass never let through
    {_glmCountF, _glmFillF},     // f
    {_glmCountG, _glmFillG},     // g
    {nullptr, nullptr},          // o
    {_glmCountMtllib, nullptr},  // mtllib
    {nullptr, _glmFillUsemtl},   // usemtl
    {nullptr, nullptr},          // l
    {nullptr, nullptr},          // p
    {nullptr, nullptr},          // s
};

inline constexpr GlmStatementRule kGlmExportedRules[] = {
    {nullptr, nullptr},                 // other
    {nullptr, nullptr},                 // comment
    {_glmCountV, _glmFillV},            // v
    {_glmCountVn, _glmFillVn},          // vn
    {_glmCountVt, _glmFillVt},          // vt
    {nullptr, nullptr},                 // refused: no word is
    {_glmCountF, _glmFillF},            // f
    {_glmCountG, _glmFillG},            // g
    {_glmCountO, _glmFillO},            // o
    {_glmCountMtllib, nullptr},         // mtllib
    {_glmCountUsemtl, _glmFillUsemtl},  // usemtl
    {_glmCountL, _glmFillL},            // l
    {_glmCountP, _glmFillP},            // p
    {_glmCountS, _glmFillS},            // s
};

static_assert(sizeof kGlmExactRules / sizeof kGlmExactRules[0] == GLM_STATEMENT_COUNT &&
                  sizeof kGlmExportedRules / sizeof kGlmExportedRules[0] == GLM_STATEMENT_COUNT,
              "a row per statement");

template <bool Exported>
inline const GlmStatementRule& _glmRuleOf(GlmStatement statement) {
    return Exported ? kGlmExportedRules[statement] : kGlmExactRules[statement];
}

// The passes and the entry points.

// The passes over parse->text, for the reader of parts on threads (read_parallel.cpp).
// The counting pass: false with the failure set.
bool _glmCountOBJ(GlmObjParse* parse);
// Sizes the model's arrays from the counts in parse and its groups' slots.
void _glmAllocateOBJ(GlmObjParse* parse);
// The filling pass from the counters and current group the parse holds.
bool _glmFillOBJ(GlmObjParse* parse);
// Exported rules: one warning for all the numbers spelled as NaN or infinity.
void _glmWarnSpelledNumbers(GlmObjParse* parse);
// Gives out a filled part's warnings and applies its group and material lines, from the
// current group and material of parse, which it leaves as the part's end leaves them.
void _glmReplayPartEvents(GlmObjParse* parse, const GlmObjPart& part);

// The counting pass's running totals, as the counting scan adds to them.
struct GlmLineCounts {
    uint64_t vertices, normals, texcoords, triangles;
    uint64_t groupTriangles;  // triangles of the current group
    uint64_t feeds;           // line feeds passed
};

// The counting scan (read_scan.cpp): counts the common lines from p on, which must be
// where the next statement's keyword would be read: v, vt and vn lines, plain face lines,
// empty lines, and every line the counting pass skips whole (no counting handler). Stops
// before the first line it does not take: any other statement, a continued line, a face
// that is not plain or may go on, a line that would pass kGlmMaxCount, anything else; or
// at `end`. Returns where it stopped, a statement start for the pass. Its counts are those
// the pass gives for the same lines by the same rules.
template <bool Exported>
const char* _glmCountLines(const char* p, const char* end, GlmLineCounts* counts);

// The reader of parts on threads: the model the one-thread reading of the file gives,
// with the same failure and warnings, or false when the file is better read whole on one
// thread (too small, not a regular file, or any failure, which the one-thread reading then
// reports). Sets *model on success. Its texts add to `progress` and stop with it; then it returns
// true and a null model.
bool _glmParseOBJParallel(const GlmTextSource& source, GlmReadFailure* failure,
                          const GlmLoadOptions* options, GlmLoadProgress* progress,
                          GlmModel** model);
// The same on a file, with no progress to tell.
inline bool _glmParseOBJParallel(const char* filename, GlmReadFailure* failure,
                                 const GlmLoadOptions* options, GlmModel** model) {
    GlmLoadProgress progress;
    return _glmParseOBJParallel(GlmTextSource{filename, nullptr, 0}, failure, options, &progress,
                                model);
}
// Test hook: the fewest bytes a part is given, so that small files come in many parts.
extern uint64_t _glmPartMinimumBytes;

// Reads the OBJ file, or the text in memory standing for it, and its material library by
// the options' rules (null: the exact rules, warnings on standard output), telling the
// options' progress callback. Returns the new model, or null with `failure` set ("<file>:
// stopped" when the callback stopped it); nothing is left allocated then.
GlmModel* _glmParseOBJ(const GlmTextSource& source, GlmReadFailure* failure,
                       const GlmLoadOptions* options = nullptr);
inline GlmModel* _glmParseOBJ(const char* filename, GlmReadFailure* failure,
                              const GlmLoadOptions* options = nullptr) {
    return _glmParseOBJ(GlmTextSource{filename, nullptr, 0}, failure, options);
}

// The MTL reader (read_mtl.cpp).

// Reads the material library `name` (found in the directory of model->filepath) into the
// model by the exact rules, freeing the materials it replaces. False with `failure` set on
// failure.
bool _glmParseMTL(GlmModel* model, const char* name, GlmReadFailure* failure);
// The same, ending the process on failure.
void glmReadMTL(GlmModel* model, const char* name);

// Material library files opened so far in the process (test hook).
extern std::atomic<uint64_t> _glmMaterialFilesOpened;

// The library at `path` by the exact or the exported rules, read through options->readfile
// when that is set (null options: the file system); warnings go to `options`. False with
// `failure` set (and `missing` when there is no such file); nothing is left allocated then.
bool _glmParseMaterialFile(const std::string& path, bool exported, GlmMaterialLibrary* library,
                           GlmReadFailure* failure, const GlmLoadOptions* options);
// The path of the library `name` beside the model's file.
std::string _glmLibraryPath(const GlmModel* model, const std::string& name);
// Whether `path` names a file: one options->readfile gives bytes for when it is set, else a
// regular file.
bool _glmNamesFile(const std::string& path, const GlmLoadOptions* options);
// Where the exported rules read the library `name` from, beside the model's file: the name
// as written, or, when that names no file and the name holds a backslash, the name with
// each backslash a folder separator when that names one. With `found`, *found tells whether
// the path names a file; without, a name free of backslashes is not looked up.
std::string _glmFindLibrary(const GlmModel* model, const std::string& name,
                            const GlmLoadOptions* options, bool* found = nullptr);
// Adds the library's materials to the model's by the exported rules: the first library
// also brings material 0 ("default"); the library's own "default" gives material 0 its
// values; a name already there keeps its first definition, with a warning naming `path`.
// The map paths of the materials it keeps get '/' for their backslashes where the path as
// written names no file beside the model's (not through options->readfile). Takes the
// library's materials (it is empty afterwards).
void _glmMergeMaterials(GlmModel* model, GlmMaterialLibrary* library, const std::string& path,
                        GlmMaterialMerge* merge, const GlmLoadOptions* options);
void _glmFreeMaterialArray(GlmMaterial* materials, uint32_t count);

// Texture maps (read_maps.cpp).

// The slot in GlmMaterial's maps of a map statement's keyword (map_Kd, bump, ...), or -1.
int _glmMapSlot(std::string_view keyword);
// Reads the rest of a map statement whose keyword `keyword` was just read: its options, then
// its path, into `map`, which it sets to the defaults first (what it held is not freed).
// Malformed options are warned about (to `options`, naming text->path and the statement's
// line) and left out, never taking the path with them. False, with a warning and nothing
// left to free in `map`, when no path is left. `rest` is scratch.
bool _glmReadTextureMap(GlmText* text, const std::string& keyword, const GlmLoadOptions* options,
                        std::string* rest, GlmTexture* map);

// The group list (model.cpp).

// The group named `name`, or null. Asserts "model".
GlmGroup* _glmLookupGroup(GlmModel* model, const char* name);
// The group named `name`, created at the head of the list when there is none: no
// triangles, material 0. Asserts "model".
GlmGroup* _glmEnsureGroup(GlmModel* model, const char* name);
// A new group at the head of the list, without looking for one of that name first.
GlmGroup* _glmNewGroup(GlmModel* model, const char* name);

// Polygons (triangulate.cpp).

// Polygons of more corners keep their fan: the clipping's time grows with the square.
constexpr uint32_t kGlmMaxEarClipCorners = 4096;

// Cuts a polygon that is not convex, with the corner positions `points` (three floats per
// corner, `count` of 4 to kGlmMaxEarClipCorners), into count - 2 triangles by ear clipping
// in its best-fit plane, keeping its winding: writes them to `triangles` as corner numbers
// from 0, three per triangle, each facing the side of the polygon's Newell normal. Returns
// false, writing nothing, for a polygon convex in that plane, one without area or one whose
// projection there crosses itself, which keep the fan. Allocates nothing once the calling
// thread has cut a polygon as large.
bool _glmEarClip(const float* points, uint32_t count, uint32_t* triangles);

}  // namespace glm_detail

#endif  // VARNEL_GLM_READ_H
