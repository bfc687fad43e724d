// glm.h: the Varnel model library.
//
// Reads Wavefront OBJ models with their MTL material libraries into plain records,
// draws them with OpenGL 1.1 in immediate mode, fits and transforms them, computes
// facet and vertex normals and texture coordinates, welds nearby vertices, writes
// OBJ and MTL files back, and reads raw PPM (P6) images.
//
// Libraries. Everything but drawing is in libvarnel-glm (CMake target Varnel::glm,
// pkg-config module varnel-glm), which needs no OpenGL. glmDraw and glmCompileList are in
// libvarnel-glm-gl (Varnel::glm_gl, varnel-glm-gl), which brings libvarnel-glm and libGL
// with it: a program that draws links that one.
//
// Usage:
//
//     GlmModel* model = glmReadOBJ("models/table.obj");   // exits with a message on failure
//     glmFitToUnitCube(model);                              // largest extent becomes 2
//     glmDraw(model, GLM_MODE_NONE);                        // bare positions, current colour
//     glmFreeModel(model);
//
// Errors. A file the library cannot use ends the process: one message on standard error
// that begins with the operation's name ("glmReadOBJ() failed: ...") and exit status 1;
// glmLoadOBJ instead returns null and hands the message to its caller.
// A request a model cannot serve (a mode bit whose array is missing) prints a warning
// that begins the same way on standard output and goes on without that part.
// Preconditions (a null model, a missing array) are checked in every build type: the
// failed expression, source file and line go to standard error and the process aborts.
// glmReadRawPPM also reports failure by returning null.
//
// Ownership. A model owns every array, string and group it points to. All of them are
// allocated with malloc (strings as NUL-terminated byte strings) and released by
// glmFreeModel; an operation that recomputes an array frees the old one with free and
// stores the new one in its place. Buffers returned to the caller (glmReadRawPPM,
// _glmMergeVectors) are released with free.
//
// Index bases. The coordinate arrays (vertices, normals, texcoords, facetnorms) are
// indexed from 1: element 0 carries no data and is zero after reading. Triangles,
// materials and each group's triangle list are indexed from 0.

#ifndef VARNEL_GLM_H
#define VARNEL_GLM_H

#include <stddef.h>
#include <stdint.h>

