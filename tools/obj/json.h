// json.h: the pieces of JSON text that varnel-obj prints.
#ifndef VARNEL_TOOLS_OBJ_JSON_H
#define VARNEL_TOOLS_OBJ_JSON_H

#include <string>
#include <string_view>

// A JSON string literal, quotes included. Names come from files as bytes: control
// characters are escaped and every byte that is not part of valid UTF-8 becomes U+FFFD,
// so the output is always valid JSON (and safe to show on a terminal).
std::string jsonString(std::string_view text);

// A JSON string literal for a C string, or null for a null pointer.
std::string jsonStringOrNull(const char* text);

// The shortest decimal that reads back as the same float; null when not finite, which
// JSON cannot express.
std::string jsonNumber(float value);

#endif  // VARNEL_TOOLS_OBJ_JSON_H
