// varnel-view: shows one OBJ model, fitted, lit and filled, with its materials.
//   varnel-view [GLUT options] [--exact] FILE.obj
// The model is read before any window opens: a file that cannot be read gives one
// message on standard error and exit status 1.
#include <GL/freeglut.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "view/controls.h"
#include "view/overlay.h"
#include "view/render.h"
#include "view/state.h"
#include "view/texture.h"

namespace {

const char kUsage[] =
    "usage: varnel-view [GLUT options] [--exact] FILE.obj\n"
    "Shows the model in a window. Keys:\n";

// GLUT's own options that take a value; the file is the first other argument.
bool takesValue(const char* option) {
    return !std::strcmp(option, "-display") || !std::strcmp(option, "-geometry");
}

void printUsage(FILE* out) {
    std::fputs(kUsage, out);
    for (int i = 0; kViewHelpLines[i]; ++i) std::fprintf(out, "  %s\n", kViewHelpLines[i]);
}

}  // namespace

int main(int argc, char** argv) {
    const char* file = nullptr;
    int files = 0;
    bool exact = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            printUsage(stdout);
            return 0;
        }
        if (!std::strcmp(argv[i], "--exact")) {
            exact = true;
            continue;
        }
        if (!std::strncmp(argv[i], "--", 2)) {
            std::fprintf(stderr, "varnel-view: unknown option '%s'\n", argv[i]);
            printUsage(stderr);
            return 2;
        }
        if (argv[i][0] == '-' && argv[i][1] != '\0') {  // GLUT's, read by glutInit
            if (takesValue(argv[i])) ++i;
            continue;
        }
        if (!files++) file = argv[i];
    }
    if (files != 1) {
        std::fprintf(stderr, "varnel-view: %s\n", files ? "one file only" : "no file given");
        printUsage(stderr);
        return 2;
    }
    std::string error;
    if (!viewLoadModel(file, exact, &error)) {
        std::fprintf(stderr, "varnel-view: %s\n", error.c_str());
        return 1;
    }
    viewReadTextures();

    // Size and place first, so that GLUT's -geometry, read by glutInit, wins.
    glutInitWindowSize(view.width, view.height);
    glutInitWindowPosition(64, 64);  // on the screen even where no window manager places it
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
    glutCreateWindow(("varnel-view: " + view.name).c_str());
    viewInitGL();
    viewUploadTextures();
    glutDisplayFunc(viewDisplay);
    glutReshapeFunc(viewReshape);
    glutKeyboardFunc(viewKeyboard);
    glutMouseFunc(viewMouse);
    glutMotionFunc(viewMotion);
    glutMainLoop();
    return 0;
}
