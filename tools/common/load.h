// load.h: reading a model for the command-line programs.
#ifndef VARNEL_TOOLS_LOAD_H
#define VARNEL_TOOLS_LOAD_H

#include <string>
#include <vector>

#include "glm/glm.h"

// Reads `path` with glmLoadOBJ on every core, by the exporters' rules or, with `exact`,
// by glmReadOBJ's rules. The reader's warnings are appended to `warnings` instead of
// being printed. Returns the model, which the caller frees with glmFreeModel, or null
// with the reader's "<file>:<line>: <what>" message in `error`. When `progress` is set
// it is told the bytes read of the total as the reader reports them (context passed on).
GlmModel* toolLoadModel(const char* path, bool exact, std::vector<std::string>* warnings,
                        std::string* error,
                        void (*progress)(void* context, uint64_t done, uint64_t total) = nullptr,
                        void* progressContext = nullptr);

// Prints the warnings on standard error, each as "<program>: warning: <text>"; past the
// first twenty only their number, so a broken file cannot flood the terminal.
void printWarnings(const char* program, const std::vector<std::string>& warnings);

#endif  // VARNEL_TOOLS_LOAD_H
