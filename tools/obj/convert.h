// convert.h: varnel-obj convert.
#ifndef VARNEL_TOOLS_OBJ_CONVERT_H
#define VARNEL_TOOLS_OBJ_CONVERT_H

#include "obj/arguments.h"

// Reads the input, applies the operations in order and writes the output. Returns the
// exit status: 0, or 1 when the input cannot be read or the output cannot be written.
int runConvert(const ObjArguments& arguments);

#endif  // VARNEL_TOOLS_OBJ_CONVERT_H
