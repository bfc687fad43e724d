// overlay.cpp: text in window pixels with GLUT's bitmap fonts, over the scene.
#include "view/overlay.h"

#include <GL/freeglut.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "view/state.h"

const char* const kViewHelpLines[] = {
    "left drag     turn the model",
    "right drag    zoom (or the wheel)",
    "middle drag   pan",
    "w             wireframe on / off",
    "s             smooth / flat shading",
    "m             materials / one colour",
    "l             lighting on / off",
    "v             normals shown as short lines on / off",
    "n / N         crease angle down / up by 15 degrees",
    "r             reset the view",
    "[ / ]         the previous / next file of the command line",
    "p             save the window as a PNG file",
    "e             warnings and errors on / off",
    "h             this help",
    "q, Esc        quit",
    nullptr,
};

namespace {

void* const kFont = GLUT_BITMAP_8_BY_13;
constexpr int kLineHeight = 15;
constexpr int kCharWidth = 8;
constexpr size_t kPanelLines = 20;  // the warnings panel shows the first ones

void drawText(int x, int y, const std::string& text) {
    glRasterPos2i(x, y);
    for (char c : text) glutBitmapCharacter(kFont, static_cast<unsigned char>(c));
}

// The warnings of the scene shown, after the failure of the file last asked for.
std::vector<std::string> problems() {
    std::vector<std::string> lines;
    if (!view.failure.empty()) lines.push_back("error: " + view.failure);
    if (view.scene)
        for (const std::string& warning : view.scene->warnings) lines.push_back(warning);
    return lines;
}

std::string statusLine() {
    if (!view.model) return "";
    const GlmModel* model = view.model;
    char line[512];
    int at = std::snprintf(line, sizeof line, "%s   %u triangles", view.scene->name.c_str(),
                           model->trianglecount);
    if (model->linecount)
        at += std::snprintf(line + at, sizeof line - at, ", %u lines", model->linecount);
    if (model->pointcount)
        at += std::snprintf(line + at, sizeof line - at, ", %u points", model->pointcount);
    std::snprintf(line + at, sizeof line - at, "   %.1f ms   %s, crease %.0f, %s%s%s",
                  view.frameMilliseconds, view.smooth ? "smooth" : "flat", view.creaseAngle,
                  view.materials && model->materials ? "materials" : "one colour",
                  view.wireframe ? ", wireframe" : "", view.lighting ? "" : ", unlit");
    std::string text = line;
    if (view.files.size() > 1)
        text += "   file " + std::to_string(view.fileIndex + 1) + " of " +
                std::to_string(view.files.size());
    const size_t count = problems().size();
    if (count)
        text += "   " + std::to_string(count) + (count == 1 ? " warning" : " warnings") + " (e)";
    if (!view.notice.empty()) text += "   " + view.notice;
    return text;
}

std::string progressLine() {
    std::string text = "reading " + view.loading.name;
    if (view.loading.fraction >= 0) {
        char percent[16];
        std::snprintf(percent, sizeof percent, " %3.0f%%", 100.0 * view.loading.fraction);
        text += percent;
    } else {
        text += " ...";
    }
    return text;
}

// Light text on a darkened box, `lines` from the top left.
void drawPanel(const std::vector<std::string>& lines) {
    size_t widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, line.size());
    const int top = view.height - 10;
    const int bottom = top - static_cast<int>(lines.size()) * kLineHeight - 10;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.0f, 0.0f, 0.0f, 0.6f);
    glRecti(10, bottom, 10 + kCharWidth * static_cast<int>(widest) + 20, top);
    glDisable(GL_BLEND);
    glColor3f(1.0f, 1.0f, 1.0f);
    for (size_t i = 0; i < lines.size(); ++i)
        drawText(20, top - 10 - static_cast<int>(i + 1) * kLineHeight + 4, lines[i]);
}

void drawHelp() {
    std::vector<std::string> lines;
    for (int i = 0; kViewHelpLines[i]; ++i) lines.push_back(kViewHelpLines[i]);
    drawPanel(lines);
}

void drawProblems() {
    std::vector<std::string> all = problems();
    std::vector<std::string> lines;
    for (size_t i = 0; i < all.size() && i < kPanelLines; ++i) lines.push_back(all[i]);
    if (all.size() > kPanelLines)
        lines.push_back(std::to_string(all.size() - kPanelLines) + " more");
    if (lines.empty()) lines.push_back("no warnings");
    drawPanel(lines);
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
    if (view.loading.running) drawText(8, 8 + kLineHeight + 4, progressLine());
    if (view.help)
        drawHelp();
    else if (view.problems)
        drawProblems();
    glPopAttrib();
}
