// state.h: what varnel-view shows and how, shared by its callbacks.
#ifndef VARNEL_TOOLS_VIEW_STATE_H
#define VARNEL_TOOLS_VIEW_STATE_H

#include <cstdint>
#include <string>
#include <vector>

#include "glm/glm.h"

// Triangles drawn with one texture (0: none), recorded in one display list.
struct ViewBatch {
    uint32_t texture;  // GL texture name, or 0
    GlmModel* part;    // the model's arrays with only this batch's groups; owns its groups
    uint32_t list;     // display list name, 0 until recorded (or when the GL gave none)
};

// A map_Kd image read from disk, waiting for the GL context.
struct ViewImage {
    std::string path;
    unsigned char* rgb;  // width * height * 3 bytes, rows from the top; freed after upload
    int width;
    int height;
    uint32_t texture;  // GL name once uploaded
};

struct ViewState {
    GlmModel* model = nullptr;
    std::string name;  // the file name shown in the title and the text line

    // Drawing choices. A change of smooth, materials or creaseAngle sets listsStale, and
    // the next frame records the display lists again; the others only change GL state.
    bool smooth = true;      // vertex normals, or facet normals
    bool materials = true;   // the file's materials and textures, or one colour
    float creaseAngle = 90;  // degrees, for the computed vertex normals
    bool listsStale = true;  // the batches' lists no longer match the choices
    bool wireframe = false;  // lines instead of filled triangles
    bool help = false;       // the help overlay is shown

    std::vector<ViewImage> images;   // by material: images[materialImage[i]]
    std::vector<int> materialImage;  // per material, an index into images or -1
    std::vector<ViewBatch> batches;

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

// The camera as it is at start.
void viewResetCamera();

// Reads the model (by the exporters' rules, or with `exact` by glmReadOBJ's) and
// prepares it for showing: fitted, with facet normals, and with vertex normals at the
// crease angle when the file has none. Returns false with the reader's message in
// `error`.
bool viewLoadModel(const char* path, bool exact, std::string* error);

// Recomputes the vertex normals at the current crease angle.
void viewRecomputeNormals();

#endif  // VARNEL_TOOLS_VIEW_STATE_H
