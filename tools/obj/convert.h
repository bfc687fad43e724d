// convert.h: varnel-obj convert.
#ifndef VARNEL_TOOLS_OBJ_CONVERT_H
#define VARNEL_TOOLS_OBJ_CONVERT_H

#include <cstdint>

#include "glm/glm.h"
#include "obj/arguments.h"

// Reads the input, applies the operations in order and writes the output. Returns the
// exit status: 0, or 1 when the input cannot be read or the output cannot be written.
int runConvert(const ObjArguments& arguments);

// The mode that writes everything the model has: smooth normals (or else facet
// normals), texture coordinates and materials.
uint32_t fullMode(const GlmModel* model);

// fullMode without the normals or texture coordinates that some corners lack (said on
// standard error), so that the file written can be read back.
uint32_t writableMode(const GlmModel* model);

#endif  // VARNEL_TOOLS_OBJ_CONVERT_H
