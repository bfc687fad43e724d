// read_report.cpp: how the reader's failures and warnings reach the caller.
//
// Every message has two forms: the one glmReadOBJ prints ("glmReadOBJ() failed: ..." with
// its line end) and the one glmLoadOBJ hands over ("<file>:<line>: <what>"), built from one
// text so the two never drift apart.

#include <cstdarg>
#include <cstdio>
#include <string>

#include "glm/internal.h"
#include "glm/read.h"

namespace glm_detail {

std::string _glmFormatText(const char* format, va_list args) {
    va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, args);
    std::string text(length > 0 ? size_t(length) : 0, '\0');
    if (length > 0) std::vsnprintf(&text[0], text.size() + 1, format, again);
    va_end(again);
    return text;
}

std::string _glmQuote(std::string_view text) {
    if (text.size() <= kGlmQuoteBytes) return std::string(text);
    return std::string(text.substr(0, kGlmQuoteBytes)) + "...";
}

void _glmSetFailureTexts(GlmReadFailure* failure, bool onStdout, std::string message,
                         std::string error) {
    if (failure->failed) return;
    failure->failed = true;
    failure->onStdout = onStdout;
    failure->message = std::move(message);
    failure->error = std::move(error);
}

void _glmSetFailure(GlmReadFailure* failure, const char* operation, const char* format, ...) {
    if (failure->failed) return;
    va_list args;
    va_start(args, format);
    std::string text = _glmFormatText(format, args);
    va_end(args);
    _glmSetFailureTexts(failure, false, std::string(operation) + " failed: " + text + "\n", text);
}

void _glmFailReading(const GlmReadFailure& failure) {
    if (failure.onStdout) {
        std::fwrite(failure.message.data(), 1, failure.message.size(), stdout);
        _glmFatal("%s", "");  // flushes standard output and exits; nothing more to say
    }
    _glmFatal("%s", failure.message.c_str());
}

// The warnings a GlmWarningsKept of this thread keeps, or null.
static thread_local std::vector<GlmKeptWarning>* keptWarnings = nullptr;

GlmWarningsKept::GlmWarningsKept(std::vector<GlmKeptWarning>* warnings) : outer_(keptWarnings) {
    keptWarnings = warnings;
}

GlmWarningsKept::~GlmWarningsKept() {
    keptWarnings = outer_;
}

void _glmWarnTexts(const GlmLoadOptions* options, const std::string& printed,
                   const std::string& reported) {
    if (keptWarnings) {
        keptWarnings->push_back(GlmKeptWarning{printed, reported});
        return;
    }
    if (options && options->warning) {
        options->warning(options->context, reported.c_str());
        return;
    }
    std::fwrite(printed.data(), 1, printed.size(), stdout);
}

void _glmWarn(const GlmLoadOptions* options, const char* operation, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = _glmFormatText(format, args);
    va_end(args);
    _glmWarnTexts(options, std::string(operation) + " warning: " + text + "\n", text);
}

}  // namespace glm_detail
