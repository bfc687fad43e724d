// info.h: varnel-obj info.
#ifndef VARNEL_TOOLS_OBJ_INFO_H
#define VARNEL_TOOLS_OBJ_INFO_H

#include "obj/arguments.h"

// Reads the model and prints its summary (as text, or one JSON object with --json) on
// standard output. Returns the exit status: 0, or 1 when the file cannot be read.
int runInfo(const ObjArguments& arguments);

#endif  // VARNEL_TOOLS_OBJ_INFO_H
