/* Both public headers as a C11 program sees them: the records named without "struct",
   the enumerations as constants and every function declared with C linkage. Built with
   warnings as errors, so a header that stops being C fails the build. */
#include "glm/glm.h"
#include "glui/glui.h"

#include <stddef.h>

static void noValue(float value) {
    (void)value;
}

int main(void) {
    GlmModel model = {0};
    GlmGroup group = {0};
    GlmTexture texture = {0};
    GluiSlider slider = {0};
    GlmLoadOptions options = {GLM_LOAD_EXACT, 1, NULL, NULL, NULL, NULL};
    GlmSaveOptions saveOptions = {NULL, NULL};
    GluiHandler handler = noValue;
    GlmModel* (*load)(const char*, const GlmLoadOptions*, char**) = glmLoadOBJ;
    int (*save)(const GlmModel*, const char*, uint32_t, char**) = glmSaveOBJ;
    int (*saveWith)(const GlmModel*, const char*, uint32_t, const GlmSaveOptions*, char**) =
        glmSaveOBJWithOptions;
    void (*reshape)(int, int) = gluiReshape;
    group.next = model.groups;
    slider.next = NULL;
    slider.callback = handler;
    texture.channel = 'r';
    return (load && save && saveWith && !saveOptions.progress && reshape &&
            options.flags == GLM_LOAD_EXACT && !group.next && texture.channel == 'r' &&
            slider.callback == handler && GLM_MAP_COUNT == 14 && GLM_MODE_MATERIAL == 16)
               ? 0
               : 1;
}
