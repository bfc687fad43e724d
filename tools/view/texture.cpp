// texture.cpp: map_Kd images from raw PPM files, as GL textures.
#include "view/texture.h"

#include <GL/glu.h>
#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "view/state.h"

namespace {

std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// A map_Kd path is written relative to its library, and the library's relative to the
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

// Null when the file starts as a raw PPM image, or else why it cannot be used.
const char* notRawPPM(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return "cannot be opened";
    char magic[2] = {0, 0};
    const bool raw = std::fread(magic, 1, 2, file) == 2 && magic[0] == 'P' && magic[1] == '6';
    std::fclose(file);
    return raw ? nullptr : "is not a raw PPM image";
}

// The index in view.images of the image at `path`, reading it the first time; -1 when
// it cannot be used (said once, on the first try).
int imageFor(const std::string& path, std::vector<std::string>* refused) {
    for (size_t i = 0; i < view.images.size(); ++i)
        if (view.images[i].path == path) return static_cast<int>(i);
    for (const std::string& earlier : *refused)
        if (earlier == path) return -1;
    refused->push_back(path);
    if (const char* problem = notRawPPM(path)) {
        std::fprintf(stderr, "varnel-view: warning: texture \"%s\" %s; ignored\n", path.c_str(),
                     problem);
        return -1;
    }
    ViewImage image{path, nullptr, 0, 0, 0};
    image.rgb = glmReadRawPPM(path.c_str(), &image.width, &image.height);  // says why not
    if (!image.rgb || image.width <= 0 || image.height <= 0) {
        std::free(image.rgb);
        return -1;
    }
    refused->pop_back();
    view.images.push_back(image);
    return static_cast<int>(view.images.size() - 1);
}

}  // namespace

void viewReadTextures() {
    const GlmModel* model = view.model;
    view.materialImage.assign(model->materials ? model->materialcount : 0, -1);
    if (!model->texcoords) return;  // nothing to lay an image on
    // Only the images that some triangles are drawn with are read (and warned about).
    std::vector<bool> used(view.materialImage.size(), false);
    for (const GlmGroup* group = model->groups; group; group = group->next)
        if (group->trianglecount && group->material < used.size()) used[group->material] = true;
    std::vector<std::string> refused;
    for (size_t i = 0; i < view.materialImage.size(); ++i) {
        const char* map = model->materials[i].diffusemap;
        if (used[i] && map && *map)
            view.materialImage[i] = imageFor(resolveMap(model, map), &refused);
    }
}

void viewUploadTextures() {
    for (ViewImage& image : view.images) {
        // PPM rows run from the top, texture rows from the bottom (v = 0).
        const size_t row = static_cast<size_t>(image.width) * 3;
        std::vector<unsigned char> flipped(row * image.height);
        for (int y = 0; y < image.height; ++y)
            std::memcpy(&flipped[row * (image.height - 1 - y)], image.rgb + row * y, row);
        std::free(image.rgb);
        image.rgb = nullptr;
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Mipmaps built by GLU also scale any size to the powers of two that GL 1.1 needs.
        gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGB, image.width, image.height, GL_RGB,
                          GL_UNSIGNED_BYTE, flipped.data());
        image.texture = name;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

unsigned int viewMaterialTexture(unsigned int material) {
    if (material >= view.materialImage.size() || view.materialImage[material] < 0) return 0;
    return view.images[view.materialImage[material]].texture;
}
