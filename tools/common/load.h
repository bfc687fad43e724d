// load.h: reading a model for the command-line programs.
#ifndef VARNEL_TOOLS_LOAD_H
#define VARNEL_TOOLS_LOAD_H

#include <cstdint>
#include <string>
#include <vector>

#include "glm/glm.h"

// How a program reads its model.
struct ToolLoadSettings {
    bool exact = false;    // glmReadOBJ's rules instead of the exporters' rules
    uint32_t threads = 0;  // at most this many threads; 0: one per core
    // Told the bytes read of the total, in the form of GlmLoadOptions::progress (its
    // context is not the caller's); null: the progress line.
    int (*progress)(void* context, uint64_t done, uint64_t total) = nullptr;
};

// Reads `path` with glmLoadOBJ as the settings ask, telling the settings' progress or
// else the progress line (when a phase runs) how many bytes are read. The reader's warnings are
// appended to `warnings` instead of being printed. Returns the model, which the caller frees with
// glmFreeModel, or null with the reader's "<file>:<line>: <what>" message in `error`.
GlmModel* toolLoadModel(const char* path, const ToolLoadSettings& settings,
                        std::vector<std::string>* warnings, std::string* error);

// Prints the warnings on standard error, each as "<program>: warning: <text>"; past the
// first twenty only their number, so a broken file cannot flood the terminal.
void printWarnings(const char* program, const std::vector<std::string>& warnings);

#endif  // VARNEL_TOOLS_LOAD_H
