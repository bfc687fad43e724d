// state.h: what varnel-view shows and how, shared by its callbacks.
#ifndef VARNEL_TOOLS_VIEW_STATE_H
#define VARNEL_TOOLS_VIEW_STATE_H

#include <cstdint>
#include <string>
#include <vector>

#include "glm/glm.h"

// How a material's pixels cover what lies behind them.
enum class ViewCover {
    opaque,   // drawn first, depth written
    cutout,   // alpha 0 or 1 only: pixels below one half are dropped, the rest are opaque
    blended,  // partly transparent (d below 1, or grey alpha): drawn last, over the others
};

// A material's texture image decoded from disk, waiting for the GL context. RGBA,
// rows from the bottom as GL takes them; the alpha comes from the dissolve map, or
// the diffuse map's own alpha, or is 255.
struct ViewImage {
    std::string diffusePath;          // the map_Kd file, or empty
    std::string dissolvePath;         // the map_d file, or empty
    std::vector<unsigned char> rgba;  // freed after upload
    int width = 0, height = 0;
    ViewCover cover = ViewCover::opaque;  // what the alpha asks for
    uint32_t texture = 0;                 // GL name once uploaded, or 0
};

// What one material looks like beyond its colours: its image and the diffuse map's
// placement options.
struct ViewLook {
    int image = -1;  // index into ViewScene::images, or -1
    ViewCover cover = ViewCover::opaque;
    float offset[2] = {0, 0};  // -o u v
    float scale[2] = {1, 1};   // -s u v
    bool clamp = false;        // -clamp on
};

// A model read and prepared for showing: everything a worker thread makes without GL.
struct ViewScene {
    GlmModel* model = nullptr;
    std::string path;
    std::string name;                   // the file's last component, for the title
    std::vector<std::string> warnings;  // the reader's and the viewer's, in order
    std::vector<ViewImage> images;
    std::vector<ViewLook> looks;  // per material (none without materials)
    float firstRotation[16];      // the first view, column-major
    bool groupNormals = false;    // the vertex normals come from the smoothing groups
};

// One draw call: one material's triangles, lines or points as client arrays (three
// floats a position, normal and colour, two a texture coordinate; an array left empty is
// not sent). Triangles list their corners by index, each distinct corner stored once;
// lines and points are drawn in the arrays' order.
struct ViewBatch {
    uint32_t primitive;  // GL_TRIANGLES, GL_LINES or GL_POINTS
    uint32_t material;   // index into the model's materials (0 when drawn in one colour)
    std::vector<float> positions, normals, texcoords, colors;
    std::vector<uint32_t> indices;  // three per triangle, into the arrays; empty otherwise
    size_t corners() const { return positions.size() / 3; }  // distinct ones
};

// Where the loading of the next file stands, as the window shows it.
struct ViewLoading {
    bool running = false;
    std::string name;      // the file's last component
    double fraction = -1;  // bytes read of the total, or -1 before the reader says
    int pendingStep = 0;   // files stepped over while it ran, taken once it ends
};

struct ViewState {
    ViewScene* scene = nullptr;  // what is shown; null only before the first file loads
    GlmModel* model = nullptr;   // scene->model

    std::vector<std::string> files;  // from the command line
    bool exact = false;              // read by glmReadOBJ's rules
    size_t fileIndex = 0;            // the file last asked for (shown, or failed)
    ViewLoading loading;
    std::string failure;  // why the file last asked for is not the one shown, or empty
    std::string notice;   // the last thing a key did ("saved ..."), on the status line

    // Drawing choices. A change of smooth, materials or creaseAngle sets batchesStale,
    // and the next frame builds the arrays again; the others only change GL state.
    bool smooth = true;            // vertex normals, or facet normals
    bool materials = true;         // the file's materials, textures and colours, or one colour
    float creaseAngle = 90;        // degrees, for the computed vertex normals
    bool batchesStale = true;      // the batches no longer match the model or the choices
    bool wireframe = false;        // lines instead of filled triangles
    bool lighting = true;          // lit, or each colour as it is
    bool showNormals = false;      // each corner's normal as a short line
    bool help = false;             // the help panel is shown
    bool problems = false;         // the warnings panel is shown
    bool screenshotAsked = false;  // the next frame is saved as a PNG file

    std::vector<ViewBatch> batches;  // opaque, then cut-out, then blended materials
    ViewBatch normalLines;           // built while showNormals is on

    // Camera: the model turns about its centre; the eye looks down -z from `distance`.
    float rotation[16];  // column-major, as OpenGL takes it
    float distance;      // eye to the model's centre
    float pan[2];        // the model's centre moved in the view plane
    int width = 800, height = 600;

    // The drag under way: its button, or -1, and the pointer's last position.
    int dragButton = -1;
    int lastX = 0, lastY = 0;

    double frameMilliseconds = 0;  // time the last frame took to draw
};

extern ViewState view;

// The camera as it is when a model is first shown: its first view, fitted.
void viewResetCamera();

// Recomputes the vertex normals at the current crease angle.
void viewRecomputeNormals();

#endif  // VARNEL_TOOLS_VIEW_STATE_H
