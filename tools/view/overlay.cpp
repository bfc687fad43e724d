// overlay.cpp: text in window pixels with GLUT's bitmap fonts, over the scene.
#include "view/overlay.h"

#include <GL/freeglut.h>
#include <GL/glu.h>

#include <cstdio>
#include <string>

#include "view/state.h"

const char* const kViewHelpLines[] = {
    "left drag     turn the model",
    "right drag    zoom (or the wheel)",
    "middle drag   pan",
    "w             wireframe on / off",
    "s             smooth / flat shading",
    "m             materials / one colour",
    "n / N         crease angle down / up by 15 degrees",
    "r             reset the view",
    "h             this help",
    "q, Esc        quit",
    nullptr,
};

namespace {

void* const kFont = GLUT_BITMAP_8_BY_13;
constexpr int kLineHeight = 15;

void drawText(int x, int y, const std::string& text) {
    glRasterPos2i(x, y);
    for (char c : text) glutBitmapCharacter(kFont, static_cast<unsigned char>(c));
}

std::string statusLine() {
    char line[512];
    std::snprintf(line, sizeof line, "%s   %u triangles   %.1f ms   %s, crease %.0f, %s%s",
                  view.name.c_str(), view.model->trianglecount, view.frameMilliseconds,
                  view.smooth ? "smooth" : "flat", view.creaseAngle,
                  view.materials && view.model->materials ? "materials" : "one colour",
                  view.wireframe ? ", wireframe" : "");
    return line;
}

void drawHelp() {
    int lines = 0;
    while (kViewHelpLines[lines]) ++lines;
    const int top = view.height - 10, bottom = top - lines * kLineHeight - 10;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.0f, 0.0f, 0.0f, 0.6f);
    glRecti(10, bottom, 10 + 8 * 52 + 20, top);
    glDisable(GL_BLEND);
    glColor3f(1.0f, 1.0f, 1.0f);
    for (int i = 0; i < lines; ++i)
        drawText(20, top - 10 - (i + 1) * kLineHeight + 4, kViewHelpLines[i]);
}

}  // namespace

void viewDrawOverlay() {
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, view.width, 0, view.height);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1.0f, 1.0f, 1.0f);
    drawText(8, 8, statusLine() + "   h: help");
    if (view.help) drawHelp();
    glPopAttrib();
}
