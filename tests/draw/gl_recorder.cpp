// gl_recorder.cpp: the recording stand-ins for the OpenGL calls of model drawing.

#include "tests/draw/gl_recorder.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstring>

namespace {

// Defines OpenGL's own C functions, so that drawing code under test links to these and leaves
// lines of text instead of pixels. A test passes its model to start, runs the drawing code, then
// compares what calls returns. The model under watch, the list of lines and the next list name are
// shared by the whole process without a lock, so drawing must stay on one thread. Pointers are
// turned into text while each call runs, so the model must stay alive until drawing ends.
const GlmModel* watched = nullptr;
std::vector<std::string> recorded;
unsigned nextListName = 1;

// An enum without a case keeps its decimal value, so an unexpected one still shows in the text:
// GL_LINES gives "enum 1".
std::string enumName(GLenum e) {
    switch (e) {
        case GL_TRIANGLES:
            return "GL_TRIANGLES";
        case GL_COLOR_MATERIAL:
            return "GL_COLOR_MATERIAL";
        case GL_FRONT_AND_BACK:
            return "GL_FRONT_AND_BACK";
        case GL_AMBIENT:
            return "GL_AMBIENT";
        case GL_DIFFUSE:
            return "GL_DIFFUSE";
        case GL_SPECULAR:
            return "GL_SPECULAR";
        case GL_SHININESS:
            return "GL_SHININESS";
        case GL_COMPILE:
            return "GL_COMPILE";
        default:
            return "enum " + std::to_string(e);
    }
}

// "name i" when p is element i (of `width` floats) of a 1-based array of count + 1.
bool within(const float* p, const float* array, uint32_t count, size_t width, const char* name,
            std::string& out) {
    // The extra element is the unused element 0, so a pointer to it is named too. With count 4 and
    // width 3 the array spans 15 floats: offset 12 is element 4, offset 15 is outside.
    if (!array || p < array || p >= array + (static_cast<size_t>(count) + 1) * width) return false;
    size_t offset = static_cast<size_t>(p - array);
    // A pointer into the middle of an element is no match: offset 10 with width 3 leaves 1.
    if (offset % width != 0) return false;
    out = std::string(name) + " " + std::to_string(offset / width);
    return true;
}

std::string describe(const GLfloat* p) {
    std::string out;
    const GlmModel* m = watched;
    if (m && (within(p, m->vertices, m->vertexcount, 3, "vertices", out) ||
              within(p, m->normals, m->normalcount, 3, "normals", out) ||
              within(p, m->facetnorms, m->facetnormcount, 3, "facetnorms", out) ||
              within(p, m->texcoords, m->texcoordcount, 2, "texcoords", out)))
        return out;
    // Materials count from 0, and only the first float of a colour matches. A pointer to its
    // second float, or to emissive, ends as "foreign".
    for (uint32_t i = 0; m && m->materials && i < m->materialcount; ++i) {
        const GlmMaterial& mat = m->materials[i];
        const std::string prefix = "materials " + std::to_string(i);
        if (p == mat.ambient) return prefix + " ambient";
        if (p == mat.diffuse) return prefix + " diffuse";
        if (p == mat.specular) return prefix + " specular";
    }
    return "foreign";
}

std::string number(float f) {
    char text[32];
    // %g drops trailing zeros, so 64.0f is written "64".
    std::snprintf(text, sizeof text, "%g", f);
    return text;
}

void record(std::string call) {
    recorded.push_back(std::move(call));
}

}  // namespace

namespace recorder {

// With a null model each pointer is described as "foreign". The next list name is not reset here.
void start(const GlmModel* model) {
    watched = model;
    recorded.clear();
}

const std::vector<std::string>& calls() {
    // This is the live list: later GL calls extend it and start empties it, so copy it to keep it.
    return recorded;
}

void setNextListName(unsigned name) {
    nextListName = name;
}

}  // namespace recorder

extern "C" {

void glBegin(GLenum mode) {
    record("glBegin(" + enumName(mode) + ")");
}
void glEnd(void) {
    record("glEnd()");
}
void glVertex3fv(const GLfloat* v) {
    record("glVertex3fv(" + describe(v) + ")");
}
void glNormal3fv(const GLfloat* v) {
    record("glNormal3fv(" + describe(v) + ")");
}
void glTexCoord2fv(const GLfloat* v) {
    record("glTexCoord2fv(" + describe(v) + ")");
}
void glColor3fv(const GLfloat* v) {
    record("glColor3fv(" + describe(v) + ")");
}
void glColor4fv(const GLfloat* v) {
    record("glColor4fv(" + describe(v) + ")");
}
void glMaterialfv(GLenum face, GLenum name, const GLfloat* v) {
    record("glMaterialfv(" + enumName(face) + ", " + enumName(name) + ", " + describe(v) + ")");
}
void glMaterialf(GLenum face, GLenum name, GLfloat value) {
    record("glMaterialf(" + enumName(face) + ", " + enumName(name) + ", " + number(value) + ")");
}
void glEnable(GLenum cap) {
    record("glEnable(" + enumName(cap) + ")");
}
void glDisable(GLenum cap) {
    record("glDisable(" + enumName(cap) + ")");
}
void glColorMaterial(GLenum face, GLenum name) {
    record("glColorMaterial(" + enumName(face) + ", " + enumName(name) + ")");
}
GLuint glGenLists(GLsizei range) {
    record("glGenLists(" + std::to_string(range) + ")");
    // The name does not advance, so repeated calls return the same one whatever the range. Setting
    // it to 0 plays OpenGL's failure to make a list.
    return nextListName;
}
void glNewList(GLuint list, GLenum mode) {
    record("glNewList(" + std::to_string(list) + ", " + enumName(mode) + ")");
}
void glEndList(void) {
    record("glEndList()");
}

}  // extern "C"
