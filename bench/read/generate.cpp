// generate.cpp: writes the reader benchmark's meshes into a directory of the build tree.
//
//   bench_read_generate DIR [GRID [NAME]]
//   bench_read_generate DIR --exported [OBJECTS]
//
// A GRID x GRID height field (default 1000: 1,000,000 vertices, 1,996,002 triangles) in
// three files: grid-vtn-triangles.obj (v, vt, vn and v/vt/vn triangles),
// grid-vtn-quads.obj (the same with v/vt/vn quads) and grid-v-triangles.obj (positions
// and vertex-only triangles). With NAME, only the first of them, as DIR/NAME: the files of
// other sizes (GRID 230 makes about 10 MB, 2200 about 1 GB).
//
// With --exported, a file as modelling programs export a scene: exported.obj and its
// library exported.mtl of 50 materials. OBJECTS objects (default 1110: about 240 MB), each
// an "o" line, a "g" line, a comment, its own small height field in six-decimal v, vt and
// vn lines, and faces of mixed sizes (triangles, quads, hexagons over two cells) with
// "usemtl" switches and "s" lines among them.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Buffered output with numbers formatted by to_chars: the files are large.
struct Output {
    std::FILE* file;
    std::string buffer;
};

void flush(Output* out) {
    std::fwrite(out->buffer.data(), 1, out->buffer.size(), out->file);
    out->buffer.clear();
}

void put(Output* out, const char* text) {
    out->buffer += text;
    if (out->buffer.size() > (1 << 20)) flush(out);
}

void putFloat(Output* out, float value) {
    char digits[32];
    auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6);
    out->buffer += ' ';
    out->buffer.append(digits, result.ptr);
}

void putCorner(Output* out, unsigned index, bool all) {
    char digits[16];
    auto end = std::to_chars(digits, digits + sizeof digits, index).ptr;
    out->buffer += ' ';
    out->buffer.append(digits, end);
    if (!all) return;
    for (int i = 0; i < 2; ++i) {
        out->buffer += '/';
        out->buffer.append(digits, end);
    }
}

float height(int i, int j, int grid) {
    double x = double(i) / (grid - 1), y = double(j) / (grid - 1);
    return float(0.1 * std::sin(12.0 * x) * std::cos(9.0 * y));
}

void writeVertices(Output* out, int grid, bool all) {
    for (int j = 0; j < grid; ++j)
        for (int i = 0; i < grid; ++i) {
            put(out, "v");
            putFloat(out, float(i) / float(grid - 1));
            putFloat(out, float(j) / float(grid - 1));
            putFloat(out, height(i, j, grid));
            out->buffer += '\n';
        }
    if (!all) return;
    for (int j = 0; j < grid; ++j)
        for (int i = 0; i < grid; ++i) {
            put(out, "vt");
            putFloat(out, float(i) / float(grid - 1));
            putFloat(out, float(j) / float(grid - 1));
            out->buffer += '\n';
        }
    for (int j = 0; j < grid; ++j)
        for (int i = 0; i < grid; ++i) {
            float h = grid - 1;
            float dx =
                (height(std::min(i + 1, grid - 1), j, grid) - height(std::max(i - 1, 0), j, grid)) *
                h;
            float dy =
                (height(i, std::min(j + 1, grid - 1), grid) - height(i, std::max(j - 1, 0), grid)) *
                h;
            float length = std::sqrt(dx * dx + dy * dy + 1.0f);
            put(out, "vn");
            putFloat(out, -dx / length);
            putFloat(out, -dy / length);
            putFloat(out, 1.0f / length);
            out->buffer += '\n';
        }
}

void writeFaces(Output* out, int grid, bool all, bool quads) {
    for (int j = 0; j + 1 < grid; ++j)
        for (int i = 0; i + 1 < grid; ++i) {
            unsigned a = unsigned(j * grid + i + 1), b = a + 1, c = b + unsigned(grid),
                     d = a + unsigned(grid);
            unsigned faces[2][4] = {{a, b, c, d}, {a, c, d, 0}};
            for (int f = 0; f < (quads ? 1 : 2); ++f) {
                put(out, "f");
                for (int k = 0; k < (quads ? 4 : 3); ++k)
                    putCorner(out, faces[quads ? 0 : f][k], all);
                out->buffer += '\n';
            }
        }
}

bool writeFile(const std::string& path, int grid, bool all, bool quads) {
    Output out{std::fopen(path.c_str(), "w"), {}};
    if (!out.file) {
        std::perror(path.c_str());
        return false;
    }
    put(&out, "# generated height field for the reader benchmark\n");
    writeVertices(&out, grid, all);
    writeFaces(&out, grid, all, quads);
    flush(&out);
    return std::fclose(out.file) == 0;
}

// The exporter-style scene.

constexpr int kExportedMaterials = 50;
constexpr int kExportedGrid = 37;  // vertices per side of each object

