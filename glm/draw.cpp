// draw.cpp: sending a model to OpenGL in immediate mode, directly or into a display list.

#include <GL/gl.h>

#include <cstdio>

#include "glm/internal.h"

namespace {

// Drops every requested bit the model cannot serve, one warning line per dropped bit.
// The order matters: presence tests first, so FLAT | SMOOTH without normals keeps FLAT.
uint32_t reconcileMode(const GlmModel* model, uint32_t mode) {
    if ((mode & GLM_MODE_FLAT) && !model->facetnorms) {
        std::printf(
            "glmDraw() warning: flat render mode requested with no facet normals defined.\n");
        mode &= ~GLM_MODE_FLAT;
    }
    if ((mode & GLM_MODE_SMOOTH) && !model->normals) {
        std::printf("glmDraw() warning: smooth render mode requested with no normals defined.\n");
        mode &= ~GLM_MODE_SMOOTH;
    }
    if ((mode & GLM_MODE_TEXTURE) && !model->texcoords) {
        std::printf(
            "glmDraw() warning: texture render mode requested with no texture coordinates "
            "defined.\n");
        mode &= ~GLM_MODE_TEXTURE;
    }
    if ((mode & GLM_MODE_FLAT) && (mode & GLM_MODE_SMOOTH)) {
        std::printf(
            "glmDraw() warning: flat render mode requested and smooth render mode requested "
            "(using smooth).\n");
        mode &= ~GLM_MODE_FLAT;
    }
    if ((mode & GLM_MODE_COLOR) && !model->materials) {
        std::printf("glmDraw() warning: color render mode requested with no materials defined.\n");
        mode &= ~GLM_MODE_COLOR;
    }
    if ((mode & GLM_MODE_MATERIAL) && !model->materials) {
        std::printf(
            "glmDraw() warning: material render mode requested with no materials defined.\n");
        mode &= ~GLM_MODE_MATERIAL;
    }
    if ((mode & GLM_MODE_COLOR) && (mode & GLM_MODE_MATERIAL)) {
        std::printf(
            "glmDraw() warning: color and material render mode requested using only material "
            "mode.\n");
        mode &= ~GLM_MODE_COLOR;
    }
    return mode;
}

void sendMaterial(const GlmMaterial& m) {
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, m.ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, m.diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, m.specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, m.shininess);
}

void drawGroup(const GlmModel* model, const GlmGroup* group, uint32_t mode) {
    if (mode & GLM_MODE_MATERIAL) sendMaterial(model->materials[group->material]);
    if (mode & GLM_MODE_COLOR) glColor3fv(model->materials[group->material].diffuse);

    glBegin(GL_TRIANGLES);
    for (uint32_t entry = 0; entry < group->trianglecount; ++entry) {
        const GlmTriangle& t = model->triangles[group->triangles[entry]];
        if (mode & GLM_MODE_FLAT)
            glNormal3fv(&model->facetnorms[3 * static_cast<size_t>(t.facetidx)]);
        for (int k = 0; k < 3; ++k) {
            if (mode & GLM_MODE_SMOOTH)
                glNormal3fv(&model->normals[3 * static_cast<size_t>(t.normalidx[k])]);
            if (mode & GLM_MODE_TEXTURE)
                glTexCoord2fv(&model->texcoords[2 * static_cast<size_t>(t.texcoordidx[k])]);
            glVertex3fv(&model->vertices[3 * static_cast<size_t>(t.vertexidx[k])]);
        }
    }
    glEnd();
}

}  // namespace

void glmDraw(GlmModel* model, uint32_t mode) {
    GLM_ASSERT(model);
    GLM_ASSERT(model->vertices);

    mode = reconcileMode(model, mode);

    // Left as set afterwards: a caller drawing several models keeps one switch.
    if (mode & GLM_MODE_COLOR)
        glEnable(GL_COLOR_MATERIAL);
    else if (mode & GLM_MODE_MATERIAL)
        glDisable(GL_COLOR_MATERIAL);

    for (const GlmGroup* group = model->groups; group; group = group->next)
        drawGroup(model, group, mode);
}

uint32_t glmCompileList(GlmModel* model, uint32_t mode) {
    GLuint list = glGenLists(1);
    // 0 names no list: recording into it would fail and the drawing would instead go
    // straight to the current framebuffer. Report the failure as the 0 it is.
    if (list == 0) return 0;
    glNewList(list, GL_COMPILE);
    glmDraw(model, mode);
    glEndList();
    return list;
}
