// internal.h: what the model library's source files share and its tests may reach.
// Nothing here is part of the public interface in glm.h.

#ifndef VARNEL_GLM_INTERNAL_H
#define VARNEL_GLM_INTERNAL_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "glm/glm.h"

namespace glm_detail {

// Precondition failure: prints "<file>:<line>: failed assertion `<expr>'" on standard
// error and aborts. Always compiled in, also where NDEBUG is defined.
[[noreturn]] void _glmAssertFailed(const char* expression, const char* file, int line);

// The one fatal path of the library: prints the formatted message on standard error and
// ends the process with exit status 1.
[[noreturn]] void _glmFatal(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Running out of memory. Outside a recoverable scope an allocation that fails prints
// one message naming the operation that asked and ends the process with exit status 1.
// Inside one (glmLoadOBJ, glmLoadOBJFromMemory, glmSaveOBJ and the reader's worker
// threads) it throws std::bad_alloc instead, as the C++ containers do, and the entry
// turns it into the error "<file>: out of memory"; what was built is released on the way
// out by the guards of the functions that built it.
class GlmRecoverableScope {
   public:
    explicit GlmRecoverableScope(bool recoverable = true);
    ~GlmRecoverableScope();
    GlmRecoverableScope(const GlmRecoverableScope&) = delete;
    GlmRecoverableScope& operator=(const GlmRecoverableScope&) = delete;

   private:
    bool outer_;
};
// Whether the calling thread is inside a recoverable scope.
bool _glmAllocationRecoverable();
// A failed allocation: throws std::bad_alloc inside a recoverable scope, else prints the
// formatted message on standard error and ends the process with exit status 1.
[[noreturn]] void _glmOutOfMemory(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Test hook: when set, asked before every allocation of the helpers below and of the
// reader's realloc sites; true makes that allocation fail.
extern bool (*_glmAllocationFails)(size_t bytes);

// Calls `release` when the scope ends, on every way out, a thrown std::bad_alloc
// included; what it releases is set to null once it has been handed on.
template <typename Release>
struct GlmOnExit {
    Release release;
    ~GlmOnExit() { release(); }
};
template <typename Release>
GlmOnExit<Release> _glmOnExit(Release release) {
    return GlmOnExit<Release>{release};
}

// Heap allocation that never returns null: a failure is _glmOutOfMemory's, with a
// message naming the operation that asked.
void* _glmMalloc(size_t bytes, const char* operation);
void* _glmCalloc(size_t count, size_t size, const char* operation);
char* _glmStrdup(const char* text, const char* operation);
// realloc, with the test hook: null when it fails, the old block kept.
void* _glmTryRealloc(void* block, size_t bytes);
// The same as _glmMalloc for an array that may be large: one of several megabytes is
// placed on 2 MiB boundaries and offered huge pages, so that filling it takes one page
// fault per 2 MiB instead of one per 4 KiB. Released with free like any other.
void* _glmMallocLarge(size_t bytes, const char* operation);

// The directory part of `path`, up to and including the last '/', or "" when there is
// none. A new string from malloc; the caller frees it.
char* _glmDirectory(const char* path);
// `name` in the directory of `path`: the directory part and the name joined.
std::string _glmPathBeside(const char* path, const std::string& name);

// Who reconciles a mode: the value picks the operation's own warning texts (glmSaveOBJ
// has none: it prints nothing).
enum class ModeUser { Draw = 0, Write = 1, Save = 2 };

// Drops every bit of `mode` the model cannot serve, in the fixed order glm.h states, and
// prints one warning line on standard output for each dropped bit (none for the saver).
// Returns what is left.
uint32_t _glmReconcileMode(const GlmModel* model, uint32_t mode, ModeUser user);

// A map the material does not name: null path and type, every option at the default glm.h
// gives it (scale 1 1 1, gain 1, bumpscale 1, blendu and blendv on, the rest 0).
void _glmSetTextureDefaults(GlmTexture* map);
// A material with nothing read yet: no name, strings or extras; the colours, shininess, ior
// and illum glm.h gives as initial, and every map at its defaults.
void _glmSetMaterialDefaults(GlmMaterial* material);
// Frees what a map owns (its path and type) and sets them null.
void _glmFreeTexture(GlmTexture* map);
// Frees what a material owns: its name, diffusemap, each map's path and type, and its extras;
// sets them null and extracount 0. The record itself is the caller's.
void _glmFreeMaterial(GlmMaterial* material);
// Frees the model's materials with everything each one owns; no materials afterwards.
void _glmFreeMaterials(GlmModel* model);

float _glmAbs(float f);
float _glmMax(float a, float b);

double _glmDot(const float* u, const float* v);
void _glmCross(const float* u, const float* v, float* n);
void _glmNormalize(float* v);

bool _glmEqualWithin(const float* u, const float* v, float epsilon);
float* _glmMergeVectors(float* vectors, uint32_t* count, float epsilon);

// The writer's number formatting, byte for byte as printf prints them. _glmFormatFixed6
// writes "%f" of f promoted to double (at most 48 characters); _glmFormatInt writes "%d"
// of value taken as a signed 32-bit integer (at most 11). Both return the end of the text.
char* _glmFormatFixed6(char* out, float f);
char* _glmFormatInt(char* out, uint32_t value);

}  // namespace glm_detail

#define GLM_ASSERT(expression) \
    ((expression) ? (void)0 : ::glm_detail::_glmAssertFailed(#expression, __FILE__, __LINE__))

#endif  // VARNEL_GLM_INTERNAL_H
