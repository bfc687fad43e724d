// load.cpp: glmLoadOBJ with its warnings collected and its message returned as a string.
#include "common/load.h"

#include <cstdio>
#include <cstdlib>

#include "common/progress.h"

// Passes the caller's vector through the loader as an untyped context, which collectWarning casts
// back, so the two must agree on its type. A failed load leaves its reason in the error string,
// and printing the warnings is a separate step for the caller.
static void collectWarning(void* context, const char* message) {
    auto* warnings = static_cast<std::vector<std::string>*>(context);
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    warnings->push_back(text);
}

GlmModel* toolLoadModel(const char* path, const ToolLoadSettings& settings,
                        std::vector<std::string>* warnings, std::string* error) {
    GlmLoadOptions options{};
    options.flags = settings.exact ? GLM_LOAD_EXACT : GLM_LOAD_EXPORTED;
    options.threads = settings.threads;
    options.warning = collectWarning;
    options.context = warnings;
    options.progress = settings.progress ? settings.progress : progressCallback;
    char* message = nullptr;
    GlmModel* model = glmLoadOBJ(path, &options, &message);
    if (!model) {
        *error = message ? message : std::string(path) + ": cannot be read";
    }
    // Freed only after the error string has copied the text; free accepts null, so a load without
    // a message needs no test.
    std::free(message);
    return model;
}

void printWarnings(const char* program, const std::vector<std::string>& warnings) {
    constexpr size_t kShown = 20;
    // With 23 warnings, indices 0 to 19 are printed and the line after them counts 3 more.
    for (size_t i = 0; i < warnings.size() && i < kShown; ++i)
        std::fprintf(stderr, "%s: warning: %s\n", program, warnings[i].c_str());
    if (warnings.size() > kShown)
        std::fprintf(stderr, "%s: %zu more warnings\n", program, warnings.size() - kShown);
}
