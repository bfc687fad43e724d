// input.h: reading the model a varnel-obj command names.
#ifndef VARNEL_TOOLS_OBJ_INPUT_H
#define VARNEL_TOOLS_OBJ_INPUT_H

#include <string>
#include <vector>

#include "glm/glm.h"
#include "obj/arguments.h"

// Reads arguments.input by the rules and on the threads the command line asks for
// (--exact, --threads), with the progress line of the reading on a terminal. Returns the
// model, which the caller frees with glmFreeModel, or null with the reader's message in
// `error`; the reader's warnings are appended to `warnings`.
GlmModel* objReadInput(const ObjArguments& arguments, std::vector<std::string>* warnings,
                       std::string* error);

#endif  // VARNEL_TOOLS_OBJ_INPUT_H
