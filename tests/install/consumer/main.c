/* The C consumer: loads MODEL.obj with an installed Varnel, saves it with its materials as
   SAVED.obj, frees it, loads the saved file and prints what main.cpp prints of it. It uses
   the model library alone, so it links no OpenGL library. */
#include <varnel/glm.h>

#include <stdio.h>
#include <stdlib.h>

static GlmModel* load(const char* path) {
    char* error = NULL;
    GlmModel* model = glmLoadOBJ(path, NULL, &error);
    if (!model) {
        fprintf(stderr, "consumer-c: %s\n", error);
        free(error);
    }
    return model;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: consumer-c MODEL.obj SAVED.obj\n");
        return 2;
    }
    GlmModel* model = load(argv[1]);
    if (!model) return 1;
    char* error = NULL;
    const int saved = glmSaveOBJ(model, argv[2], GLM_MODE_MATERIAL, &error);
    glmFreeModel(model);
    if (saved != 0) {
        fprintf(stderr, "consumer-c: %s\n", error);
        free(error);
        return 1;
    }
    model = load(argv[2]);
    if (!model) return 1;
    printf("vertices %u\n", (unsigned)model->vertexcount);
    printf("triangles %u\n", (unsigned)model->trianglecount);
    for (uint32_t i = 0; i < model->materialcount; ++i) {
        const GlmMaterial* material = &model->materials[i];
        printf("material %s\n", material->name);
    }
    glmFreeModel(model);
    return 0;
}
