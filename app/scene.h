// scene.h: the demo's one scene and camera state, and the routines that read and change it.
//
// Everything runs on the GLUT thread, so the callbacks share `scene` without locking.
// The eye is kept twice: in spherical form (eyeR, eyeT, eyeP), which the sliders set, and
// in rectangular form (eyeX, eyeY, eyeZ), which updateEye derives and the camera uses.

#ifndef VARNEL_APP_SCENE_H
#define VARNEL_APP_SCENE_H

#include "glm/glm.h"

struct SceneState {
    float eyeR = 0;  // distance of the eye from the world origin, world units
    float eyeT = 0;  // longitude, radians about +y, from +z towards +x
    float eyeP = 0;  // latitude, radians down from +y (pi/2 lies in the floor)
    float eyeX = 0;  // eye position, world units, derived by updateEye
    float eyeY = 0;
    float eyeZ = 0;
    float centerX = 0;  // the look-at point, world units
    float centerY = 0;
    float centerZ = 0;
    int perspective = 1;  // 1 perspective projection, 0 orthographic
    int printPolar = 0;   // 1 prints the eye in polar form, 0 in rectangular form
    int windowWidth = 0;  // main window size in pixels, as last reshaped
    int windowHeight = 0;
    int mainWindow = 0;              // GLUT id of the top-level window
    float spinAngle = 0;             // dolphins' turn in degrees, never reduced modulo 360
    GlmModel* tableModel = nullptr;  // the eight models, read once, never freed
    GlmModel* lampModel = nullptr;
    GlmModel* appleModel = nullptr;
    GlmModel* trumpetModel = nullptr;
    GlmModel* cowModel = nullptr;
    GlmModel* cessnaModel = nullptr;
    GlmModel* alModel = nullptr;
    GlmModel* dolphinsModel = nullptr;
};

extern SceneState scene;

// Start-up (startup.cpp), in the order main calls them.
void openMainWindow(int* argc, char** argv);  // GLUT, the window, its callbacks, first tick
void createSliders();                         // leaves the main window current
void setMainWindowState();                    // white background, depth test, wireframe
void setStartingCamera();
void readSceneModels();  // ends the process when a model is unreadable
void printHelp();

// The camera (scene.cpp).
void updateEye();          // eyeX, eyeY, eyeZ from eyeR, eyeT, eyeP
void printEyeReport();     // one line, in the form printPolar chooses
void printCenterReport();  // one line with the look-at point

// Drawing (render.cpp).
void display();
void drawGridPlane(int zCount, int xCount);

// Controls (controls.cpp).
void reshape(int width, int height);
void radiusChanged(float value);
void longitudeChanged(float value);
void latitudeChanged(float value);
void keyboard(unsigned char key, int x, int y);
void animate(int value);

#endif  // VARNEL_APP_SCENE_H