// The header is C11 as well as C++: records are typedef'd structs, enumerations are plain
// in C and of type uint32_t in C++. Only the names marked VARNEL_GLM_API are exported from
// the shared libraries.
#if defined(__GNUC__)
#define VARNEL_GLM_API __attribute__((visibility("default")))
#else
#define VARNEL_GLM_API
#endif
#ifdef __cplusplus
#define VARNEL_GLM_ENUM enum : uint32_t
extern "C" {
#else
#define VARNEL_GLM_ENUM enum
#endif

// Mode bits for glmDraw, glmCompileList, glmWriteOBJ and glmSaveOBJ. Before use a mode is
// reconciled with the model in a fixed order, each dropped bit announced by one warning line
// (glmSaveOBJ drops them without one): FLAT without facetnorms, SMOOTH without normals,
// TEXTURE without texcoords, FLAT beside SMOOTH (smooth wins), COLOR without materials,
// MATERIAL without materials, COLOR beside MATERIAL (material wins). Other bits are ignored.
VARNEL_GLM_ENUM{
    GLM_MODE_NONE = 0,       // positions only
    GLM_MODE_FLAT = 1,       // one facet normal per triangle (needs facetnorms)
    GLM_MODE_SMOOTH = 2,     // one normal per corner (needs normals)
    GLM_MODE_TEXTURE = 4,    // texture coordinates per corner (needs texcoords)
    GLM_MODE_COLOR = 8,      // the group material's diffuse colour (needs materials)
    GLM_MODE_MATERIAL = 16,  // the group's whole material (needs materials)
};

// The texture maps a material may name, in the order of GlmMaterial's maps.
VARNEL_GLM_ENUM{
    GLM_MAP_AMBIENT = 0,       // map_Ka
    GLM_MAP_DIFFUSE = 1,       // map_Kd
    GLM_MAP_SPECULAR = 2,      // map_Ks
    GLM_MAP_SHININESS = 3,     // map_Ns
    GLM_MAP_DISSOLVE = 4,      // map_d
    GLM_MAP_BUMP = 5,          // map_bump, bump, map_Bump
    GLM_MAP_DISPLACEMENT = 6,  // disp
    GLM_MAP_DECAL = 7,         // decal
    GLM_MAP_REFLECTION = 8,    // refl
    GLM_MAP_NORMAL = 9,        // norm
    GLM_MAP_ROUGHNESS = 10,    // map_Pr
    GLM_MAP_METALLIC = 11,     // map_Pm
    GLM_MAP_SHEEN = 12,        // map_Ps
    GLM_MAP_EMISSIVE = 13,     // map_Ke
    GLM_MAP_COUNT = 14,
};

// A texture map statement (exported rules only): the image's path and the options written
// before it, "map_Kd -o 0.1 0.2 tex/skin 01.png". A map the material does not name has a
// null path and every option at its default; of two statements for one map the later wins.
// Options are read while the next word begins with '-'; the path is the rest of the line,
// trimmed, without a "#" comment. -o, -s and -t take 1 to 3 numbers and -mm 1 or 2, the
// missing ones keeping their defaults; a number is a whole word ("2.png" is a path). An
// option without the arguments it needs is left out with a warning, the word that did not
// fit read next (as an option or the path); a word beginning with '-' that names no option
// is left out with a warning, with the word after it (its value) when a further word
// follows; a statement left without a path is left out with a warning. Without a readfile
// callback, a path holding backslashes that names no file beside the model's file (as
// written) has them made '/'.
typedef struct GlmTexture {
    char* path;              // the image's path as written (blanks inside kept), or null
    float offset[3];         // -o u [v [w]]; 0 0 0
    float scale[3];          // -s u [v [w]]; 1 1 1
    float turbulence[3];     // -t u [v [w]]; 0 0 0
    float base, gain;        // -mm base [gain]; 0 and 1
    float boost;             // -boost n; 0
    float bumpscale;         // -bm n; 1
    int32_t resolution;      // -texres n (a whole number); 0 when absent
    uint8_t clamp;           // -clamp on|off as 1|0; 0
    uint8_t blendu, blendv;  // -blendu, -blendv on|off as 1|0; 1 and 1
    uint8_t colorcorrect;    // -cc on|off as 1|0; 0
    char channel;            // -imfchan r|g|b|m|l|z as that letter; 0 when absent
    char* type;              // -type sphere|cube_top|cube_bottom|cube_front|cube_back|
                             // cube_left|cube_right, or null
} GlmTexture;

// A statement of a material library the reader does not know, kept as written (exported
// rules only; comments are not statements).
typedef struct GlmParameter {
    char* name;   // the statement's keyword
    char* value;  // the rest of its line with the white space around it trimmed ("#" kept)
} GlmParameter;

typedef struct GlmMaterial {
    char* name;         // newmtl name; "default" for element 0
    float diffuse[4];   // RGBA, initially 0.8, 0.8, 0.8, 1.0
    float ambient[4];   // RGBA, initially 0.2, 0.2, 0.2, 1.0
    float specular[4];  // RGBA, initially 0.0, 0.0, 0.0, 1.0
    float emissive[4];  // RGBA; Ke under the exported rules, else zero after reading
    float shininess;    // OpenGL specular exponent: Ns n is stored as n * 0.001 * 128; initially 65
    char* diffusemap;   // a copy of maps[GLM_MAP_DIFFUSE].path (exported rules only), or null
    // The fields below are read by the exported rules only; the exact rules leave them at
    // the values given here.
    float transmission[3];           // Tf r g b (or Tf r for grey); 0 0 0 when absent
    float ior;                       // Ni, the index of refraction; 1 when absent
    int32_t illum;                   // illum model number (a whole number); -1 when absent
    float roughness;                 // Pr; 0 when absent (so are the six below)
    float metallic;                  // Pm
    float sheen;                     // Ps
    float clearcoat;                 // Pc
    float clearcoatroughness;        // Pcr
    float anisotropy;                // aniso
    float anisotropyrotation;        // anisor
    GlmTexture maps[GLM_MAP_COUNT];  // indexed by GLM_MAP_*
    uint32_t extracount;             // number of entries in extras
    GlmParameter* extras;            // statements the reader does not know, in file order, or null
} GlmMaterial;

// A line segment of an "l" polyline (n corners give n - 1 segments).
typedef struct GlmLine {
    uint32_t vertexidx[2];    // ends' indices into vertices, from 1
    uint32_t texcoordidx[2];  // ends' indices into texcoords, from 1 (0 where unset)
    uint32_t material;        // index into the model's materials, from 0
} GlmLine;

typedef struct GlmTriangle {
    uint32_t vertexidx[3];    // corners' indices into vertices, from 1, in face order
    uint32_t normalidx[3];    // corners' indices into normals, from 1 (0 where unset)
    uint32_t texcoordidx[3];  // corners' indices into texcoords, from 1 (0 where unset)
    uint32_t facetidx;        // index into facetnorms, from 1 (0 until computed)
} GlmTriangle;

typedef struct GlmGroup {
    char* name;              // group name as read (leading blank kept), or "default"
    uint32_t trianglecount;  // number of entries in triangles
    uint32_t* triangles;     // indices into the model's triangles, from 0, in file order
    uint32_t material;       // index into the model's materials; 0 ("default") until assigned
    struct GlmGroup* next;   // the next, older group; null for the last ("default")
} GlmGroup;

typedef struct GlmModel {
    char* filepath;           // copy of the path the model was read from
    char* mtlfile;            // library name as the mtllib line gave it (exported: the first
                              // library read), or null
    uint32_t vertexcount;     // number of vertices
    float* vertices;          // (vertexcount + 1) * 3 floats, from 1; always allocated
    uint32_t normalcount;     // number of normals
    float* normals;           // (normalcount + 1) * 3 floats, from 1, or null
    uint32_t texcoordcount;   // number of texture coordinates
    float* texcoords;         // (texcoordcount + 1) * 2 floats (u, v), from 1, or null
    uint32_t facetnormcount;  // number of facet normals; trianglecount once computed
    float* facetnorms;        // (facetnormcount + 1) * 3 floats, from 1, or null
    uint32_t trianglecount;   // number of triangles
    GlmTriangle* triangles;   // trianglecount records, from 0
    uint32_t materialcount;   // number of materials; 0 without a material library
    GlmMaterial* materials;   // materialcount records, from 0; element 0 is "default"; or null
    uint32_t groupcount;      // number of groups in the list
    GlmGroup* groups;         // newest group first; the built-in "default" group is last
    float position[3];        // (0, 0, 0) after reading; nothing in the library uses it
    float* colors;            // (vertexcount + 1) * 3 floats r g b, from 1, or null when no
                              // vertex has a colour; a vertex without one has 1 1 1
    uint32_t linecount;       // number of line segments
    GlmLine* lines;           // linecount records, from 0, in file order, or null
    uint32_t pointcount;      // number of points
    uint32_t* points;         // pointcount vertex indices, from 1, in file order, or null
    uint32_t* smoothing;      // trianglecount entries: the "s" group each triangle was read in
                              // (0 for "off" or 0), or null when the file names no group
} GlmModel;

// Releases the model and everything it owns. Asserts "model".
VARNEL_GLM_API void glmFreeModel(GlmModel* model);

// Reads an OBJ file and the material library it names: glmLoadOBJ with the exact rules on
// the caller's thread. Never returns null: a file that cannot be opened or read ends the
// process with a message and exit status 1. The caller owns the model and releases it
// with glmFreeModel.
VARNEL_GLM_API GlmModel* glmReadOBJ(const char* filename);

// Rules for glmLoadOBJ's flags.
VARNEL_GLM_ENUM{GLM_LOAD_EXPORTED = 0, GLM_LOAD_EXACT = 1};

// How glmLoadOBJ reads a file. A zero-initialised record asks for the exporters' rules,
// one thread per core, warnings on standard output and the file system for libraries.
typedef struct GlmLoadOptions {
    uint32_t flags;    // GLM_LOAD_EXPORTED: the rules below; GLM_LOAD_EXACT: glmReadOBJ's rules
    uint32_t threads;  // 0: one per core; 1: the caller's thread only; n: at most n
                       // (the model is the same whatever the count)
    void (*warning)(void* context, const char* message);  // null: warnings on standard output
    void* context;
    // Reads a material library, by either rules: given the path the file system would be
    // asked for (the model's folder and the name as written; a name with backslashes also
    // with them made '/'), returns malloc'd bytes (their count through size) that the
    // library frees, or null when there is no such file (the warning or failure of a
    // missing file). Also asked whether a file is there, its bytes then freed unread: for a
    // library line with blanks (the whole name first) and for a name with backslashes.
    // Map paths are never asked for and keep their backslashes. Null: the file system.
    char* (*readfile)(void* context, const char* path, size_t* size);
    // Told how far the load is in bytes of the OBJ text, `done` of `total` (each of the
    // reader's two passes over the text counts for half), from the caller's thread, at most
    // about a hundred times a load and, when it succeeds, last with done == total; total is
    // 0 while it is not known (a pipe's first pass). A non-zero return stops the load,
    // which then fails with "<file>: stopped" and leaves nothing allocated. Null: none.
    int (*progress)(void* context, uint64_t done, uint64_t total);
} GlmLoadOptions;

// Reads an OBJ file and the material libraries it names without ending the process on a
// file it cannot use or on running out of memory.
// Null options mean a zero-initialised record: the exporters' rules on every core. Returns the
// model (released with glmFreeModel), or null when the file cannot be used; then, when `error` is
// not null, *error is one malloc'd message "<file>:<line>: <what>" (the line where one applies, no
// line end; "<file>: out of memory" when an allocation failed, everything built freed) that
// the caller releases with free, or null when even that could not be allocated; *error is
// null after a success. Nothing
// is printed but warnings, and those only without a callback; each warning is one
// message "<file>:<line>: <what>" to the callback. Every thread count gives the same model.
//
// GLM_LOAD_EXACT builds exactly the model glmReadOBJ builds. GLM_LOAD_EXPORTED reads files
// as exporters write them: keywords are whole words and unknown statements are skipped;
// every triangle keeps the material its face was given (a group whose material changes
// continues in another group record of the same name); "o" starts a group like "g"; names
// are the rest of the line, trimmed, without a "#" comment; "mtllib" may name several
// libraries, merged in order (a material's first definition wins); a library's own
// "default" material gives material 0 its values (statements before a library's first
// newmtl belong to no material); a usemtl finds the materials of the libraries named
// before it; a library name with backslashes that names no file is looked for with them
// as folder separators; the MTL's Ka, Kd, Ks, Ke, Tf, Ns, Ni, d, Tr, illum, Pr, Pm, Ps,
// Pc, Pcr, aniso, anisor and the map statements of GLM_MAP_* with their options are read
// as the format describes them (see GlmMaterial and GlmTexture), every other statement kept
// in the material's extras; a library that cannot be opened, a malformed texture option,
// or a normal or texture index that names no element, is a warning (the index becomes 0);
// non-convex polygons are cut by ear clipping, convex ones by a fan.
//
// The exported rules also keep what else a file holds: a "v x y z r g b" (or "v x y z w r g
// b") line gives its vertex a colour in colors; each "l" polyline of n corners ("v" or
// "v/vt") gives n - 1 segments in lines, with the material current at the line; each "p"
// corner a vertex index in points; "s" groups give every triangle its entry in smoothing
// ("off" and 0 are group 0); a face of two corners is a segment, with a warning. Numbers
// spelled as the C libraries print NaN and infinity ("1.#IND", "1.#QNAN", "1.#SNAN",
// "1.#INF", any sign and digits after) are read as what they spell, as are "nan" and "inf";
// the file then gets one warning naming the first such line and their count.
VARNEL_GLM_API GlmModel* glmLoadOBJ(const char* filename, const GlmLoadOptions* options,
                                    char** error);

// glmLoadOBJ on `size` bytes of OBJ text in memory instead of a file: the model, warnings
// and failure a file of those bytes gives, by either rules and on any number of threads.
// `name` stands for the file in messages and in the model's filepath, and its folder is
// where libraries are looked for (through options->readfile when it is set). The text
// needs no line feed at its end; it is read where it lies, during the call only. A null
// name, or a null text with a non-zero size, is an error.
VARNEL_GLM_API GlmModel* glmLoadOBJFromMemory(const char* text, size_t size, const char* name,
                                              const GlmLoadOptions* options, char** error);

// Index (from 0) of the first material named exactly `name`; prints a message on
// standard output and returns 0 when there is none.
VARNEL_GLM_API uint32_t glmFindMaterial(GlmModel* model, const char* name);

// Drawing, in libvarnel-glm-gl.
//
// Draws the model's triangles between glBegin(GL_TRIANGLES) and glEnd, per group, as
// the reconciled mode asks. Asserts "model", "model->vertices". Needs a current context.
VARNEL_GLM_API void glmDraw(GlmModel* model, uint32_t mode);

// Records glmDraw(model, mode) in a new display list and returns its name as
// glGenLists gave it. When glGenLists gives 0 (no list), returns 0 and neither
// records nor draws anything.
VARNEL_GLM_API uint32_t glmCompileList(GlmModel* model, uint32_t mode);

// Processing, in libvarnel-glm again.
//
// Centres the model on the origin and scales it so its largest extent is 2. Returns the
// scale factor applied; 1, with the model left as it is, for a model without vertices
// or whose largest extent is 0 or not finite. Asserts "model", "model->vertices".
VARNEL_GLM_API float glmFitToUnitCube(GlmModel* model);

// Writes the model's width, height and depth (extent along x, y, z) to dimensions[0..2].
// Asserts "model", "model->vertices", "dimensions".
VARNEL_GLM_API void glmMeasureDimensions(GlmModel* model, float* dimensions);

// Multiplies every vertex coordinate by `scale`. Asserts "model".
VARNEL_GLM_API void glmScaleModel(GlmModel* model, float scale);

// Reverses the winding of every triangle. Asserts "model".
VARNEL_GLM_API void glmFlipWinding(GlmModel* model);

// Computes one unit normal per triangle into facetnorms (replacing any earlier ones) and
// sets every triangle's facetidx. Asserts "model", "model->vertices".
VARNEL_GLM_API void glmComputeFacetNormals(GlmModel* model);

// Computes smooth vertex normals from the facet normals: at each vertex the facets
// within `angle` degrees of its highest-numbered triangle's facet are averaged, the
// others keep copies of their own; replaces normals and every triangle's normalidx.
// Asserts "model", "model->facetnorms".
VARNEL_GLM_API void glmVertexNormals(GlmModel* model, float angle);

// Computes vertex normals from the facet normals and the smoothing groups: at each vertex
// the facets of one non-zero group are averaged; a triangle of group 0, or of a model
// without smoothing, keeps its own facet normal at its corners. Replaces normals and
// every triangle's normalidx. Asserts "model", "model->facetnorms".
VARNEL_GLM_API void glmSmoothingNormals(GlmModel* model);

// Generates one texture coordinate per vertex by projecting onto the x-z plane, scaled
// by the largest extent (every coordinate (0.5, 0.5) when there is none); replaces
// texcoords and every triangle's texcoordidx. Asserts "model".
VARNEL_GLM_API void glmPlanarTexCoords(GlmModel* model);

// Generates sphere-map texture coordinates from the vertex normals; replaces texcoords
// and every triangle's texcoordidx. Asserts "model", "model->normals".
VARNEL_GLM_API void glmSphereTexCoords(GlmModel* model);

// Merges vertices that lie within `epsilon` of each other on every axis, renumbering the
// triangles' vertexidx; replaces vertices and vertexcount. A vertex joins the lowest-
// numbered kept vertex it is near; an index that names no vertex is left as it is.
// Asserts "model", "model->vertices".
VARNEL_GLM_API void glmMergeVertices(GlmModel* model, float epsilon);

// Writes the model as an OBJ file (and its materials as an MTL file in the same
// directory when the mode asks for materials). Every failure ends the process with a
// message and exit status 1. Asserts "model".
VARNEL_GLM_API void glmWriteOBJ(GlmModel* model, const char* filename, uint32_t mode);

// Writes the model's materials as an MTL file named after the last path component of
// `mtlname`, in the directory of `modelpath`. Used by glmWriteOBJ; failures end the
// process like glmWriteOBJ's.
VARNEL_GLM_API void glmWriteMTL(GlmModel* model, const char* modelpath, const char* mtlname);

// Writes the model as an OBJ file with everything it holds and, with GLM_MODE_MATERIAL, its
// materials as a material library in the OBJ file's folder, named as the last component of
// mtlfile (without one, as the OBJ file with ".mtl" for ".obj"). The mode is reconciled as
// glmWriteOBJ's, without warnings: SMOOTH writes the normals, FLAT (without SMOOTH) the
// facet normals, TEXTURE the texture coordinates, MATERIAL the library, the mtllib line and
// usemtl lines. Vertex colours, line segments, points and smoothing groups (s lines where
// the group changes) are always written, and every material field, texture map option and
// unknown statement where it differs from what the reader assumes. A triangle or line gets
// texture coordinate or normal indices only where all its corners have one. Every number
// is the shortest text that reads back as the same float (Ns: the one that gives the
// shininess back). Names are written as held; one that ends in a backslash gets a blank
// after it so that it does not continue into the next line (nothing is said of it). Read
// back by the exporters' rules, the file gives the model it was written from, array for
// array: group records, names and materials included, the built-in "default" group
// implied; the records of groups whose triangles alternate between groups of one name (as
// exact reading makes them) can only be approached.
//
// Never ends the process and never prints: returns 0, or -1 and, when `error` is not null,
// one malloc'd message "<file>: <what>" (the system's reason where there is one; "out of
// memory") in *error (null after a success) that the caller frees. Only the two targets are
// ever replaced, and only whole: each is written under a temporary name in its folder and
// renamed into place, the library first, the old library kept under a temporary name until
// the OBJ file is in place; on any failure every file is as it was. Refused before anything
// is written: a target that exists and is not a regular file (a folder, device, named pipe
// or socket, also behind a link; a link to a regular file is followed and stays), a folder
// that does not exist, a library that would be the OBJ file itself or the model's own file
// (filepath), and an existing file where the library goes that does not begin as a material
// library does. A replaced file keeps its permissions.
VARNEL_GLM_API int glmSaveOBJ(const GlmModel* model, const char* filename, uint32_t mode,
                              char** error);

// How glmSaveOBJWithOptions writes. A zero-initialised record asks for glmSaveOBJ's save.
typedef struct GlmSaveOptions {
    // Told how far the save is, in items rather than bytes (the text's length is known only
    // once it is written): `done` of `total`, where each vertex, texture coordinate and
    // normal written, each triangle, line segment and point, and each material of the
    // library is one item. Told from the caller's thread at most 101 times a save: first
    // with done 0 before anything is written, then as each further hundredth of the total
    // is written, and, when both files are written and before either replaces anything,
    // last with done == total. A non-zero return stops the save, which then fails with
    // "<file>: stopped", every file as it was. Null: none.
    int (*progress)(void* context, uint64_t done, uint64_t total);
    void* context;  // given to progress
} GlmSaveOptions;

// glmSaveOBJ with options: the same files, checks, failures and messages, with the
// progress and the stop of GlmSaveOptions besides; null options are glmSaveOBJ itself.
VARNEL_GLM_API int glmSaveOBJWithOptions(const GlmModel* model, const char* filename, uint32_t mode,
                                         const GlmSaveOptions* options, char** error);

// Reads a raw PPM (P6) image. Returns width * height * 3 bytes of RGB samples, row by
// row in file order, which the caller frees with free; on success stores the size
// through width and height. On failure prints one message on standard error naming the
// file and returns null, leaving width and height untouched.
VARNEL_GLM_API unsigned char* glmReadRawPPM(const char* filename, int* width, int* height);

#ifdef __cplusplus
}  // extern "C"
#endif
#undef VARNEL_GLM_ENUM

#endif  // VARNEL_GLM_H
