// The fuzzing entry points. Inputs become files in one temporary directory per process,
// emptied before and after every input and removed when the process ends.

#include "fuzz_entries.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "glm/glm.h"
#include "glm/read.h"

namespace fuzz {

namespace {

namespace fs = std::filesystem;

// Prints what broke and aborts, so that the fuzzer keeps the input.
[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

struct ScratchDirectory {
    fs::path path;
    ScratchDirectory() {
        std::error_code ignored;
        fs::path base = fs::temp_directory_path(ignored);
        if (base.empty()) base = "/tmp";
        std::string pattern = (base / "varnel-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) broken("cannot make a temporary directory");
        path = pattern;
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

const fs::path& scratch() {
    static ScratchDirectory directory;
    return directory.path;
}

void emptyScratch() {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(scratch(), ignored))
        fs::remove_all(entry.path(), ignored);
}

std::string saveFile(const std::string& name, std::string_view bytes) {
    std::string path = (scratch() / name).string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) broken("cannot write a temporary file");
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        broken("cannot write a temporary file");
    std::fclose(file);
    return path;
}

// A name the MTL text can be saved under beside the OBJ: one path component.
bool plainFileName(std::string_view name) {
    return !name.empty() && name.size() <= 100 && name != "." && name != ".." && name != "m.obj" &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Every word after "mtllib" on the OBJ's lines that can be a file name here (at most 8).
std::vector<std::string> libraryNames(std::string_view obj) {
    std::vector<std::string> names;
    size_t start = 0;
    while (start < obj.size() && names.size() < 8) {
        size_t end = obj.find('\n', start);
        if (end == std::string_view::npos) end = obj.size();
        std::string_view line = obj.substr(start, end - start);
        start = end + 1;
        size_t p = 0;
        while (p < line.size() && isBlank(line[p])) ++p;
        if (line.substr(p, 6) != "mtllib") continue;
        p += 6;
        while (p < line.size() && names.size() < 8) {
            while (p < line.size() && isBlank(line[p])) ++p;
            size_t q = p;
            while (q < line.size() && !isBlank(line[q])) ++q;
            std::string_view word = line.substr(p, q - p);
            if (plainFileName(word)) names.emplace_back(word);
            p = q;
        }
    }
    return names;
}

// A readfile callback serving the files of the scratch directory, as the file system would.
char* readScratchFile(void*, const char* path, size_t* size) {
    std::error_code ignored;
    if (!fs::is_regular_file(path, ignored)) return nullptr;  // a folder is no library
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return nullptr;
    std::string bytes;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
    std::fclose(file);
    char* copy = static_cast<char*>(std::malloc(bytes.size() + 1));
    if (!copy) return nullptr;
    std::memcpy(copy, bytes.data(), bytes.size());
    *size = bytes.size();
    return copy;
}

void discardWarning(void*, const char*) {}

// Loads the file at `path`, or, with `memory`, those bytes standing for it.
GlmModel* load(const std::string& path, uint32_t flags, uint32_t threads,
               const std::vector<char>* memory = nullptr, bool readfile = false) {
    GlmLoadOptions options{};
    if (readfile) options.readfile = readScratchFile;
    options.flags = flags;
    options.threads = threads;
    options.warning = discardWarning;
    char* error = nullptr;
    GlmModel* model = memory ? glmLoadOBJFromMemory(memory->data(), memory->size(), path.c_str(),
                                                    &options, &error)
                             : glmLoadOBJ(path.c_str(), &options, &error);
    if ((model == nullptr) != (error != nullptr)) broken("a load gave both or neither");
    std::free(error);
    return model;
}

bool sameText(const char* a, const char* b) {
    if (!a || !b) return a == b;
    return std::strcmp(a, b) == 0;
}

// The same float: NaN matches NaN, zero's sign counts.
bool sameFloat(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

bool sameFloats(const float* a, const float* b, size_t count) {
    if (!a || !b) return a == b;
    for (size_t i = 0; i < count; ++i)
        if (!sameFloat(a[i], b[i])) return false;
    return true;
}

template <typename Record>
bool sameRecords(const Record* a, const Record* b, size_t count) {
    if (count == 0) return true;
    if (!a || !b) return a == b;
    return std::memcmp(a, b, count * sizeof(Record)) == 0;
}

bool sameTexture(const GlmTexture& a, const GlmTexture& b) {
    return sameText(a.path, b.path) && sameFloats(a.offset, b.offset, 3) &&
           sameFloats(a.scale, b.scale, 3) && sameFloats(a.turbulence, b.turbulence, 3) &&
           sameFloat(a.base, b.base) && sameFloat(a.gain, b.gain) && sameFloat(a.boost, b.boost) &&
           sameFloat(a.bumpscale, b.bumpscale) && a.resolution == b.resolution &&
           a.clamp == b.clamp && a.blendu == b.blendu && a.blendv == b.blendv &&
           a.colorcorrect == b.colorcorrect && a.channel == b.channel && sameText(a.type, b.type);
}

bool sameMaterial(const GlmMaterial& a, const GlmMaterial& b) {
    const float pbrA[] = {a.roughness,         a.metallic,           a.sheen,
                          a.clearcoat,         a.clearcoatroughness, a.anisotropy,
                          a.anisotropyrotation};
    const float pbrB[] = {b.roughness,         b.metallic,           b.sheen,
                          b.clearcoat,         b.clearcoatroughness, b.anisotropy,
                          b.anisotropyrotation};
    if (!sameText(a.name, b.name) || !sameText(a.diffusemap, b.diffusemap) ||
        !sameFloats(a.diffuse, b.diffuse, 4) || !sameFloats(a.ambient, b.ambient, 4) ||
        !sameFloats(a.specular, b.specular, 4) || !sameFloats(a.emissive, b.emissive, 4) ||
        !sameFloat(a.shininess, b.shininess) || !sameFloats(a.transmission, b.transmission, 3) ||
        !sameFloat(a.ior, b.ior) || a.illum != b.illum || !sameFloats(pbrA, pbrB, 7) ||
        a.extracount != b.extracount)
        return false;
    for (uint32_t i = 0; i < GLM_MAP_COUNT; ++i)
        if (!sameTexture(a.maps[i], b.maps[i])) return false;
    for (uint32_t i = 0; i < a.extracount; ++i)
        if (!sameText(a.extras[i].name, b.extras[i].name) ||
            !sameText(a.extras[i].value, b.extras[i].value))
            return false;
    return true;
}

bool sameGroups(const GlmGroup* a, const GlmGroup* b) {
    for (; a && b; a = a->next, b = b->next) {
        if (!sameText(a->name, b->name) || a->trianglecount != b->trianglecount ||
            a->material != b->material ||
            !sameRecords(a->triangles, b->triangles, a->trianglecount))
            return false;
    }
    return a == b;
}

// The library's last path component: a saved library is written beside its model.
const char* libraryBase(const char* name) {
    if (!name) return nullptr;
    const char* slash = std::strrchr(name, '/');
    return slash ? slash + 1 : name;
}

// The group records that hold triangles, in list order. A save keeps those and every
// triangle's group name and material, but may place or leave out a record without any.
bool sameFilledGroups(const GlmGroup* a, const GlmGroup* b) {
    auto filled = [](const GlmGroup* group) {
        while (group && group->trianglecount == 0) group = group->next;
        return group;
    };
    for (a = filled(a), b = filled(b); a && b; a = filled(a->next), b = filled(b->next)) {
        if (!sameText(a->name, b->name) || a->trianglecount != b->trianglecount ||
            a->material != b->material ||
            !sameRecords(a->triangles, b->triangles, a->trianglecount))
            return false;
    }
    return a == b;
}

// Every field of the two models but their paths, which a save changes, and their group
// records.
bool sameArraysAndMaterials(const GlmModel* a, const GlmModel* b) {
    if (!sameText(libraryBase(a->mtlfile), libraryBase(b->mtlfile)) ||
        a->vertexcount != b->vertexcount || a->normalcount != b->normalcount ||
        a->texcoordcount != b->texcoordcount || a->facetnormcount != b->facetnormcount ||
        a->trianglecount != b->trianglecount || a->materialcount != b->materialcount ||
        a->linecount != b->linecount || a->pointcount != b->pointcount)
        return false;
    if (!sameFloats(a->vertices, b->vertices, 3 * (size_t{a->vertexcount} + 1)) ||
        !sameFloats(a->colors, b->colors, 3 * (size_t{a->vertexcount} + 1)) ||
        !sameFloats(a->normals, b->normals, 3 * (size_t{a->normalcount} + 1)) ||
        !sameFloats(a->texcoords, b->texcoords, 2 * (size_t{a->texcoordcount} + 1)) ||
        !sameFloats(a->facetnorms, b->facetnorms, 3 * (size_t{a->facetnormcount} + 1)))
        return false;
    if (!sameRecords(a->triangles, b->triangles, a->trianglecount) ||
        !sameRecords(a->lines, b->lines, a->linecount) ||
        !sameRecords(a->points, b->points, a->pointcount) ||
        (a->smoothing == nullptr) != (b->smoothing == nullptr) ||
        (a->smoothing && !sameRecords(a->smoothing, b->smoothing, a->trianglecount)))
        return false;
    if ((a->materials == nullptr) != (b->materials == nullptr)) return false;
    for (uint32_t i = 0; a->materials && i < a->materialcount; ++i)
        if (!sameMaterial(a->materials[i], b->materials[i])) return false;
    return sameFloats(a->position, b->position, 3);
}

// Every field of the two models but their paths.
bool sameContents(const GlmModel* a, const GlmModel* b) {
    return sameArraysAndMaterials(a, b) && a->groupcount == b->groupcount &&
           sameGroups(a->groups, b->groups);
}

// Every field of the two models.
bool sameModel(const GlmModel* a, const GlmModel* b) {
    return sameText(a->filepath, b->filepath) && sameText(a->mtlfile, b->mtlfile) &&
           sameContents(a, b);
}

// Loads with both rules, on one thread and on four, from the file and from `obj`, its
// bytes, in memory, and with the libraries read through a readfile callback; neither the
// thread count nor the source may matter. Parts of a few
// bytes let inputs of fuzzing size reach the reading on threads, with their cuts at every
// kind of line.
void loadEveryWay(const std::string& path, std::string_view obj) {
    glm_detail::_glmPartMinimumBytes = 1;
    // Exactly the bytes on the heap, so that a read past them is caught.
    const std::vector<char> memory(obj.begin(), obj.end());
    for (uint32_t flags : {GLM_LOAD_EXACT, GLM_LOAD_EXPORTED}) {
        GlmModel* one = load(path, flags, 1);
        GlmModel* others[] = {load(path, flags, 4), load(path, flags, 1, &memory),
                              load(path, flags, 4, &memory), load(path, flags, 1, nullptr, true)};
        for (GlmModel* other : others) {
            if ((one == nullptr) != (other == nullptr))
                broken("one thread, several and memory disagree on failing");
            if (one && !sameModel(one, other))
                broken("one thread, several and memory give other models");
            if (other) glmFreeModel(other);
        }
        if (one) glmFreeModel(one);
    }
}

uint32_t everythingOf(const GlmModel* model) {
    uint32_t mode = GLM_MODE_NONE;
    if (model->normals) mode |= GLM_MODE_SMOOTH;
    if (model->texcoords) mode |= GLM_MODE_TEXTURE;
    if (model->materials) mode |= GLM_MODE_MATERIAL;
    return mode;
}

// Whether a face line can give the triangle's corners back with the indices they have: it
// takes its form from its first corner ("v", "v/t", "v/t/n", "v//n", "v//") and later
// corners may stop short of it. A first corner without a texture index where a later one
// has one (an index the reading dropped, a polygon's corners in another order) cannot be
// written; the save drops such a kind on the whole triangle.
bool faceLineCanSay(const GlmTriangle& t) {
    const bool texture0 = t.texcoordidx[0] != 0, normal0 = t.normalidx[0] != 0;
    bool anyTexture = false;
    bool led = true;
    for (int k = 0; k < 3; ++k) {
        const bool texture = t.texcoordidx[k] != 0, normal = t.normalidx[k] != 0;
        anyTexture = anyTexture || texture;
        led = led && texture <= texture0 && normal <= normal0 && (!normal || !texture0 || texture);
    }
    return led || !anyTexture;
}

// Loads by the exporters' rules, saves with everything the model has into a folder of its
// own and loads that: a model that saves, and whose triangles face lines can say, must read
// back the same, but for where its group records without triangles stand.
void saveAndReload(const std::string& path) {
    GlmModel* first = load(path, GLM_LOAD_EXPORTED, 1);
    if (!first) return;
    const fs::path folder = scratch() / "saved";
    std::error_code ignored;
    fs::create_directory(folder, ignored);
    const std::string written = (folder / "out.obj").string();
    char* error = nullptr;
    const int saved = glmSaveOBJ(first, written.c_str(), everythingOf(first), &error);
    if ((saved == 0) != (error == nullptr)) broken("a save gave both or neither");
    std::free(error);
    bool sayable = true;
    for (uint32_t t = 0; t < first->trianglecount; ++t)
        sayable = sayable && faceLineCanSay(first->triangles[t]);
    if (saved == 0 && sayable) {
        GlmModel* back = load(written, GLM_LOAD_EXPORTED, 1);
        if (!back) broken("a saved model does not read back");
        if (!sameArraysAndMaterials(first, back) || !sameFilledGroups(first->groups, back->groups))
            broken("a saved model reads back as another model");
        glmFreeModel(back);
    }
    glmFreeModel(first);
}

// A library name written on Windows, "sub\\a.mtl", names a file in a folder when no file
// has the name as written: saves `bytes` there, where the folders can be made; false
// when they cannot, or the name has no backslash.
bool saveInFolders(const std::string& name, std::string_view bytes) {
    if (name.find('\\') == std::string::npos) return false;
    fs::path path = scratch();
    size_t start = 0;
    for (size_t end; (end = name.find('\\', start)) != std::string::npos; start = end + 1) {
        const std::string folder = name.substr(start, end - start);
        if (folder.empty() || folder == "." || folder == ".." || folder == "m.obj") return false;
        path /= folder;
    }
    if (start == name.size()) return false;
    std::error_code error;
    fs::create_directories(path, error);
    if (error || !fs::is_directory(path)) return false;
    const std::string file = (path / name.substr(start)).string();
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return false;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    return true;
}

// Saves the OBJ part as m.obj and the MTL part under its library names; returns the
// OBJ's path, and its bytes through `objPart` when that is set.
std::string saveObjWithMtl(const uint8_t* data, size_t size, std::string_view* objPart = nullptr) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t nul = input.find('\0');
    std::string_view obj = input.substr(0, nul);
    if (objPart) *objPart = obj;
    std::string_view mtl =
        nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);
    saveFile("a.mtl", mtl);
    std::error_code ignored;
    for (const std::string& name : libraryNames(obj))
        if (!saveInFolders(name, mtl) && !fs::is_directory(scratch() / name, ignored))
            saveFile(name, mtl);  // not where the folders of an earlier name stand
    return saveFile("m.obj", obj);
}

uint64_t inputHash(const uint8_t* data, size_t size) {
    uint64_t h = 0xCBF29CE484222325ull;  // FNV-1a
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 0x100000001B3ull;
    return h;
}

// Eight choices for one float parameter, picked by three bits of the input's hash.
float choose(uint64_t bits, const float (&values)[8]) {
    return values[bits & 7];
}

bool indicesNameElements(const GlmModel* model) {
    for (uint32_t t = 0; t < model->trianglecount; ++t)
        for (uint32_t v : model->triangles[t].vertexidx)
            if (v < 1 || v > model->vertexcount) return false;
    return true;
}

// Whether the writer can write the library beside the OBJ: its name, as the writer takes
// it, must be one a file can have.
bool libraryCanBeWritten(const GlmModel* model) {
    if (!model->materials || !model->mtlfile) return false;
    const char* slash = std::strrchr(model->mtlfile, '/');
    return plainFileName(slash ? slash + 1 : model->mtlfile);
}

}  // namespace

void loadObjWithMtl(const uint8_t* data, size_t size) {
    emptyScratch();
    std::string_view obj;
    const std::string path = saveObjWithMtl(data, size, &obj);
    loadEveryWay(path, obj);
    saveAndReload(path);
    emptyScratch();
}

void loadRawObj(const uint8_t* data, size_t size) {
    emptyScratch();
    const std::string_view obj(reinterpret_cast<const char*>(data), size);
    loadEveryWay(saveFile("m.obj", obj), obj);
    emptyScratch();
}

void readRawPpm(const uint8_t* data, size_t size) {
    emptyScratch();
    std::string path =
        saveFile("i.ppm", std::string_view(reinterpret_cast<const char*>(data), size));
    int width = -1;
    int height = -1;
    unsigned char* pixels = glmReadRawPPM(path.c_str(), &width, &height);
    if (pixels) {
        if (width <= 0 || height <= 0) broken("an image without a positive size");
        // Every byte of the raster is there and was filled from the file.
        volatile unsigned char last = pixels[size_t(width) * size_t(height) * 3 - 1];
        (void)last;
        std::free(pixels);
    } else if (width != -1 || height != -1) {
        broken("a failed read changed width or height");
    }
    emptyScratch();
}

void operateOnModel(const uint8_t* data, size_t size) {
    emptyScratch();
    const uint64_t h = inputHash(data, size);
    const uint32_t flags = (h & 1) ? GLM_LOAD_EXPORTED : GLM_LOAD_EXACT;
    GlmModel* model = load(saveObjWithMtl(data, size), flags, 1);
    if (!model) {
        emptyScratch();
        return;
    }
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const float scale = choose(h >> 1, {1, 2, -0.5f, 0, 1e30f, -1e-30f, inf, nan});
    const float angle = choose(h >> 4, {0, 30, 90, 180, 360, -45, nan, 1e9f});
    const float epsilon = choose(h >> 7, {0, 1e-6f, 1e-3f, 0.5f, 10, -1, inf, nan});

    float dimensions[3];
    glmMeasureDimensions(model, dimensions);
    glmFitToUnitCube(model);
    glmScaleModel(model, scale);
    glmFlipWinding(model);
    glmComputeFacetNormals(model);
    glmVertexNormals(model, angle);
    if ((h >> 10) & 1) {
        glmPlanarTexCoords(model);
    } else if (model->normals) {
        glmSphereTexCoords(model);
    }
    glmMergeVertices(model, epsilon);
    glmFitToUnitCube(model);

    const char* objname = "out.obj";
    uint32_t mode = ((h >> 11) & 1) ? GLM_MODE_FLAT : GLM_MODE_SMOOTH;
    mode |= GLM_MODE_TEXTURE;
    if (libraryCanBeWritten(model)) mode |= GLM_MODE_MATERIAL;
    const std::string written = (scratch() / objname).string();
    glmWriteOBJ(model, written.c_str(), mode);

    GlmModel* back = load(written, flags, 1);
    if (indicesNameElements(model)) {
        if (!back) broken("a written model does not read back");
        if (back->vertexcount != model->vertexcount) broken("vertices lost in writing");
        if (back->trianglecount != model->trianglecount) broken("triangles lost in writing");
    }
    if (back) glmFreeModel(back);
    glmFreeModel(model);
    emptyScratch();
}

Entry entryNamed(const char* name) {
    struct Named {
        const char* name;
        Entry entry;
    };
    static const Named entries[] = {
        {"obj_mtl", loadObjWithMtl},
        {"obj_raw", loadRawObj},
        {"ppm", readRawPpm},
        {"operations", operateOnModel},
    };
    for (const Named& n : entries)
        if (std::strcmp(n.name, name) == 0) return n.entry;
    return nullptr;
}

}  // namespace fuzz
