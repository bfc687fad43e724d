// read.h: the OBJ and MTL reader's internals, shared by its source files and its tests.
//
// The reader makes two passes over a file's text with the same word and line rules: the
// first counts, then every array is allocated once at its final size, the second fills.
// The text arrives in blocks of complete lines (see GlmText), so no stdio call is made
// per word or number and words, numbers and lines may be of any length.
//
// Every failure is reported to the caller in a GlmReadFailure instead of ending the
// process; glmReadOBJ and glmReadMTL print the message and exit, tests and fuzzers call
// the parses below directly.

#ifndef VARNEL_GLM_READ_H
#define VARNEL_GLM_READ_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "glm/glm.h"

namespace glm_detail {

// Why a read failed: the complete message, and the stream it belongs to.
struct GlmReadFailure {
    bool failed;          // false while nothing went wrong
    bool onStdout;        // the message goes to standard output (else standard error)
    std::string message;  // the whole message, line end included
};

// Text of an open file, presented as complete lines: [p, end) is never empty while text
// remains and always ends with a line feed; a last line without one gets one, so a word
// or number scan needs no bound check before the line feed. Lines longer than a block
// grow the buffer.
struct GlmText {
    std::FILE* file;     // open for reading
    const char* path;    // for messages
    char* buffer;        // malloc'd, `capacity` bytes
    size_t capacity;     // bytes in buffer
    const char* p;       // next unread byte
    const char* end;     // end of the complete lines read so far
    size_t tailBegin;    // bytes [tailBegin, tailEnd) of buffer: a line read in part
    size_t tailEnd;
    bool eof;            // the file has given its last byte
    bool readFailed;     // a read error, not the end of the file
    uint64_t line;       // line number of p, from 1
};

// Bytes read per block.
constexpr size_t kGlmTextBlock = size_t(1) << 20;

// Opens `path` for reading; false when it cannot be opened or is a directory.
bool _glmTextOpen(GlmText* text, const char* path);
void _glmTextClose(GlmText* text);
// Back to the first byte for another pass; false on a seek failure.
bool _glmTextRewind(GlmText* text);

// Skips white space: the C locale's six bytes and a backslash directly before a line end
// (a line continuation). False at the end of the text.
bool _glmSkipSpace(GlmText* text);
// Skips blanks and line continuations but stops at a line end. True when a byte other
// than a line end follows.
bool _glmSkipBlanks(GlmText* text);
// The next word: white space skipped, then bytes up to the next white space. False at the
// end of the text. The view stays valid until the next call that may cross a line end.
bool _glmReadWord(GlmText* text, std::string_view* word);
// Skips to just past the end of the current line; continued lines are part of it.
void _glmSkipLine(GlmText* text);
// The rest of the current line less its line end (LF or CR LF); each line continuation
// in it becomes one blank. Leaves the text just past the line end.
void _glmRestOfLine(GlmText* text, std::string* rest);
// The name a library, material use or newmtl line gives: the second white-space separated
// word of `rest` when it has two or more, else its first, else empty.
std::string _glmNameOnLine(const std::string& rest);

enum GlmNumberResult {
    GLM_NUMBER_OK,
    GLM_NUMBER_NONE,      // no number at this point (nothing is consumed)
    GLM_NUMBER_OVERFLOW,  // a number too large for its type (consumed)
};

// A number as "%f" reads it into a float: white space, line ends included, skipped; a
// sign ('+' too); decimal or hexadecimal digits with an exponent; inf, infinity, nan.
// Underflow gives zero or a subnormal, as strtof does.
GlmNumberResult _glmReadFloat(GlmText* text, float* value);
// The same for "%d" into a 32-bit int.
GlmNumberResult _glmReadInt(GlmText* text, int32_t* value);
// The float at the start of [first, last), without skipping white space; sets *next past
// it. Shared by _glmReadFloat and the tests.
GlmNumberResult _glmParseFloat(const char* first, const char* last, float* value,
                               const char** next);
GlmNumberResult _glmParseInt(const char* first, const char* last, int32_t* value,
                             const char** next);

// Sets `failure` (the first failure wins) from a printf-style message.
void _glmSetFailure(GlmReadFailure* failure, bool onStdout, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// Prints the failure's message on its stream and ends the process with exit status 1.
[[noreturn]] void _glmFailReading(const GlmReadFailure& failure);

// Reads the OBJ file and its material library. Returns the new model, or null with
// `failure` set; nothing is left allocated then.
GlmModel* _glmParseOBJ(const char* filename, GlmReadFailure* failure);

// Reads the material library `name` (found in the directory of model->filepath) into the
// model, freeing the materials it replaces. False with `failure` set on failure.
bool _glmParseMTL(GlmModel* model, const char* name, GlmReadFailure* failure);
// The same, ending the process on failure.
void glmReadMTL(GlmModel* model, const char* name);

// The group named `name`, or null. Asserts "model".
GlmGroup* _glmLookupGroup(GlmModel* model, const char* name);
// The group named `name`, created at the head of the list when there is none: no
// triangles, material 0. Asserts "model".
GlmGroup* _glmEnsureGroup(GlmModel* model, const char* name);
// A new group at the head of the list, without looking for one of that name first.
GlmGroup* _glmNewGroup(GlmModel* model, const char* name);

}  // namespace glm_detail

#endif  // VARNEL_GLM_READ_H
