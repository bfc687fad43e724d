// Loads the model named on the command line with an installed Varnel and prints its
// vertex and triangle counts and its material names, one per line; a file that cannot
// be loaded gives its message and exit status 1. It links the drawing library through
// the same header, without a window to draw in.
#include <varnel/glm.h>
#include <varnel/glui.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: consumer MODEL.obj\n");
        return 2;
    }
    char* error = nullptr;
    GlmModel* model = glmLoadOBJ(argv[1], nullptr, &error);
    if (!model) {
        std::fprintf(stderr, "consumer: %s\n", error);
        std::free(error);
        return 1;
    }
    std::printf("vertices %u\n", model->vertexcount);
    std::printf("triangles %u\n", model->trianglecount);
    for (uint32_t i = 0; i < model->materialcount; ++i)
        std::printf("material %s\n", model->materials[i].name);
    glmFreeModel(model);
    // Without a current context nothing may be drawn: taking the address makes the
    // program link glmDraw all the same.
    void (*volatile draw)(GlmModel*, uint32_t) = glmDraw;
    if (!draw) return 1;
    // Without sliders a reshape touches no window, so the slider library is linked and
    // called without an X display.
    gluiReshape(0, 0);
    return 0;
}
