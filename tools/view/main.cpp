// varnel-view: shows OBJ models, fitted, lit and filled, with their materials, one at a
// time; [ and ] step through the files.
//   varnel-view [GLUT options] [--exact] FILE.obj...
// Each file is read on a worker thread while the window shows its progress. When no
// file can be read, each gives one message on standard error and the exit status is 1.
#include <GL/freeglut.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "view/controls.h"
#include "view/overlay.h"
#include "view/render.h"
#include "view/state.h"
#include "view/loader.h"

namespace {

const char kUsage[] =
    "usage: varnel-view [GLUT options] [--exact] FILE.obj...\n"
    "Shows the models in a window, one at a time, each first seen from the side\n"
    "that most of its surface faces. Textures: PNG, JPEG, TGA, BMP, PPM (map_Kd with\n"
    "-o, -s and -clamp; map_d or d as alpha). Screenshots go to the current folder\n"
    "as varnel-view-MODEL-N.png.\n"
    "  --exact     read by glmReadOBJ's rules instead of the exporters'\n"
    "  --help, -h  this text\n"
    "Keys:\n";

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
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            printUsage(stdout);
            return 0;
        }
        if (!std::strcmp(argv[i], "--exact")) {
            view.exact = true;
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
        view.files.push_back(argv[i]);
    }
    if (view.files.empty()) {
        std::fprintf(stderr, "varnel-view: no file given\n");
        printUsage(stderr);
        return 2;
    }
    viewResetCamera();

    // Size and place first, so that GLUT's -geometry, read by glutInit, wins.
    glutInitWindowSize(view.width, view.height);
    glutInitWindowPosition(64, 64);  // on the screen even where no window manager places it
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
    const std::string& first = view.files[0];
    glutCreateWindow(("varnel-view: " + first.substr(first.rfind('/') + 1)).c_str());
    viewInitGL();
    glutDisplayFunc(viewDisplay);
    glutReshapeFunc(viewReshape);
    glutKeyboardFunc(viewKeyboard);
    glutMouseFunc(viewMouse);
    glutMotionFunc(viewMotion);
    viewStartLoading(0);
    glutMainLoop();
    return 0;
}
