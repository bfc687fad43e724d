// safe_write.h: writing a model so that a failure leaves no half-written file.
#ifndef VARNEL_TOOLS_OBJ_SAFE_WRITE_H
#define VARNEL_TOOLS_OBJ_SAFE_WRITE_H

#include <cstdint>
#include <string>

#include "glm/glm.h"

// Writes the model to `path` with glmWriteOBJ(model, ..., mode), its MTL library (when
// the mode writes one) beside it. The files are written into a new directory next to
// `path` and renamed into place only once the writer has finished, so on failure
// neither `path` nor the library is touched and nothing is left behind. The writer
// runs in a child process because it ends the process on failure. Lines the writer
// prints on standard output are passed on when it succeeds. Returns false with one
// message in `error` on failure.
bool safeWriteOBJ(GlmModel* model, const std::string& path, uint32_t mode, std::string* error);

#endif  // VARNEL_TOOLS_OBJ_SAFE_WRITE_H
