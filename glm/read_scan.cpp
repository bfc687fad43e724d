// read_scan.cpp: the counting pass's quick look at face lines.
//
// The counting pass needs only how many corners a face has and where it ends. Most face
// lines are plain (fields of digits with an optional minus, joined by single slashes, no
// more of them in a corner than in the first, corners apart by blanks), and for them that
// is the number of corners on the line; this finds it with 16-byte compares instead of
// converting every index. Anything else on the
// line, or a machine without SSE2, leaves the line to the exact parse, so both passes
// still consume the same text. Index overflow is not looked for: the filling pass
// converts the same corner and reports it before any count is relied on.

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "glm/read.h"

namespace glm_detail {

#if defined(__SSE2__)

// Byte classes of 64 bytes at p, one bit per byte.
struct GlmClassMasks {
    uint64_t digit, slash, minus, blank, feed;
};

static inline uint64_t maskOf(__m128i a, __m128i b, __m128i c, __m128i d) {
    return uint64_t(uint32_t(_mm_movemask_epi8(a))) | uint64_t(uint32_t(_mm_movemask_epi8(b))) << 16 |
           uint64_t(uint32_t(_mm_movemask_epi8(c))) << 32 | uint64_t(uint32_t(_mm_movemask_epi8(d))) << 48;
}

static inline GlmClassMasks classify(const char* p) {
    __m128i v[4];
    for (int i = 0; i < 4; ++i) v[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    __m128i digit[4], slash[4], minus[4], blank[4], feed[4];
    const __m128i zero = _mm_set1_epi8('0'), nine = _mm_set1_epi8(9);
    for (int i = 0; i < 4; ++i) {
        __m128i offset = _mm_sub_epi8(v[i], zero);
        digit[i] = _mm_cmpeq_epi8(_mm_min_epu8(offset, nine), offset);
        slash[i] = _mm_cmpeq_epi8(v[i], _mm_set1_epi8('/'));
        minus[i] = _mm_cmpeq_epi8(v[i], _mm_set1_epi8('-'));
        blank[i] = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v[i], _mm_set1_epi8(' ')),
                                             _mm_cmpeq_epi8(v[i], _mm_set1_epi8('\t'))),
                                _mm_cmpeq_epi8(v[i], _mm_set1_epi8('\r')));
        feed[i] = _mm_cmpeq_epi8(v[i], _mm_set1_epi8('\n'));
    }
    return GlmClassMasks{maskOf(digit[0], digit[1], digit[2], digit[3]),
                         maskOf(slash[0], slash[1], slash[2], slash[3]),
                         maskOf(minus[0], minus[1], minus[2], minus[3]),
                         maskOf(blank[0], blank[1], blank[2], blank[3]),
                         maskOf(feed[0], feed[1], feed[2], feed[3])};
}

bool _glmCountPlainFace(const char* p, int* corners, const char** lineEnd) {
    // The byte before p ends the keyword, so p starts at a blank or the feed.
    bool previousInToken = false, previousDigit = false, previousField = false;
    int slashes = 0;  // the most a corner may have, set by the first
    int open = 0;     // slashes seen in the corner being read (counted up to three each time)
    int count = 0;
    for (;; p += 64) {
        GlmClassMasks m = classify(p);
        uint64_t valid = m.feed ? (m.feed & (0 - m.feed)) - 1 : ~uint64_t(0);
        uint64_t token = m.digit | m.slash | m.minus;
        if (valid & ~(token | m.blank)) return false;
        // The byte after the 64: only whether it is a digit matters, for a last slash or minus.
        unsigned after = unsigned(static_cast<unsigned char>(p[64])) - '0';
        uint64_t nextDigit = (m.digit >> 1) | (uint64_t(after <= 9) << 63);
        uint64_t previousDigits = (m.digit << 1) | uint64_t(previousDigit);
        uint64_t fieldStart = ((m.blank | m.slash) << 1) | uint64_t(previousField);
        uint64_t slash = m.slash & valid, minus = m.minus & valid;
        if (slash & ~previousDigits) return false;                // "/" after a digit ...
        if (slash & ~(nextDigit | (m.minus >> 1))) return false;  // ... before a field
        if (minus & ~(fieldStart & nextDigit)) return false;      // "-" starts a field
        uint64_t starts = token & valid & ~((token << 1) | uint64_t(previousInToken));
        // Walk the corners: the slashes before each start belong to the corner before it.
        // The first corner sets the form: its word is taken whole, and as many indices as
        // it has, up to three, every corner may have. A later corner with fewer is still
        // one corner (lacking an index); one with more would end the face inside the line.
        // The last corner's slashes do not matter: the line ends there anyway.
        for (uint64_t rest = starts;;) {
            uint64_t next = rest & (0 - rest);
            uint64_t before = next ? slash & (next - 1) : slash;
            slash ^= before;
            uint64_t second = before & (before - 1), third = second & (second - 1);
            open += int(before != 0) + int(second != 0) + int(third != 0);
            if (!next) break;
            if (count == 1) {
                slashes = open < 2 ? open : 2;
            } else if (count > 1 && open > slashes) {
                return false;
            }
            open = 0;
            ++count;
            rest ^= next;
        }
        if (m.feed) {
            if (count == 0) return false;
            *corners = count;
            *lineEnd = p + __builtin_ctzll(m.feed);
            return true;
        }
        previousInToken = (token >> 63) & 1;
        previousDigit = (m.digit >> 63) & 1;
        previousField = ((m.blank | m.slash) >> 63) & 1;
    }
}

#else

bool _glmCountPlainFace(const char*, int*, const char**) { return false; }

#endif

}  // namespace glm_detail
