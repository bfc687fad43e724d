// screenshot.cpp: glReadPixels into a PNG written through a descriptor opened with
// O_EXCL, so a file that appears between choosing the name and writing is never lost.
#include "view/screenshot.h"

#include <GL/gl.h>
#include <fcntl.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "view/state.h"

namespace {

constexpr int kMostTries = 10000;

struct Sink {
    int fd;
    bool failed;
};

void writeAll(void* context, void* data, int size) {
    auto* sink = static_cast<Sink*>(context);
    const char* bytes = static_cast<const char*>(data);
    while (size > 0 && !sink->failed) {
        const ssize_t written = write(sink->fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            sink->failed = true;
            return;
        }
        bytes += written;
        size -= static_cast<int>(written);
    }
}

std::string stem(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// A new file named after the model; -1 with errno set when none can be made.
int createFile(std::string* path) {
    const std::string base =
        "varnel-view-" + (view.scene ? stem(view.scene->name) : std::string("window")) + "-";
    for (int n = 1; n <= kMostTries; ++n) {
        *path = base + std::to_string(n) + ".png";
        const int fd = open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

void viewSaveScreenshot() {
    const int width = view.width, height = view.height;
    if (width <= 0 || height <= 0) return;
    const size_t row = static_cast<size_t>(width) * 3;
    std::vector<unsigned char> pixels(row * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    std::string path;
    const int fd = createFile(&path);
    if (fd < 0) {
        view.notice = "screenshot not saved: " + std::string(std::strerror(errno));
        return;
    }
    // GL's rows run from the bottom, a PNG's from the top.
    std::vector<unsigned char> image(pixels.size());
    for (int y = 0; y < height; ++y)
        std::memcpy(&image[row * y], &pixels[row * (height - 1 - y)], row);
    Sink sink{fd, false};
    const int ok = stbi_write_png_to_func(writeAll, &sink, width, height, 3, image.data(),
                                          static_cast<int>(row));
    const bool closed = close(fd) == 0;
    if (!ok || sink.failed || !closed) {
        unlink(path.c_str());
        view.notice = "screenshot not saved: cannot write " + path;
        return;
    }
    view.notice = "saved " + path;
}
