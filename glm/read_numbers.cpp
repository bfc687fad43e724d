// read_numbers.cpp: numbers as the reader reads them.
//
// The quick readings of the usual coordinates and indices are inline in read.h, where the
// passes' loops over a line can take them without a call; here is the general reading
// they leave the rest to, and the numbers that stand on one line.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "glm/read.h"

namespace glm_detail {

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
