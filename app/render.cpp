// render.cpp: the scene: three gridded planes forming a room corner at the origin, the
// red marker of the look-at point and ten placements of the eight models, in wireframe.

#include <GL/glut.h>

#include <cstddef>

#include "app/scene.h"

namespace {

// One model drawn at one place. The dolphins alone spin: they turn by the scene's
// spinAngle about `axis` and are then moved out by `orbit`, so they circle that axis.
struct Placement {
    GlmModel* SceneState::*model;
    float translate[3];  // world position of the model's centre (before any spin)
    float angle;         // fixed turn in degrees about `axis`
    float axis[3];       // all zero: no rotation
    bool spins;          // turn by spinAngle instead of `angle`, then translate by `orbit`
    float orbit[3];
    float scale;        // on all three axes; the fitted model spans -1 to 1
    GLubyte colour[3];  // glColor3ub; 0 and 255 give exactly the float colours 0 and 1
};

const Placement placements[] = {
    {&SceneState::tableModel, {2, 2, 2}, 45, {0, 1, 0}, false, {}, 2, {0, 0, 0}},
    {&SceneState::tableModel, {6, 2, 1}, 0, {}, false, {}, 2, {102, 51, 0}},
    {&SceneState::tableModel, {1, 2, 6}, 90, {0, 1, 0}, false, {}, 2, {204, 204, 51}},
    {&SceneState::lampModel, {6, 4.2f, 1}, 0, {}, false, {}, 1, {0, 153, 0}},
    {&SceneState::appleModel, {1.6f, 3.5f, 6}, 0, {}, false, {}, 0.3f, {255, 0, 0}},
    {&SceneState::trumpetModel, {10, 7, 0}, 90, {0, 1, 0}, false, {}, 1, {153, 51, 255}},
    {&SceneState::cowModel, {8, 3, 10}, 0, {}, false, {}, 5, {153, 153, 153}},
    {&SceneState::alModel, {17, 4, 5}, 0, {}, false, {}, 4, {255, 153, 153}},
    {&SceneState::cessnaModel, {15, 12, 15}, 0, {}, false, {}, 3, {255, 102, 51}},
    {&SceneState::dolphinsModel, {10, 0, 17}, 0, {0, 0, 1}, true, {0, 6, 0}, 4, {0, 204, 204}},
};

bool hasRotation(const Placement& placement) {
    return placement.axis[0] != 0 || placement.axis[1] != 0 || placement.axis[2] != 0;
}

// A model placed several times (the table) is fitted only before its first placement.
bool placedBefore(size_t index) {
    for (size_t i = 0; i < index; ++i) {
        if (placements[i].model == placements[index].model) return true;
    }
    return false;
}

void drawPlacement(const Placement& placement) {
    GlmModel* model = scene.*placement.model;
    glPushMatrix();
    glTranslatef(placement.translate[0], placement.translate[1], placement.translate[2]);
    if (hasRotation(placement)) {
        const float angle = placement.spins ? scene.spinAngle : placement.angle;
        glRotatef(angle, placement.axis[0], placement.axis[1], placement.axis[2]);
    }
    if (placement.spins) glTranslatef(placement.orbit[0], placement.orbit[1], placement.orbit[2]);
    glScalef(placement.scale, placement.scale, placement.scale);
    glColor3ub(placement.colour[0], placement.colour[1], placement.colour[2]);
    glmDraw(model, GLM_MODE_NONE);
    glPopMatrix();
}

void drawRoomCorner() {
    drawGridPlane(20, 20);  // the floor, y = 0

    glPushMatrix();  // the wall x = 0: plane (x, y, z) becomes world (y, z, x)
    glRotatef(-90, 1, 0, 0);
    glRotatef(-90, 0, 0, 1);
    drawGridPlane(10, 20);
    glPopMatrix();

    glPushMatrix();  // the wall z = 0: plane (x, y, z) becomes world (z, x, y)
    glRotatef(90, 0, 0, 1);
    glRotatef(90, 1, 0, 0);
    drawGridPlane(20, 10);
    glPopMatrix();
}

void drawLookAtMarker() {
    glPushMatrix();
    glTranslatef(scene.centerX, scene.centerY, scene.centerZ);
    glColor3f(1, 0, 0);
    glutWireSphere(0.2, 5, 5);
    glPopMatrix();
}

}  // namespace

void display() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The 20-pixel column on the left and the 40-pixel band on top belong to the sliders.
    glViewport(20, 0, scene.windowWidth - 20, scene.windowHeight - 40);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (scene.perspective) {
        glFrustum(-3, 3, -3, 3, 2, 100);
    } else {
        glOrtho(-3, 3, -3, 3, 2, 100);
    }

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(scene.eyeX, scene.eyeY, scene.eyeZ,           // eye
              scene.centerX, scene.centerY, scene.centerZ,  // the point looked at
              0, 1, 0);                                     // up

    drawRoomCorner();
    drawLookAtMarker();
    for (size_t i = 0; i < sizeof placements / sizeof placements[0]; ++i) {
        if (!placedBefore(i)) glmFitToUnitCube(scene.*placements[i].model);
        drawPlacement(placements[i]);
    }

    glutSwapBuffers();
}

void drawGridPlane(int zCount, int xCount) {
    glPushAttrib(0xFFFFF);  // every attribute group: polygon modes, front face, colour
    glFrontFace(GL_CCW);
    glPolygonMode(GL_FRONT, GL_FILL);
    glPolygonMode(GL_BACK, GL_FILL);

    // The opaque fill reaches one unit beyond the last ruled line in both directions.
    glColor3f(1, 1, 1);
    glBegin(GL_QUADS);
    for (int i = 0; i <= xCount; ++i) {
        for (int j = 0; j <= zCount; ++j) {
            const float x = static_cast<float>(i);
            const float z = static_cast<float>(j);
            glVertex3f(x, 0, z);
            glVertex3f(x + 1, 0, z);
            glVertex3f(x + 1, 0, z + 1);
            glVertex3f(x, 0, z + 1);
        }
    }
    glEnd();

    // The ruling floats 0.1 above the fill so that the depth test keeps it in front.
    glColor3f(0.7f, 0.7f, 0.7f);
    glBegin(GL_LINES);
    for (int i = 0; i <= xCount; ++i) {
        const float x = static_cast<float>(i);
        glVertex3f(x, 0.1f, 0);
        glVertex3f(x, 0.1f, static_cast<float>(zCount));
    }
    for (int k = 0; k <= zCount; ++k) {
        const float z = static_cast<float>(k);
        glVertex3f(0, 0.1f, z);
        glVertex3f(static_cast<float>(xCount), 0.1f, z);
    }
    glEnd();

    glPopAttrib();
}
