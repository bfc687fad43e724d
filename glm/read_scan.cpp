// read_scan.cpp: the counting pass's quick look at lines and face lines.
//
// The counting pass needs only how many corners a face has and where it ends. Most face
// lines are plain (fields of digits with an optional minus, joined by single slashes, no
// more of them in a corner than in the first, corners apart by blanks), and for them that
// is the number of corners on the line; this finds it with vector compares, 32 bytes at a
// time, instead of converting every index. Anything else on the line, or a machine
// without SSE2, leaves the line to the exact parse, so both passes still consume the same
// text. Index overflow is not looked for: the filling pass converts the same corner and
// reports it before any count is relied on.

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "glm/read.h"

namespace glm_detail {

#if defined(__SSE2__)

// Byte classes of the 32 bytes at p, one bit per byte: long enough for most face lines
// at once, short enough for vertex-only ones.
struct GlmClassMasks {
    uint32_t digit, slash, minus, blank, feed;
};

static inline uint32_t bitsOf(__m128i low, __m128i high) {
    return uint32_t(_mm_movemask_epi8(low)) | uint32_t(_mm_movemask_epi8(high)) << 16;
}

static inline GlmClassMasks classify(const char* p) {
    __m128i digit[2], slash[2], minus[2], blank[2], feed[2];
    for (int i = 0; i < 2; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        const __m128i offset = _mm_sub_epi8(v, _mm_set1_epi8('0'));
        digit[i] = _mm_cmpeq_epi8(_mm_min_epu8(offset, _mm_set1_epi8(9)), offset);
        slash[i] = _mm_cmpeq_epi8(v, _mm_set1_epi8('/'));
        minus[i] = _mm_cmpeq_epi8(v, _mm_set1_epi8('-'));
        blank[i] = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')),
                                             _mm_cmpeq_epi8(v, _mm_set1_epi8('\t'))),
                                _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
        feed[i] = _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'));
    }
    return GlmClassMasks{bitsOf(digit[0], digit[1]), bitsOf(slash[0], slash[1]),
                         bitsOf(minus[0], minus[1]), bitsOf(blank[0], blank[1]),
                         bitsOf(feed[0], feed[1])};
}

bool _glmCountPlainFace(const char* p, int64_t* corners, const char** lineEnd) {
    // The byte before p ends the keyword, so p starts at a blank or the feed. The
    // `previous` bits stand for the last byte of the 32 before.
    uint32_t previousToken = 0, previousDigit = 0, previousField = 0;
    int slashes = 0;    // the most a corner may have, set by the first
    int64_t open = 0;   // slashes seen in the corner being read (counted up to three each time)
    int64_t count = 0;  // 64 bits: a line may hold more than 2^31 corners
    for (;; p += 32) {
        GlmClassMasks m = classify(p);
        uint32_t valid = m.feed ? (m.feed & (0 - m.feed)) - 1 : ~uint32_t(0);
        uint32_t token = m.digit | m.slash | m.minus;
        if (valid & ~(token | m.blank)) return false;
        // The byte after the 32: only whether it is a digit matters, for a last slash or minus.
        unsigned after = unsigned(static_cast<unsigned char>(p[32])) - '0';
        uint32_t nextDigit = (m.digit >> 1) | (uint32_t(after <= 9) << 31);
        uint32_t previousDigits = (m.digit << 1) | previousDigit;
        uint32_t fieldStart = ((m.blank | m.slash) << 1) | previousField;
        uint32_t slash = m.slash & valid, minus = m.minus & valid;
        if (slash & ~previousDigits) return false;                // "/" after a digit ...
        if (slash & ~(nextDigit | (m.minus >> 1))) return false;  // ... before a field
        if (minus & ~(fieldStart & nextDigit)) return false;      // "-" starts a field
        uint32_t starts = token & valid & ~((token << 1) | previousToken);
        // Walk the corners: the slashes before each start belong to the corner before it.
        // The first corner sets the form: its word is taken whole, and as many indices as
        // it has, up to three, every corner may have. A later corner with fewer is still
        // one corner (lacking an index); one with more would end the face inside the line.
        // The last corner's slashes do not matter: the line ends there anyway.
        for (uint32_t rest = starts;;) {
            uint32_t next = rest & (0 - rest);
            uint32_t before = next ? slash & (next - 1) : slash;
            slash ^= before;
            uint32_t second = before & (before - 1), third = second & (second - 1);
            open += int64_t(before != 0) + int64_t(second != 0) + int64_t(third != 0);
            if (!next) break;
            if (count == 1) {
                slashes = open < 2 ? int(open) : 2;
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
            *lineEnd = p + __builtin_ctz(m.feed);
            return true;
        }
        previousToken = token >> 31;
        previousDigit = m.digit >> 31;
        previousField = (m.blank | m.slash) >> 31;
    }
}

#else

bool _glmCountPlainFace(const char*, int64_t*, const char**) {
    return false;
}

#endif

bool _glmFaceEndsAtLine(const char* feed, const char* end) {
    const char* q = feed + 1;
    // Usually the next line starts at once with a keyword.
    if (q != end && _glmByteClass(q) == GLM_BYTE_WORD) return !_glmStartsCorner(q);
    q = feed;
    while (q != end && (_glmByteClass(q) == GLM_BYTE_BLANK || *q == '\n' || _glmIsContinuation(q)))
        ++q;
    return q != end && !_glmStartsCorner(q);
}

template <bool Exported>
const char* _glmCountLines(const char* p, const char* end, GlmLineCounts* counts) {
    while (p != end) {
        const char first = p[0];
        if (first == '\n') {
            ++p;
            ++counts->lines;
            continue;
        }
        const char* feed;
        if (first == 'f') {
            int64_t corners = 0;
            if (_glmByteClass(p + 1) != GLM_BYTE_BLANK ||
                !_glmCountPlainFace(p + 1, &corners, &feed) || !_glmFaceEndsAtLine(feed, end))
                return p;
            if (corners >= 3) {
                uint64_t added = uint64_t(corners) - 2;
                if (counts->triangles + added > kGlmMaxCount) return p;
                counts->triangles += added;
                counts->groupTriangles += added;
            }
        } else if (first == 'v') {
            // The keyword's second byte alone tells the kind by the exact rules; the
            // exported ones read only the whole keywords.
            const char second = p[1];
            uint64_t* counter = _glmByteClass(p + 1) == GLM_BYTE_BLANK ? &counts->vertices
                                : second == 't'                        ? &counts->texcoords
                                : second == 'n'                        ? &counts->normals
                                                                       : nullptr;
            if (Exported && counter != &counts->vertices && _glmByteClass(p + 2) != GLM_BYTE_BLANK)
                return p;
            if (!counter || *counter >= kGlmMaxCount) return p;
            feed = _glmFindFeed(p + 1);
            if (_glmContinuedAt(p, feed)) return p;
            ++*counter;
        } else if (_glmByteClass(p) == GLM_BYTE_WORD && first != 'g' && first != 'm' &&
                   (!Exported || (first != 'o' && first != 'u'))) {
            // A statement the counting pass skips whole.
            feed = _glmFindFeed(p + 1);
            if (_glmContinuedAt(p, feed)) return p;
        } else {
            return p;
        }
        p = feed + 1;
        ++counts->lines;
    }
    return p;
}

template const char* _glmCountLines<false>(const char*, const char*, GlmLineCounts*);
template const char* _glmCountLines<true>(const char*, const char*, GlmLineCounts*);

}  // namespace glm_detail
