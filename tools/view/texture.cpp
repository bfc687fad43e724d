// texture.cpp: map_Kd and map_d images decoded with stb_image, as GL textures.
#include "view/texture.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <fcntl.h>
#include <stb_image.h>
#include <stb_image_resize.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// A map path is written relative to its library, and the library's relative to the
// model file.
std::string resolveMap(const GlmModel* model, const char* written) {
    // Files made on Windows separate directories with backslashes.
    std::string map = written;
    std::replace(map.begin(), map.end(), '\\', '/');
    if (map[0] == '/') return map;
    std::string directory = directoryOf(model->filepath ? model->filepath : "");
    if (model->mtlfile) directory += directoryOf(model->mtlfile);
    return directory + map;
}

struct Pixels {
    std::unique_ptr<unsigned char, void (*)(void*)> data{nullptr, stbi_image_free};
    int width = 0, height = 0;
};

// Decodes the image at `path` into `channels` bytes a pixel, rows from the top. Opened
// without blocking and used only when it is a regular file: a FIFO or a device named as
// a map would otherwise wait for a writer or never end. False with the reason in `why`.
bool decode(const std::string& path, int channels, Pixels* pixels, std::string* why) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *why = std::strerror(errno);
        return false;
    }
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        *why = "is not a regular file";
        return false;
    }
    FILE* file = fdopen(fd, "rb");
    if (!file) {
        close(fd);
        *why = std::strerror(errno);
        return false;
    }
    int stored = 0;
    pixels->data.reset(
        stbi_load_from_file(file, &pixels->width, &pixels->height, &stored, channels));
    std::fclose(file);
    if (!pixels->data) {
        const char* reason = stbi_failure_reason();
        *why = std::string("cannot be decoded (") + (reason ? reason : "unknown format") + ")";
        return false;
    }
    return true;
}

// Opaque when every alpha is 255, a cut-out when each is near 0 or near 255.
ViewCover coverOf(const std::vector<unsigned char>& rgba) {
    bool partial = false, binary = true;
    for (size_t i = 3; i < rgba.size(); i += 4) {
        partial = partial || rgba[i] != 255;
        binary = binary && (rgba[i] < 16 || rgba[i] > 239);
    }
    if (!partial) return ViewCover::opaque;
    return binary ? ViewCover::cutout : ViewCover::blended;
}

void flipRows(ViewImage* image) {
    const size_t row = static_cast<size_t>(image->width) * 4;
    std::vector<unsigned char> line(row);
    for (int top = 0, bottom = image->height - 1; top < bottom; ++top, --bottom) {
        unsigned char* a = &image->rgba[row * top];
        unsigned char* b = &image->rgba[row * bottom];
        std::memcpy(line.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, line.data(), row);
    }
}

void warn(ViewScene* scene, const std::string& path, const std::string& why) {
    scene->warnings.push_back("texture \"" + path + "\" " + why + "; ignored");
}

// The RGBA image of a diffuse map and a dissolve map (either may be empty), rows from the
// bottom; false, with one warning, when a map cannot be read.
bool readPair(ViewScene* scene, ViewImage* image) {
    Pixels diffuse, dissolve;
    std::string why;
    if (!image->diffusePath.empty() && !decode(image->diffusePath, 4, &diffuse, &why)) {
        warn(scene, image->diffusePath, why);
        return false;
    }
    if (!image->dissolvePath.empty() && !decode(image->dissolvePath, 1, &dissolve, &why)) {
        warn(scene, image->dissolvePath, why);
        return false;
    }
    const Pixels& shape = diffuse.data ? diffuse : dissolve;
    image->width = shape.width;
    image->height = shape.height;
    const size_t pixels = static_cast<size_t>(image->width) * image->height;
    image->rgba.assign(pixels * 4, 255);
    if (diffuse.data) std::memcpy(image->rgba.data(), diffuse.data.get(), pixels * 4);
    if (dissolve.data) {
        // The dissolve map's grey is the alpha, stretched to the diffuse map's size.
        std::vector<unsigned char> alpha(pixels);
        if (dissolve.width == image->width && dissolve.height == image->height)
            std::memcpy(alpha.data(), dissolve.data.get(), pixels);
        else
            stbir_resize_uint8(dissolve.data.get(), dissolve.width, dissolve.height, 0,
                               alpha.data(), image->width, image->height, 0, 1);
        for (size_t i = 0; i < pixels; ++i) image->rgba[4 * i + 3] = alpha[i];
    }
    flipRows(image);
    image->cover = coverOf(image->rgba);
    return true;
}

