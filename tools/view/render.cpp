// render.cpp: the model drawn from client vertex arrays (OpenGL 1.1), one draw call a
// batch; the arrays are built again only when the model or a drawing choice changes, so
// turning, zooming and panning only send them again.
#include "view/render.h"

#include <GL/freeglut.h>
#include <GL/glu.h>

#include <chrono>

#include "view/batches.h"
#include "view/overlay.h"
#include "view/screenshot.h"
#include "view/state.h"
#include "view/texture.h"

namespace {

const GLfloat kBackground[4] = {0.32f, 0.32f, 0.32f, 1.0f};  // a neutral mid grey
const GLfloat kOneColour[4] = {0.75f, 0.75f, 0.72f, 1.0f};   // the model without materials
const GLfloat kNormalColour[4] = {1.0f, 0.85f, 0.2f, 1.0f};  // the normals' lines
constexpr float kPointSize = 3.0f;

bool inMaterials() {
    return view.materials && view.model->materials;
}

// The colours of a batch: its material's (as glmDraw sends them), or the one colour.
void sendColours(const ViewBatch& batch) {
    if (!inMaterials()) {
        const GLfloat specular[4] = {0.2f, 0.2f, 0.2f, 1.0f};
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, kOneColour);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 20.0f);
        glColor4fv(kOneColour);
        return;
    }
    const GlmMaterial& m = view.model->materials[batch.material];
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, m.ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, m.diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, m.specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, m.shininess);
    glColor4fv(m.diffuse);  // what lines, points and unlit triangles show
}

// The texture, its placement (-o, -s) and its wrapping (-clamp), or no texture.
void sendTexture(const ViewBatch& batch) {
    const unsigned int texture = batch.texcoords.empty() ? 0 : viewMaterialTexture(batch.material);
    if (!texture) {
        glDisable(GL_TEXTURE_2D);
        return;
    }
    const ViewLook& look = viewMaterialLook(batch.material);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    const GLint wrap = look.clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glTranslatef(look.offset[0], look.offset[1], 0.0f);
    glScalef(look.scale[0], look.scale[1], 1.0f);
    glMatrixMode(GL_MODELVIEW);
}

void sendCover(const ViewBatch& batch) {
    const ViewCover cover =
        inMaterials() ? viewMaterialLook(batch.material).cover : ViewCover::opaque;
    if (cover == ViewCover::cutout) {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.5f);
    } else {
        glDisable(GL_ALPHA_TEST);
    }
    if (cover == ViewCover::blended) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);  // what lies behind, drawn later, still shows through
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
}

// Points the client arrays at the batch's corners; an empty array is switched off.
void sendArray(GLenum array, const std::vector<float>& values) {
    if (values.empty()) {
        glDisableClientState(array);
        return;
    }
    glEnableClientState(array);
    switch (array) {
        case GL_NORMAL_ARRAY:
            glNormalPointer(GL_FLOAT, 0, values.data());
            break;
        case GL_TEXTURE_COORD_ARRAY:
            glTexCoordPointer(2, GL_FLOAT, 0, values.data());
            break;
        case GL_COLOR_ARRAY:
            glColorPointer(3, GL_FLOAT, 0, values.data());
            break;
        default:
            glVertexPointer(3, GL_FLOAT, 0, values.data());
    }
}

void drawBatch(const ViewBatch& batch) {
    sendColours(batch);
    sendTexture(batch);
    sendCover(batch);
    // Lines and points have no normals: they show their colour as it is.
    const bool lit = view.lighting && batch.primitive == GL_TRIANGLES;
    if (lit)
        glEnable(GL_LIGHTING);
    else
        glDisable(GL_LIGHTING);
    if (!batch.colors.empty() && lit) {
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        glEnable(GL_COLOR_MATERIAL);
    } else {
        glDisable(GL_COLOR_MATERIAL);
    }
    sendArray(GL_VERTEX_ARRAY, batch.positions);
    sendArray(GL_NORMAL_ARRAY, batch.normals);
    sendArray(GL_TEXTURE_COORD_ARRAY, batch.texcoords);
    sendArray(GL_COLOR_ARRAY, batch.colors);
    if (batch.indices.empty())
        glDrawArrays(batch.primitive, 0, static_cast<GLsizei>(batch.corners()));
    else
        glDrawElements(batch.primitive, static_cast<GLsizei>(batch.indices.size()), GL_UNSIGNED_INT,
                       batch.indices.data());
}

void drawModel() {
    if (view.batchesStale) {
        viewBuildBatches();
        if (view.showNormals) viewBuildNormalLines();
    }
    if (view.showNormals && view.normalLines.positions.empty()) viewBuildNormalLines();
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_DEPTH_BUFFER_BIT | GL_LIGHTING_BIT);
    glPolygonMode(GL_FRONT_AND_BACK, view.wireframe ? GL_LINE : GL_FILL);
    glPointSize(kPointSize);
    for (const ViewBatch& batch : view.batches) drawBatch(batch);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    if (view.showNormals) {
        glDisable(GL_LIGHTING);
        glDisable(GL_COLOR_MATERIAL);
        glColor4fv(kNormalColour);
        sendArray(GL_VERTEX_ARRAY, view.normalLines.positions);
        sendArray(GL_NORMAL_ARRAY, {});
        sendArray(GL_TEXTURE_COORD_ARRAY, {});
        sendArray(GL_COLOR_ARRAY, {});
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(view.normalLines.corners()));
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glPopAttrib();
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
    if (view.model) {
        setCamera();
        drawModel();
    }
    viewDrawOverlay();
    if (view.screenshotAsked) {
        view.screenshotAsked = false;
        viewSaveScreenshot();
        glutPostRedisplay();  // the status line says where it went
    }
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
