// read_text.cpp: the reader's word, line and number rules over a file's text.
//
// Both passes of the OBJ reader and both passes of the MTL reader use these, so they
// consume every statement alike. The text comes in buffers of whole lines
// (read_input.cpp): only where a line feed is passed can more text be needed, so the
// scans inside a line run without bound checks.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "glm/internal.h"
#include "glm/read.h"

namespace glm_detail {

// White space in the C locale, less the line feed, which callers count.
static inline bool isBlank(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

bool _glmSkipSpaceAcrossLines(GlmText* text) {
    const char* p = text->p;
    for (;;) {
        if (p == text->end) {
            text->p = p;
            if (!_glmTextRefill(text)) return false;
            p = text->p;
        }
        switch (_glmByteClass(p)) {
            case GLM_BYTE_BLANK:
                ++p;
                break;
            case GLM_BYTE_FEED:
                ++p;
                ++text->line;
                break;
            case GLM_BYTE_BACKSLASH:
                if (_glmIsContinuation(p)) {
                    p += p[1] == '\n' ? 2 : 3;
                    ++text->line;
                    break;
                }
                [[fallthrough]];
            default:
                text->p = p;
                return true;
        }
    }
}

bool _glmSkipBlanks(GlmText* text) {
    const char* p = text->p;
    for (;;) {
        if (p == text->end) {
            text->p = p;
            if (!_glmTextRefill(text)) return false;
            p = text->p;
        }
        unsigned char c = static_cast<unsigned char>(*p);
        if (isBlank(c)) {
            ++p;
        } else if (c == '\\' && _glmIsContinuation(p)) {
            p += p[1] == '\n' ? 2 : 3;
            ++text->line;
        } else {
            text->p = p;
            return c != '\n';
        }
    }
}

// A number ends its word where a blank, a line end or a line continuation follows it.
static bool endsWord(const char* p) {
    uint8_t kind = _glmByteClass(p);
    return kind == GLM_BYTE_BLANK || kind == GLM_BYTE_FEED ||
           (kind == GLM_BYTE_BACKSLASH && _glmIsContinuation(p));
}

int _glmReadNumbersOnLine(GlmText* text, float* values, int most, bool wholeWords, bool* overflow) {
    *overflow = false;
    int count = 0;
    while (count < most && _glmSkipBlanks(text)) {
        // The blanks skipped, the number lies before this line's feed: within the block, so
        // going back to its first byte is safe.
        const char* first = text->p;
        float value = 0.0f;
        GlmNumberResult result = _glmReadFloat(text, &value);
        if (result == GLM_NUMBER_OK && (!wholeWords || endsWord(text->p))) {
            values[count++] = value;
            continue;
        }
        *overflow = result == GLM_NUMBER_OVERFLOW;
        if (wholeWords) text->p = first;
        break;
    }
    return count;
}

// The next line feed at or after text->p that is not part of a continuation, crossing
// blocks where a continued line goes on; calls `segment` for each physical piece
// [first, feed) and leaves text->p just past the feed. False at the end of the text.
template <typename Segment>
static bool walkLine(GlmText* text, Segment segment) {
    for (;;) {
        if (text->p == text->end && !_glmTextRefill(text)) return false;
        const char* first = text->p;
        const char* feed = _glmFindFeed(first);
        text->p = feed + 1;
        ++text->line;
        bool continued = (feed > first && feed[-1] == '\\') ||
                         (feed - 1 > first && feed[-1] == '\r' && feed[-2] == '\\');
        if (!continued) {
            segment(first, feed, false);
            return true;
        }
        segment(first, feed - (feed[-1] == '\r' ? 2 : 1), true);
    }
}

void _glmSkipLineAcrossBlocks(GlmText* text) {
    walkLine(text, [](const char*, const char*, bool) {});
}

void _glmRestOfLine(GlmText* text, std::string* rest) {
    rest->clear();
    walkLine(text, [rest](const char* first, const char* last, bool continued) {
        if (!continued && last > first && last[-1] == '\r') --last;
        rest->append(first, last);
        if (continued) rest->push_back(' ');
    });
}

std::string _glmNameOnLine(const std::string& rest) {
    std::string_view words[2];
    int found = 0;
    size_t i = 0;
    while (i < rest.size() && found < 2) {
        while (i < rest.size() && (rest[i] == '\n' || isBlank(rest[i]))) ++i;
        size_t first = i;
        while (i < rest.size() && rest[i] != '\n' && !isBlank(rest[i])) ++i;
        if (i > first) words[found++] = std::string_view(rest).substr(first, i - first);
    }
    return std::string(found == 2 ? words[1] : words[0]);
}

// Order of magnitude of a decimal number that double cannot hold: whether its first
// significant digit stands before the decimal point once the exponent is applied.
static bool decimalIsLarge(const char* p, const char* last) {
    long magnitude = 0;
    bool significant = false;
    for (; p < last && *p >= '0' && *p <= '9'; ++p) {
        if (*p != '0') significant = true;
        if (significant) ++magnitude;
    }
    if (p < last && *p == '.') {
        for (++p; p < last && *p >= '0' && *p <= '9'; ++p) {
            if (significant) continue;
            if (*p != '0')
                significant = true;
            else
                --magnitude;
        }
    }
    if (p < last && (*p == 'e' || *p == 'E')) {
        ++p;
        bool negative = p < last && *p == '-';
        if (p < last && (*p == '-' || *p == '+')) ++p;
        long exponent = 0;
        for (; p < last && *p >= '0' && *p <= '9'; ++p)
            exponent = std::min(exponent * 10 + (*p - '0'), 100000000L);
        magnitude += negative ? -exponent : exponent;
    }
    return magnitude > 0;
}

static inline bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

GlmNumberResult _glmParseFloat(const char* first, const char* last, float* value,
                               const char** next) {
    if (_glmParseCommonFloat(first, value, next)) return GLM_NUMBER_OK;
    const char* p = first;
    bool negative = false;
    if (p < last && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    if (p == last || *p == '+' || *p == '-') return GLM_NUMBER_NONE;
    std::chars_format format = std::chars_format::general;
    const char* digits = p;
    if (last - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') &&
        (isHexDigit(p[2]) || (p[2] == '.' && last - p > 3 && isHexDigit(p[3])))) {
        format = std::chars_format::hex;
        digits = p + 2;
    }
    float parsed = 0.0f;
    std::from_chars_result result = std::from_chars(digits, last, parsed, format);
    if (result.ec == std::errc::invalid_argument) return GLM_NUMBER_NONE;
    if (result.ec == std::errc::result_out_of_range) {
        // Too large is an error; too small becomes zero or a subnormal, as with strtof.
        double wide = 0.0;
        std::from_chars_result again = std::from_chars(digits, last, wide, format);
        if (again.ec == std::errc()) {
            parsed = static_cast<float>(wide);
            if (std::isinf(parsed)) return GLM_NUMBER_OVERFLOW;
        } else if (format == std::chars_format::hex || decimalIsLarge(digits, last)) {
            *next = result.ptr;
            return GLM_NUMBER_OVERFLOW;
        } else {
            parsed = 0.0f;
        }
    }
    *value = negative ? -parsed : parsed;
    *next = result.ptr;
    return GLM_NUMBER_OK;
}

}  // namespace glm_detail