bool writeLibrary(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        std::perror(path.c_str());
        return false;
    }
    std::fprintf(file, "# generated materials for the reader benchmark\n");
    for (int m = 0; m < kExportedMaterials; ++m)
        std::fprintf(file,
                     "newmtl material%d\nNs 250.000000\nKa 1.000000 1.000000 1.000000\n"
                     "Kd %.6f %.6f %.6f\nKs 0.500000 0.500000 0.500000\nNi 1.450000\nd 1.000000\n"
                     "illum 2\n\n",
                     m, (m % 5) / 4.0, (m % 7) / 6.0, (m % 3) / 2.0);
    return std::fclose(file) == 0;
}

void putCornerAll(Output* out, unsigned index) {
    putCorner(out, index, true);
}

// One object: its lines, with vertex numbers from `base` + 1.
void writeObject(Output* out, int object, unsigned base) {
    const int grid = kExportedGrid;
    char line[96];
    std::snprintf(line, sizeof line, "o object%d\n# object %d of the scene\n", object, object);
    put(out, line);
    const float x0 = float(object % 40), y0 = float(object / 40);
    for (int j = 0; j < grid; ++j)
        for (int i = 0; i < grid; ++i) {
            put(out, "v");
            putFloat(out, x0 + float(i) / float(grid - 1));
            putFloat(out, y0 + float(j) / float(grid - 1));
            putFloat(out, height(i + object, j, grid));
            out->buffer += '\n';
        }
    for (int j = 0; j < grid; ++j)
        for (int i = 0; i < grid; ++i) {
            put(out, "vt");
            putFloat(out, float(i) / float(grid - 1));
            putFloat(out, float(j) / float(grid - 1));
            out->buffer += '\n';
        }
    for (int j = 0; j < grid; ++j)
        for (int i = 0; i < grid; ++i) {
            float h = height(i + object, j, grid);
            float length = std::sqrt(h * h + 1.0f);
            put(out, "vn");
            putFloat(out, h / length);
            putFloat(out, 0.0f);
            putFloat(out, 1.0f / length);
            out->buffer += '\n';
        }
    std::snprintf(line, sizeof line, "g object%d_surface\ns 1\n", object);
    put(out, line);
    for (int j = 0; j + 1 < grid; ++j) {
        // A material switch every nine rows, inside the group; smoothing off and on again.
        if (j % 9 == 0) {
            std::snprintf(line, sizeof line, "usemtl material%d\n",
                          (object * 7 + j / 9) % kExportedMaterials);
            put(out, line);
        }
        if (j % 12 == 6) put(out, j % 24 == 6 ? "s off\n" : "s 1\n");
        for (int i = 0; i + 1 < grid;) {
            unsigned a = base + unsigned(j * grid + i + 1), b = a + 1, c = b + unsigned(grid),
                     d = a + unsigned(grid);
            const int kind = (i + j) % 4;
            if (kind == 3 && i + 2 < grid) {  // a hexagon over two cells
                put(out, "f");
                for (unsigned corner : {a, b, b + 1, c + 1, c, d}) putCornerAll(out, corner);
                out->buffer += '\n';
                i += 2;
                continue;
            }
            if (kind == 0) {  // two triangles
                put(out, "f");
                for (unsigned corner : {a, b, c}) putCornerAll(out, corner);
                put(out, "\nf");
                for (unsigned corner : {a, c, d}) putCornerAll(out, corner);
            } else {  // a quad
                put(out, "f");
                for (unsigned corner : {a, b, c, d}) putCornerAll(out, corner);
            }
            out->buffer += '\n';
            ++i;
        }
    }
}

bool writeExported(const std::string& dir, int objects) {
    if (!writeLibrary(dir + "/exported.mtl")) return false;
    const std::string path = dir + "/exported.obj";
    Output out{std::fopen(path.c_str(), "w"), {}};
    if (!out.file) {
        std::perror(path.c_str());
        return false;
    }
    put(&out, "# generated scene for the reader benchmark, as an exporter writes one\n");
    put(&out, "mtllib exported.mtl\n");
    for (int object = 0; object < objects; ++object)
        writeObject(&out, object, unsigned(object) * kExportedGrid * kExportedGrid);
    flush(&out);
    return std::fclose(out.file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIR [GRID [NAME]]\n", argv[0]);
        return 2;
    }
    std::string dir = argv[1];
    if (argc > 2 && std::string(argv[2]) == "--exported") {
        int objects = argc > 3 ? std::atoi(argv[3]) : 1110;
        return writeExported(dir, std::max(objects, 1)) ? 0 : 1;
    }
    int grid = argc > 2 ? std::atoi(argv[2]) : 1000;
    if (grid < 2) grid = 2;
    if (argc > 3) return writeFile(dir + "/" + argv[3], grid, true, false) ? 0 : 1;
    bool ok = writeFile(dir + "/grid-vtn-triangles.obj", grid, true, false) &&
              writeFile(dir + "/grid-vtn-quads.obj", grid, true, true) &&
              writeFile(dir + "/grid-v-triangles.obj", grid, false, false);
    return ok ? 0 : 1;
}
