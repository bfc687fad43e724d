// The writer's number formatting against printf itself, over values chosen where "%f"
// is easy to get wrong: ties, the ends of the fast path, denormals, signs, non-finite.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "glm/internal.h"

namespace {

std::string formatted(float f) {
    char text[64];
    char* end = glm_detail::_glmFormatFixed6(text, f);
    return std::string(text, end);
}

std::string printed(float f) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(f));
    return text;
}

float fromBits(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Stops at the first disagreement, naming the value by its bits.
void expectAllAsPrintf(const std::vector<float>& values, const char* what) {
    SCOPED_TRACE(what);
    for (float f : values) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        ASSERT_EQ(formatted(f), printed(f)) << "float bits 0x" << std::hex << bits;
    }
}

TEST(FormatFixed6, SpecialValuesPrintAsPrintfDoes) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float value;
        const char* text;
    };
    // The expected texts are what the C library prints; the loop below checks that too.
    const Case cases[] = {
        {0.0f, "0.000000"},
        {-0.0f, "-0.000000"},
        {-1e-9f, "-0.000000"},
        {0.0000005f, "0.000000"},
        {0.0000015f, "0.000002"},
        {0.0078125f, "0.007812"},
        {0.0234375f, "0.023438"},
        {-2.5f, "-2.500000"},
        {inf, "inf"},
        {-inf, "-inf"},
        {nan, "nan"},
        {-nan, "-nan"},
        {4294967296.0f, "4294967296.000000"},
        {std::numeric_limits<float>::max(), "340282346638528859811704183484516925440.000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(printed(c.value), c.text);
        EXPECT_EQ(formatted(c.value), c.text);
    }
}

TEST(FormatFixed6, AgreesWithPrintfAcrossTheFloats) {
    std::vector<float> values;

    // Every power of two and its neighbours, denormals included.
    for (int e = -149; e <= 127; ++e) {
        float p = std::ldexp(1.0f, e);
        for (float f : {p, std::nextafter(p, 0.0f),
                        std::nextafter(p, std::numeric_limits<float>::infinity())})
            values.insert(values.end(), {f, -f});
    }
    expectAllAsPrintf(values, "powers of two");

    // Dyadic values whose seventh decimal is a 5 and nothing follows: exact ties, which
    // round to the even sixth decimal.
    values.clear();
    for (int k = 7; k <= 12; ++k)
        for (int i = 1; i < 4096; i += 2) values.push_back(std::ldexp(float(i), -k));
    expectAllAsPrintf(values, "ties");

    // Around the decimal steps of the sixth place and the integer boundary of the fast path.
    values.clear();
    for (int i = -3000; i <= 3000; ++i) {
        float step = float((i + 0.5) * 1e-6);
        values.insert(values.end(),
                      {step, std::nextafter(step, 1.0f), std::nextafter(step, -1.0f)});
    }
    for (float f = 4294967296.0f, i = 0; i < 300; ++i) {
        values.insert(values.end(), {f, -f});
        f = std::nextafter(f, 0.0f);
    }
    expectAllAsPrintf(values, "decimal steps and the 2^32 boundary");

    // Random bit patterns: every exponent, NaN payloads and infinities among them.
    values.clear();
    std::mt19937 rng(6);
    for (int i = 0; i < 300000; ++i) values.push_back(fromBits(rng()));
    // And values of the size model coordinates have.
    std::uniform_real_distribution<float> coordinate(-1000.0f, 1000.0f);
    for (int i = 0; i < 300000; ++i) values.push_back(coordinate(rng));
    expectAllAsPrintf(values, "random");
}

TEST(FormatInt, PrintsStoredIndicesAsSignedDecimals) {
    for (uint32_t value : {0u, 1u, 9u, 10u, 123456789u, 2147483647u, 2147483648u, 4294967295u}) {
        char text[16];
        char* end = glm_detail::_glmFormatInt(text, value);
        char expected[16];
        std::snprintf(expected, sizeof expected, "%d", static_cast<int32_t>(value));
        EXPECT_EQ(std::string(text, end), expected) << value;
    }
}

}  // namespace
