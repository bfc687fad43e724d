// xgrab: saves what an X display shows as a binary PPM image, for window tests.
//   varnel-xgrab OUT.ppm [WINDOW-ID]
// Without a window id the whole root window is saved. A window's image includes its
// subwindows, as they show on the screen.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

// Turns one XGetImage snapshot into three bytes per pixel, row by row from the top. main takes
// each channel's shift from the image's masks through lowestBit, and opens the output only once
// the whole picture is in memory, so a failed grab leaves an existing file untouched. lowestBit
// counts the zero bits below a mask's lowest set bit: 0xff0000 gives 16, and an empty mask gives 0
// instead of looping for ever. Exit status 2 means a wrong argument count, 1 a display, window or
// file failure.
static int lowestBit(unsigned long mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s OUT.ppm [WINDOW-ID]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "%s: cannot open the X display\n", argv[0]);
        return 1;
    }
    // Base 0 lets the id be written in decimal or as 0x hexadecimal, the form xwininfo prints.
    Window window = argc == 3 ? std::strtoul(argv[2], nullptr, 0) : DefaultRootWindow(display);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) {
        std::fprintf(stderr, "%s: no such window\n", argv[0]);
        return 1;
    }
    XImage* image =
        XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image) {
        std::fprintf(stderr, "%s: cannot read the window's image\n", argv[0]);
        return 1;
    }
    const int redShift = lowestBit(image->red_mask);
    const int greenShift = lowestBit(image->green_mask);
    const int blueShift = lowestBit(image->blue_mask);
    std::vector<unsigned char> rgb;
    rgb.reserve(static_cast<size_t>(image->width) * image->height * 3);
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            unsigned long pixel = XGetPixel(image, x, y);
            rgb.push_back(static_cast<unsigned char>((pixel & image->red_mask) >> redShift));
            rgb.push_back(static_cast<unsigned char>((pixel & image->green_mask) >> greenShift));
            rgb.push_back(static_cast<unsigned char>((pixel & image->blue_mask) >> blueShift));
        }
    }
    FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "P6\n%d %d\n255\n", image->width, image->height);
    size_t written = std::fwrite(rgb.data(), 1, rgb.size(), out);
    // Output is buffered, so a full disk may show only when fclose flushes the rest.
    if (written != rgb.size() || std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    return 0;
}
