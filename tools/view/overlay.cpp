// overlay.cpp: text in window pixels with GLUT's bitmap fonts, over the scene.
#include "view/overlay.h"

#include <GL/freeglut.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "view/state.h"

// Draws the status line, the progress line and at most one panel over the scene, in window pixels
// counted from the bottom left. viewDrawOverlay sets the matrices and GL state that the drawing
// helpers rely on, and leaves its own projection and modelview matrices in place afterwards. The
// text is rebuilt from the shared view state at each call, and problems() supplies both the status
// line's count and the panel, so the two agree. The help table ends in a null pointer, which its
// readers look for.
const char* const kViewHelpLines[] = {
    "left drag     turn the model",
    "right drag    zoom (or the wheel)",
    "middle drag   pan",
    "w             wireframe on / off",
    "s             smooth / flat shading",
    "m             materials, textures and vertex colours / one colour",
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
// Must match the fixed width of kFont, since drawPanel sizes its box from it.
constexpr int kCharWidth = 8;
constexpr size_t kPanelLines = 20;  // the warnings panel shows the first ones

void drawText(int x, int y, const std::string& text) {
    // The raster position takes the current colour, so glColor must come before this call; each
    // glyph then moves the position on by its width.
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

std::string formatted(const char* format, double value) {
    char text[64];
    // Text beyond 63 characters is cut, and the format must take exactly one double.
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string counted(uint32_t count, const char* thing) {
    return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

std::string statusLine() {
    // No model is set until a first scene is shown; viewShowScene sets scene and model together,
    // so the scene can be read below.
    if (!view.model) return "";
    const GlmModel* model = view.model;
    std::string text =
        view.scene->name + "   " + std::to_string(model->trianglecount) + " triangles";
    if (model->linecount) text += ", " + std::to_string(model->linecount) + " lines";
    if (model->pointcount) text += ", " + std::to_string(model->pointcount) + " points";
    text += formatted("   %.1f ms   ", view.frameMilliseconds);
    text += view.smooth ? "smooth, " : "flat, ";
    text += view.scene->groupNormals ? std::string("smoothing groups")
                                     : formatted("crease %.0f", view.creaseAngle);
    // Vertex colours are named ahead of materials when a model has both.
    text += !view.materials    ? ", one colour"
            : model->colors    ? ", vertex colours"
            : model->materials ? ", materials"
                               : ", one colour";
    if (view.wireframe) text += ", wireframe";
    if (!view.lighting) text += ", unlit";
    if (view.files.size() > 1)
        text += "   file " + std::to_string(view.fileIndex + 1) + " of " +
                std::to_string(view.files.size());
    // The failure counts too: a failed file over a scene with 2 warnings reads "3 warnings (e)".
    const size_t count = problems().size();
    if (count) text += "   " + counted(static_cast<uint32_t>(count), "warning") + " (e)";
    if (!view.notice.empty()) text += "   " + view.notice;
    return text;
}

std::string progressLine() {
    // The fraction stays negative until a total is known, which gives " ..."; 0.42 gives 42%,
    // padded to three places so the line keeps its length.
    return "reading " + view.loading.name +
           (view.loading.fraction >= 0 ? formatted(" %3.0f%%", 100.0 * view.loading.fraction)
                                       : std::string(" ..."));
}

// Light text on a darkened box, `lines` from the top left.
void drawPanel(const std::vector<std::string>& lines) {
    size_t widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, line.size());
    const int top = view.height - 10;
    // Three lines in a window 480 high give top 470 and bottom 470 - 45 - 10 = 415, with text
    // baselines at 449, 434 and 419.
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
    // With 23 problems the panel lists 20 and ends with "3 more".
    for (size_t i = 0; i < all.size() && i < kPanelLines; ++i) lines.push_back(all[i]);
    if (all.size() > kPanelLines)
        lines.push_back(std::to_string(all.size() - kPanelLines) + " more");
    if (lines.empty()) lines.push_back("no warnings");
    drawPanel(lines);
}

}  // namespace

void viewDrawOverlay() {
    // Restores the enables and the colour at the end; matrices are not among these attributes.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    // Lighting would override glColor, the depth test could hide text behind the model, and a
    // bound texture would tint it.
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit becomes one pixel, with y upwards.
    gluOrtho2D(0, view.width, 0, view.height);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1.0f, 1.0f, 1.0f);
    drawText(8, 8, statusLine() + "   h: help");
    if (view.loading.running) drawText(8, 8 + kLineHeight + 4, progressLine());
    // Both panels use the same corner, so help hides the problems while both are on.
    if (view.help)
        drawHelp();
    else if (view.problems)
        drawProblems();
    glPopAttrib();
}
