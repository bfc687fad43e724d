// render.cpp: the model as display lists, one per texture, recorded again only when a
// drawing choice changes; turning, zooming and panning only replay them.
#include "view/render.h"

#include <GL/freeglut.h>
#include <GL/glu.h>

#include <chrono>
#include <cstdlib>

#include "view/overlay.h"
#include "view/state.h"
#include "view/texture.h"

namespace {

const GLfloat kBackground[4] = {0.32f, 0.32f, 0.32f, 1.0f};  // a neutral mid grey
const GLfloat kOneColour[4] = {0.75f, 0.75f, 0.72f, 1.0f};   // the model without materials

void freeBatches() {
    for (ViewBatch& batch : view.batches) {
        if (batch.list) glDeleteLists(batch.list, 1);
        for (GlmGroup* group = batch.part->groups; group;) {
            GlmGroup* next = group->next;
            std::free(group);
            group = next;
        }
        std::free(batch.part);
    }
    view.batches.clear();
}

// The texture a group is drawn with under the current choices.
unsigned int groupTexture(const GlmGroup* group) {
    return view.materials ? viewMaterialTexture(group->material) : 0;
}

// A model that shares every array with the loaded one but lists only the groups drawn
// with `texture`, in the same order, so glmCompileList records just those.
GlmModel* partFor(unsigned int texture) {
    GlmModel* part = static_cast<GlmModel*>(std::malloc(sizeof(GlmModel)));
    *part = *view.model;
    part->groups = nullptr;
    part->groupcount = 0;
    GlmGroup** tail = &part->groups;
    for (const GlmGroup* group = view.model->groups; group; group = group->next) {
        if (groupTexture(group) != texture) continue;
        GlmGroup* copy = static_cast<GlmGroup*>(std::malloc(sizeof(GlmGroup)));
        *copy = *group;
        copy->next = nullptr;
        *tail = copy;
        tail = &copy->next;
        ++part->groupcount;
    }
    return part;
}

uint32_t drawMode(bool textured) {
    const GlmModel* model = view.model;
    uint32_t mode = view.smooth ? GLM_MODE_SMOOTH : GLM_MODE_FLAT;
    if (view.materials && model->materials) mode |= GLM_MODE_MATERIAL;
    if (textured && model->texcoords) mode |= GLM_MODE_TEXTURE;
    return mode;
}

void rebuildBatches() {
    freeBatches();
    std::vector<unsigned int> textures;  // in the order the groups first use them
    for (const GlmGroup* group = view.model->groups; group; group = group->next) {
        unsigned int texture = groupTexture(group);
        bool known = false;
        for (unsigned int seen : textures) known = known || seen == texture;
        if (!known) textures.push_back(texture);
    }
    for (unsigned int texture : textures) {
        ViewBatch batch{texture, partFor(texture), 0};
        batch.list = glmCompileList(batch.part, drawMode(texture != 0));
        view.batches.push_back(batch);
    }
    view.listsStale = false;
}

void drawModel() {
    if (view.listsStale) rebuildBatches();
    if (!view.materials || !view.model->materials) {
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, kOneColour);
        const GLfloat specular[4] = {0.2f, 0.2f, 0.2f, 1.0f};
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 20.0f);
    }
    glPolygonMode(GL_FRONT_AND_BACK, view.wireframe ? GL_LINE : GL_FILL);
    for (const ViewBatch& batch : view.batches) {
        if (batch.texture) {
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, batch.texture);
        } else {
            glDisable(GL_TEXTURE_2D);
        }
        // Without a list (the GL gave no name) the batch is drawn directly.
        if (batch.list)
            glCallList(batch.list);
        else
            glmDraw(batch.part, drawMode(batch.texture != 0));
    }
    glDisable(GL_TEXTURE_2D);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void setCamera() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double aspect = view.height > 0 ? static_cast<double>(view.width) / view.height : 1.0;
    gluPerspective(30.0, aspect, view.distance * 0.05, view.distance + 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The lights are fixed to the eye: the key light above, left and in front, a weaker
    // fill from below right, so that no face the eye sees is left to the ambient alone
    // (which many files set to black).
    const GLfloat key[4] = {-0.4f, 0.6f, 1.0f, 0.0f};
    const GLfloat fill[4] = {0.6f, -0.4f, 0.5f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, key);
    glLightfv(GL_LIGHT1, GL_POSITION, fill);
    glTranslatef(view.pan[0], view.pan[1], -view.distance);
    glMultMatrixf(view.rotation);
}

}  // namespace

void viewInitGL() {
    glClearColor(kBackground[0], kBackground[1], kBackground[2], kBackground[3]);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_NORMALIZE);
    const GLfloat white[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    const GLfloat ambient[4] = {0.35f, 0.35f, 0.35f, 1.0f};
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    const GLfloat dim[4] = {0.3f, 0.3f, 0.3f, 1.0f};
    const GLfloat none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glEnable(GL_LIGHT1);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, dim);
    glLightfv(GL_LIGHT1, GL_SPECULAR, none);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    // Files often wind some faces the other way; both sides are lit so none goes black.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glShadeModel(GL_SMOOTH);
}

void viewDisplay() {
    const auto start = std::chrono::steady_clock::now();
    glViewport(0, 0, view.width, view.height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    setCamera();
    drawModel();
    viewDrawOverlay();
    glutSwapBuffers();
    glFinish();  // so the time below is the frame's, not only the commands' queueing
    const bool first = view.frameMilliseconds == 0;
    view.frameMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // The line shows the frame before; the first frame is followed by one more so the
    // time is there without waiting for the user to move something.
    if (first) glutPostRedisplay();
}

void viewReshape(int width, int height) {
    view.width = width;
    view.height = height;
    glutPostRedisplay();
}
