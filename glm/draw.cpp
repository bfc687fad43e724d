// draw.cpp: sending a model to OpenGL in immediate mode, directly or into a display list.

#include <GL/gl.h>

#include "glm/internal.h"

namespace {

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

    mode = glm_detail::_glmReconcileMode(model, mode, glm_detail::ModeUser::Draw);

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