// The index in scene->images of the pair, decoding it the first time; -1 when it
// cannot be used (warned about once).
int imageFor(ViewScene* scene, const std::string& diffuse, const std::string& dissolve,
             std::vector<std::pair<std::string, std::string>>* refused) {
    for (size_t i = 0; i < scene->images.size(); ++i)
        if (scene->images[i].diffusePath == diffuse && scene->images[i].dissolvePath == dissolve)
            return static_cast<int>(i);
    for (const auto& pair : *refused)
        if (pair.first == diffuse && pair.second == dissolve) return -1;
    ViewImage image;
    image.diffusePath = diffuse;
    image.dissolvePath = dissolve;
    if (!readPair(scene, &image)) {
        refused->emplace_back(diffuse, dissolve);
        return -1;
    }
    scene->images.push_back(std::move(image));
    return static_cast<int>(scene->images.size() - 1);
}

const char* mapPath(const GlmMaterial& material, uint32_t which) {
    const char* path = material.maps[which].path;
    // A reader that keeps only the diffuse path gives it here.
    if (!path && which == GLM_MAP_DIFFUSE) path = material.diffusemap;
    return path && *path ? path : nullptr;
}

// The power of two nearest to `size`, at most `limit` (itself a power of two): an image
// is scaled by less than a half either way, and never grows to four times its memory.
int textureSide(int size, int limit) {
    int side = 1;
    while (side * 2 <= size && side < limit) side *= 2;
    if (side < limit && size - side > 2 * side - size) side *= 2;
    return side;
}

}  // namespace

void viewReadImages(ViewScene* scene) {
    const GlmModel* model = scene->model;
    const uint32_t count = model->materials ? model->materialcount : 0;
    scene->looks.assign(count, ViewLook{});
    std::vector<bool> used(count, false);
    for (const GlmGroup* group = model->groups; group; group = group->next)
        if (group->trianglecount && group->material < count) used[group->material] = true;
    std::vector<std::pair<std::string, std::string>> refused;
    for (uint32_t i = 0; i < count; ++i) {
        const GlmMaterial& material = model->materials[i];
        ViewLook& look = scene->looks[i];
        const GlmTexture& map = material.maps[GLM_MAP_DIFFUSE];
        look.offset[0] = map.offset[0];
        look.offset[1] = map.offset[1];
        look.scale[0] = map.scale[0];
        look.scale[1] = map.scale[1];
        look.clamp = map.clamp != 0;
        const char* diffuse = mapPath(material, GLM_MAP_DIFFUSE);
        const char* dissolve = mapPath(material, GLM_MAP_DISSOLVE);
        // Only what some triangles are drawn with is read (and warned about).
        if (used[i] && model->texcoords && (diffuse || dissolve))
            look.image = imageFor(scene, diffuse ? resolveMap(model, diffuse) : "",
                                  dissolve ? resolveMap(model, dissolve) : "", &refused);
        if (look.image >= 0) look.cover = scene->images[look.image].cover;
        if (material.diffuse[3] < 1.0f) look.cover = ViewCover::blended;
    }
}

void viewUploadImages(ViewScene* scene) {
    GLint limit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    limit = std::max(limit, 64);  // GL 1.1 promises at least 64
    for (ViewImage& image : scene->images) {
        // GL 1.1 takes sides that are powers of two; GLU's mipmap builder would scale to
        // them itself, but a side beyond the limit overruns its buffers.
        const int width = textureSide(image.width, limit),
                  height = textureSide(image.height, limit);
        if (image.width > limit || image.height > limit) {
            char size[128];
            std::snprintf(size, sizeof size,
                          " is %d x %d, more than this GL's %d; shown at %d x %d", image.width,
                          image.height, static_cast<int>(limit), width, height);
            const std::string& path =
                image.diffusePath.empty() ? image.dissolvePath : image.diffusePath;
            scene->warnings.push_back("texture \"" + path + "\"" + size);
        }
        std::vector<unsigned char> sized;
        const unsigned char* pixels = image.rgba.data();
        if (width != image.width || height != image.height) {
            sized.resize(static_cast<size_t>(width) * height * 4);
            stbir_resize_uint8(image.rgba.data(), image.width, image.height, 0, sized.data(), width,
                               height, 0, 4);
            pixels = sized.data();
        }
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        image.texture = name;
        std::vector<unsigned char>().swap(image.rgba);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

void viewDeleteImages(ViewScene* scene) {
    for (ViewImage& image : scene->images) {
        if (image.texture) glDeleteTextures(1, &image.texture);
        image.texture = 0;
    }
}

const ViewLook& viewMaterialLook(uint32_t material) {
    static const ViewLook plain;
    const ViewScene* scene = view.scene;
    return scene && material < scene->looks.size() ? scene->looks[material] : plain;
}

unsigned int viewMaterialTexture(uint32_t material) {
    const ViewLook& look = viewMaterialLook(material);
    if (!view.materials || look.image < 0) return 0;
    return view.scene->images[look.image].texture;
}
