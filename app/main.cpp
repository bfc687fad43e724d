// main.cpp: the demo's entry point. Sets everything up, then hands over to GLUT.

#include <GL/glut.h>

#include <cstdio>

#include "app/scene.h"

int main(int argc, char** argv) {
    // Line buffering also when standard output is a pipe or a file, so that whoever
    // follows the console (through grep or tee) sees each camera change as it happens.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);

    openMainWindow(&argc, argv);
    createSliders();
    setMainWindowState();
    setStartingCamera();
    readSceneModels();
    printHelp();
    glutMainLoop();
    return 0;
}
