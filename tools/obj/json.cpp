// json.cpp: string escaping and float formatting for JSON.
#include "obj/json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Length of the valid UTF-8 sequence at the start of `text`, or 0 when it is not one
// (overlong forms, surrogates and code points above U+10FFFF are not valid).
size_t utf8SequenceLength(std::string_view text) {
    // Plain char may be signed, which would make bytes from 0x80 up negative and break the range
    // tests below. The text must not be empty, as the first byte is read at once.
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    size_t length;
    unsigned int lowest, code;
    if (lead < 0x80) return 1;
    // `lowest` is the smallest code point that needs this length. C0 and C1 are left out because
    // they could only start overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, lowest = 0x80, code = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, lowest = 0x800, code = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, lowest = 0x10000, code = lead & 0x07;
    else
        return 0;
    // A sequence cut off by the end of the text is refused before any byte past the end is read.
    if (text.size() < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // For example, E0 80 AF gives code 0x2F, below 0x800, and is refused as overlong; ED A0 80
    // gives 0xD800, a surrogate.
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    while (!text.empty()) {
        const unsigned char c = static_cast<unsigned char>(text[0]);
        // Stays 1 for an invalid byte, so decoding resumes at the very next one: C3 28 becomes
        // U+FFFD followed by "(".
        size_t used = 1;
        if (c == '"')
            out += "\\\"";
        else if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (size_t length = utf8SequenceLength(text)) {
            out.append(text.substr(0, length));
            used = length;
        } else {
            out += "\xEF\xBF\xBD";
        }
        text.remove_prefix(used);
    }
    return out + "\"";
}

std::string jsonStringOrNull(const char* text) {
    return text ? jsonString(text) : "null";
}

std::string jsonNumber(float value) {
    if (!std::isfinite(value)) return "null";
    char text[32];
    // Nine significant digits are enough for any float, so the last try succeeds. 0.1f stops at
    // six digits as 0.1; 16777216 needs eight.
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    return text;
}
