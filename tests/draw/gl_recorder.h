// gl_recorder.h: stands in for the OpenGL entry points that model drawing calls, in a
// test binary linked without libGL. Each call is kept as one line of text; a pointer
// into the model under watch is written as the array and element it names
// ("vertices 3", "materials 1 diffuse"), any other pointer as "foreign".

#ifndef VARNEL_TESTS_GL_RECORDER_H
#define VARNEL_TESTS_GL_RECORDER_H

#include <string>
#include <vector>

#include "glm/glm.h"

namespace recorder {

// Forgets earlier calls and describes pointers relative to `model` from now on.
void start(const GlmModel* model);
const std::vector<std::string>& calls();

// The name the next glGenLists returns.
void setNextListName(unsigned name);

}  // namespace recorder

#endif  // VARNEL_TESTS_GL_RECORDER_H
