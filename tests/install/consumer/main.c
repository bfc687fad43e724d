/* The C consumer: loads the model named on the command line with an installed Varnel,
   prints what main.cpp prints, and frees it. It uses the model library alone, so it
   links no OpenGL library. */
#include <varnel/glm.h>

#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: consumer-c MODEL.obj\n");
        return 2;
    }
    char* error = NULL;
    GlmModel* model = glmLoadOBJ(argv[1], NULL, &error);
    if (!model) {
        fprintf(stderr, "consumer-c: %s\n", error);
        free(error);
        return 1;
    }
    printf("vertices %u\n", (unsigned)model->vertexcount);
    printf("triangles %u\n", (unsigned)model->trianglecount);
    for (uint32_t i = 0; i < model->materialcount; ++i) {
        const GlmMaterial* material = &model->materials[i];
        printf("material %s\n", material->name);
    }
    glmFreeModel(model);
    return 0;
}
