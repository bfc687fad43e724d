// load.cpp: glmLoadOBJ with its warnings collected and its message returned as a string.
#include "common/load.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The reader's callbacks share one context.
struct LoadContext {
    std::vector<std::string>* warnings;
    void (*progress)(void* context, uint64_t done, uint64_t total);
    void* progressContext;
};

void collectWarning(void* context, const char* message) {
    auto* warnings = static_cast<LoadContext*>(context)->warnings;
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    warnings->push_back(text);
}

int passProgress(void* context, uint64_t done, uint64_t total) {
    const auto* load = static_cast<LoadContext*>(context);
    load->progress(load->progressContext, done, total);
    return 0;
}

}  // namespace

GlmModel* toolLoadModel(const char* path, bool exact, std::vector<std::string>* warnings,
                        std::string* error,
                        void (*progress)(void* context, uint64_t done, uint64_t total),
                        void* progressContext) {
    LoadContext context{warnings, progress, progressContext};
    GlmLoadOptions options{};
    options.flags = exact ? GLM_LOAD_EXACT : GLM_LOAD_EXPORTED;
    options.threads = 0;
    options.warning = collectWarning;
    options.progress = progress ? passProgress : nullptr;
    options.context = &context;
    char* message = nullptr;
    GlmModel* model = glmLoadOBJ(path, &options, &message);
    if (!model) {
        *error = message ? message : std::string(path) + ": cannot be read";
    }
    std::free(message);
    return model;
}

void printWarnings(const char* program, const std::vector<std::string>& warnings) {
    constexpr size_t kShown = 20;
    for (size_t i = 0; i < warnings.size() && i < kShown; ++i)
        std::fprintf(stderr, "%s: warning: %s\n", program, warnings[i].c_str());
    if (warnings.size() > kShown)
        std::fprintf(stderr, "%s: %zu more warnings\n", program, warnings.size() - kShown);
}
