// model_probe: what glmLoadOBJ (exporters' rules) gives for a file, as the viewer's
// window tests need to know it: whether the reader fills the records a fixture uses.
//   varnel-model-probe FILE.obj
// Prints "colors 0|1", "lines N", "points N", "smoothing 0|1", and per material
// "map_Kd PATH OU OV SU SV CLAMP" and "map_d PATH" for the maps it names.
#include <cstdio>
#include <cstdlib>

#include "glm/glm.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.obj\n", argv[0]);
        return 2;
    }
    char* error = nullptr;
    GlmModel* model = glmLoadOBJ(argv[1], nullptr, &error);
    if (!model) {
        std::fprintf(stderr, "%s\n", error);
        std::free(error);
        return 1;
    }
    std::printf("colors %d\nlines %u\npoints %u\nsmoothing %d\n", model->colors != nullptr,
                model->linecount, model->pointcount, model->smoothing != nullptr);
    for (uint32_t i = 0; model->materials && i < model->materialcount; ++i) {
        const GlmMaterial& m = model->materials[i];
        const GlmTexture& kd = m.maps[GLM_MAP_DIFFUSE];
        if (kd.path)
            std::printf("map_Kd %s %g %g %g %g %d\n", kd.path, kd.offset[0], kd.offset[1],
                        kd.scale[0], kd.scale[1], kd.clamp);
        if (m.maps[GLM_MAP_DISSOLVE].path) std::printf("map_d %s\n", m.maps[GLM_MAP_DISSOLVE].path);
    }
    glmFreeModel(model);
    return 0;
}
