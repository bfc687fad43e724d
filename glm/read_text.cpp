// read_text.cpp: the reader's word, line and name rules over a file's text.
//
// Both passes of the OBJ reader and both passes of the MTL reader use these, so they
// consume every statement alike. The text comes in buffers of whole lines
// (read_input.cpp): only where a line feed is passed can more text be needed, so the
// scans inside a line run without bound checks.

#include <string>

#include "glm/read.h"

namespace glm_detail {

// Skips blanks and line continuations, and line feeds too when CrossFeeds, refilling the
// text at the end of its lines. True when a byte other than those follows.
template <bool CrossFeeds>
static bool skipWhite(GlmText* text) {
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
                if (!CrossFeeds) {
                    text->p = p;
                    return false;
                }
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

bool _glmSkipSpaceAcrossLines(GlmText* text) {
    return skipWhite<true>(text);
}

bool _glmSkipBlanks(GlmText* text) {
    return skipWhite<false>(text);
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
        if (!_glmContinuedAt(first, feed)) {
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
        while (i < rest.size() && _glmIsSpace(rest[i])) ++i;
        size_t first = i;
        while (i < rest.size() && !_glmIsSpace(rest[i])) ++i;
        if (i > first) words[found++] = std::string_view(rest).substr(first, i - first);
    }
    return std::string(found == 2 ? words[1] : words[0]);
}

// The bytes [begin, end) of text less the white space around them.
static std::string trimmed(const std::string& text, size_t begin, size_t end) {
    while (begin < end && _glmIsSpace(text[begin])) ++begin;
    while (end > begin && _glmIsSpace(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

std::string _glmTrimmedName(const std::string& rest) {
    size_t end = rest.find('#');
    return trimmed(rest, 0, end == std::string::npos ? rest.size() : end);
}

std::string _glmTrimmed(const std::string& text) {
    return trimmed(text, 0, text.size());
}

std::string _glmCName(const std::string& name) {
    return std::string(name.c_str());
}

}  // namespace glm_detail
