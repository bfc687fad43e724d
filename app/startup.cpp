// startup.cpp: the steps of start-up, each once, in the order main calls them.

#include <GL/glut.h>

#include <cstdio>

#include "app/scene.h"
#include "glui/glui.h"

void openMainWindow(int* argc, char** argv) {
    glutInit(argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
    glutInitWindowSize(620, 640);
    glutInitWindowPosition(150, 150);
    scene.mainWindow = glutCreateWindow("Varnel Demo");
    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutKeyboardFunc(keyboard);
    glutTimerFunc(20, animate, 0);
}

namespace {

struct SliderRequest {
    bool vertical;
    int x, y, width,
        height;   // placement in the main window; -1 reaches one pixel short of the edge
    float value;  // starting value in [0, 1]
    GluiHandler handler;
};

// The two horizontal bands on top and the column on the left that the viewport leaves free.
const SliderRequest sliderRequests[] = {
    {false, 1, 0, -1, 20, 0.5f, radiusChanged},
    {false, 1, 20, -1, 20, 0.5f, longitudeChanged},
    {true, 0, 40, 20, -1, 0.5f, latitudeChanged},
};

struct ModelFile {
    const char* path;  // relative to the working directory
    GlmModel* SceneState::*field;
};

const ModelFile modelFiles[] = {
    {"models/table.obj", &SceneState::tableModel},
    {"models/lamp.obj", &SceneState::lampModel},
    {"models/apple.obj", &SceneState::appleModel},
    {"models/trumpet.obj", &SceneState::trumpetModel},
    {"models/cow.obj", &SceneState::cowModel},
    {"models/cessna.obj", &SceneState::cessnaModel},
    {"models/al.obj", &SceneState::alModel},
    {"models/dolphins.obj", &SceneState::dolphinsModel},
};

const char* const helpRows[] = {
    "\nVarnel Demo:\n",
    "Camera (eye) location is given in spherical coordinates.\n",
    "   Top slider determines radius of camera location.\n",
    "   Second slider determines the longitude of camera location.\n",
    "   Vertical slider determines latitude of camera location.\n",
    "The 'e' and 'E' keys display eye location in rectangular or polar coordinates.\n",
    "\n",
    "The \"look at\" point is given in rectangular coordinates.\n",
    "The \"look at\" point is denoted in the scene by a small red sphere.\n",
    "   The 'x' and 'X' keys change the \"look at\" point's x-coordinate.\n",
    "   The 'y' and 'Y' keys change the \"look at\" point's y-coordinate.\n",
    "   The 'z' and 'Z' keys change the \"look at\" point's z-coordinate.\n",
    "\n",
    "Use 'o' and 'p' keys to switch between orthogonal and perspective projection.\n",
    "\n",
};

}  // namespace

void createSliders() {
    // Every slider is created with a negative extent along its axis, which leaves the main
    // window current afterwards: setMainWindowState relies on that.
    for (const SliderRequest& request : sliderRequests) {
        auto create = request.vertical ? gluiVerticalSlider : gluiHorizontalSlider;
        create(scene.mainWindow, request.x, request.y, request.width, request.height, request.value,
               request.handler);
    }
}

void setMainWindowState() {
    glClearColor(1, 1, 1, 1);
    glEnable(GL_DEPTH_TEST);
    glFrontFace(GL_CCW);
    glPolygonMode(GL_FRONT, GL_LINE);
    glPolygonMode(GL_BACK, GL_LINE);
}

void setStartingCamera() {
    // The values the sliders give at 0.5: 0.5 * 30 and 0.5 * pi/2.
    scene.eyeT = 0.7853982f;
    scene.eyeP = 0.7853982f;
    scene.eyeR = 15.0f;
    updateEye();
    scene.centerX = 0;
    scene.centerY = 0;
    scene.centerZ = 0;
}

void readSceneModels() {
    // The reader ends the process with its own message when a file is unusable.
    for (const ModelFile& file : modelFiles) scene.*file.field = glmReadOBJ(file.path);
}

void printHelp() {
    for (const char* row : helpRows) std::fputs(row, stdout);
}
