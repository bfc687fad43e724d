// glmSaveOBJ: the text it writes for a model holding every kind of statement, group
// records that come back as the reading made them, numbers that read back to the same
// floats, and the failures, each of which leaves the files as they were; the progress
// glmSaveOBJWithOptions tells, and a stop, which leaves them as they were too.

#include <fcntl.h>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "glm/glm.h"
#include "glm/save.h"
#include "tests/support/model_compare.h"
#include "tests/support/model_fixture.h"

namespace {

namespace fs = std::filesystem;
using fixture::copyOf;
using fixture::readFile;

void writeText(const fs::path& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

void ignoreWarning(void*, const char*) {}

GlmModel* load(const std::string& path) {
    GlmLoadOptions options{};
    options.threads = 1;  // small files: no threads to start
    options.warning = ignoreWarning;
    char* error = nullptr;
    GlmModel* model = glmLoadOBJ(path.c_str(), &options, &error);
    EXPECT_NE(model, nullptr) << error;
    std::free(error);
    return model;
}

// Saves and returns the message, "" on success; nothing may be printed either way.
std::string save(const GlmModel* model, const std::string& path, uint32_t mode) {
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    char* error = nullptr;
    const int result = glmSaveOBJ(model, path.c_str(), mode, &error);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(result == 0, error == nullptr) << "-1 exactly when there is a message";
    std::string message = error ? error : "";
    std::free(error);
    return message;
}

// The hand-built model of model_fixture.h with every statement glmSaveOBJ writes: vertex
// colours, line segments in two polylines, points, smoothing groups, and a material with
// every field, three maps (one with every option) and two unknown statements.
GlmModel* everyStatement() {
    GlmModel* m = fixture::twoTriangles();
    std::free(m->mtlfile);
    m->mtlfile = copyOf("lib.mtl");
    m->colors = fixture::coordinateArray<3>({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.5f, 0.5f, 0.5f}});
    m->linecount = 3;
    m->lines = static_cast<GlmLine*>(std::calloc(3, sizeof(GlmLine)));
    m->lines[0] = GlmLine{{4, 1}, {1, 2}, 0};
    m->lines[1] = GlmLine{{1, 2}, {0, 0}, 1};
    m->lines[2] = GlmLine{{2, 3}, {0, 0}, 1};
    m->pointcount = 2;
    m->points = static_cast<uint32_t*>(std::calloc(2, sizeof(uint32_t)));
    m->points[0] = 1;
    m->points[1] = 4;
    m->smoothing = static_cast<uint32_t*>(std::calloc(2, sizeof(uint32_t)));
    m->smoothing[0] = m->smoothing[1] = 3;

    GlmMaterial& red = m->materials[1];
    const float emissive[4] = {0.1f, 0.2f, 0.3f, 1};
    std::memcpy(red.emissive, emissive, sizeof emissive);
    red.diffuse[3] = 0.5f;
    red.transmission[0] = 0.9f, red.transmission[1] = 0.8f, red.transmission[2] = 0.7f;
    red.ior = 1.45f;
    red.illum = 2;
    red.roughness = 0.25f, red.metallic = 1, red.sheen = 0.5f, red.clearcoat = 0.125f;
    red.clearcoatroughness = 0.0625f, red.anisotropy = 0.75f, red.anisotropyrotation = 0.5f;
    for (GlmMaterial* material : {&m->materials[0], &red}) {
        material->ior = material->ior == 0 ? 1 : material->ior;
        material->illum = material == &red ? 2 : -1;
        for (GlmTexture& map : material->maps) {
            map.scale[0] = map.scale[1] = map.scale[2] = 1;
            map.gain = map.bumpscale = 1;
            map.blendu = map.blendv = 1;
        }
    }
    GlmTexture& diffuse = red.maps[GLM_MAP_DIFFUSE];
    diffuse.path = copyOf("red tex.png");
    diffuse.offset[0] = 0.5f, diffuse.offset[1] = 0.25f;
    diffuse.scale[0] = diffuse.scale[1] = 2;
    diffuse.turbulence[0] = 0.1f;
    diffuse.base = 0.2f, diffuse.gain = 0.8f, diffuse.boost = 1.5f;
    diffuse.resolution = 512;
    diffuse.clamp = 1, diffuse.blendu = 0, diffuse.blendv = 0, diffuse.colorcorrect = 1;
    diffuse.channel = 'r';
    diffuse.type = copyOf("sphere");
    red.maps[GLM_MAP_BUMP].path = copyOf("bumps.png");
    red.maps[GLM_MAP_BUMP].bumpscale = 0.3f;
    red.maps[GLM_MAP_NORMAL].path = copyOf("n.png");
    red.extracount = 2;
    red.extras = static_cast<GlmParameter*>(std::calloc(2, sizeof(GlmParameter)));
    red.extras[0] = GlmParameter{copyOf("sharpness"), copyOf("60")};
    red.extras[1] = GlmParameter{copyOf("map_aat"), copyOf("on")};
    return m;
}

const char* const kEveryStatementObj =
    "# Wavefront OBJ written by the Varnel model library\n"
    "mtllib lib.mtl\n"
    "v 0 0 0 1 0 0\n"
    "v 1 0 0 0 1 0\n"
    "v 1 1 0 0 0 1\n"
    "v -0.5 2.25 1e-07 0.5 0.5 0.5\n"
    "vt 0 0\n"
    "vt 1 0\n"
    "vt 0.5 1\n"
    "vn 0 0 1\n"
    "vn 0 0 -1\n"
    "l 4/1 1/2\n"  // material 0 is current from the start
    "s 3\n"
    "f 1/1/2 2/2/1 3/3/2\n"
    "g  side\n"
    "usemtl red\n"  // after the g line: the new record " side" takes the material
    "l 1 2 3\n"
    "f 1/1/1 3/3/2 4/2/2\n"
    "g  empty\n"  // the newest group, without triangles, made last
    "usemtl default\n"
    "p 1 4\n";

const char* const kEveryStatementMtl =
    "# Wavefront MTL written by the Varnel model library\n"
    "\n"
    "newmtl default\n"
    "Ka 0.2 0.2 0.2\n"
    "Kd 0.8 0.8 0.8\n"
    "Ks 0 0 0\n"
    "Ns 507.8125\n"
    "\n"
    "newmtl red\n"
    "Ka 0.1 0 0\n"
    "Kd 1 0 0\n"
    "Ks 0.5 0.5 0.5\n"
    "Ke 0.1 0.2 0.3\n"
    "Ns 65\n"
    "d 0.5\n"
    "Tf 0.9 0.8 0.7\n"
    "Ni 1.45\n"
    "illum 2\n"
    "Pr 0.25\n"
    "Pm 1\n"
    "Ps 0.5\n"
    "Pc 0.125\n"
    "Pcr 0.0625\n"
    "aniso 0.75\n"
    "anisor 0.5\n"
    "map_Kd -o 0.5 0.25 0 -s 2 2 1 -t 0.1 0 0 -mm 0.2 0.8 -boost 1.5 -texres 512 -clamp on "
    "-blendu off -blendv off -cc on -imfchan r -type sphere red tex.png\n"
    "map_bump -bm 0.3 bumps.png\n"
    "norm n.png\n"
    "sharpness 60\n"
    "map_aat on\n"
    "\n";

class SaveTest : public ::testing::Test {
   protected:
    void SetUp() override { dir = fixture::makeTempDir(); }
    void TearDown() override { fs::remove_all(dir); }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    fs::path dir;
};

TEST_F(SaveTest, WritesEveryStatementOfTheModel) {
    GlmModel* model = everyStatement();
    EXPECT_EQ(save(model, path("out.obj"), GLM_MODE_SMOOTH | GLM_MODE_TEXTURE | GLM_MODE_MATERIAL),
              "");
    EXPECT_EQ(readFile(path("out.obj")), kEveryStatementObj);
    EXPECT_EQ(readFile(path("lib.mtl")), kEveryStatementMtl);
    // Facet normals stand in for the corners' own with flat; a bit the model cannot serve
    // is dropped without a word; without material, no library and no usemtl.
    fixture::freeArray(model->texcoords);
    EXPECT_EQ(save(model, path("flat.obj"), GLM_MODE_FLAT | GLM_MODE_TEXTURE), "");
    const std::string flat = readFile(path("flat.obj"));
    EXPECT_NE(flat.find("vn 0 0 1\nvn 0 1 0\nl 4 1\nl 1 2 3\ns 3\nf 1//1 2//1 3//1\n"
                        "g  side\nf 1//2 3//2 4//2\ng  empty\np 1 4\n"),
              std::string::npos)
        << flat;
    EXPECT_EQ(flat.find("vt "), std::string::npos);
    EXPECT_EQ(flat.find("mtl"), std::string::npos);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 3) << "out.obj, lib.mtl, flat.obj";
    glmFreeModel(model);
}

// The same model read back from what was saved: every array, name, material field, map
// option and unknown statement. The model is laid out as the exporters' reading lays it out:
// names trimmed, no facet normals, the diffuse map's path in diffusemap as well.
TEST_F(SaveTest, EveryStatementReadsBackAsTheModel) {
    fixture::Owned model(everyStatement());
    fixture::freeArray(model->facetnorms);
    model->facetnormcount = 0;
    for (uint32_t t = 0; t < model->trianglecount; ++t) model->triangles[t].facetidx = 0;
    for (GlmGroup* g = model->groups; g; g = g->next) {
        char* trimmed = copyOf(g->name[0] == ' ' ? g->name + 1 : g->name);
        std::free(g->name);
        g->name = trimmed;
    }
    model->materials[1].diffusemap = copyOf("red tex.png");
    ASSERT_EQ(
        save(model.get(), path("out.obj"), GLM_MODE_SMOOTH | GLM_MODE_TEXTURE | GLM_MODE_MATERIAL),
        "");
    fixture::Owned back(load(path("out.obj")));
    compare::expectSameModel(model.get(), back.get());
}

// Each layout of group records that an exporter's file gives the reading, written back:
// the same records in the same order, with the same triangles and materials.
TEST_F(SaveTest, GroupRecordsComeBackAsTheReadingMadeThem) {
    writeText(dir / "m.mtl", "newmtl red\nKd 1 0 0\nnewmtl blue\nKd 0 0 1\n");
    const std::string head = "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\n";
    struct Case {
        const char* what;
        const char* body;
    };
    const Case cases[] = {
        {"a material before any group re-keys the default record", "usemtl red\nf 1 2 3\n"},
        {"empty groups and objects keep their places", "o thing\ng a\ng b\nusemtl red\nf 1 2 3\n"},
        {"a group continued under another material",
         "g a\nusemtl red\nf 1 2 3\nusemtl blue\nf 1 2 3\nusemtl red\nf 1 2 3\n"},
        {"a group named again after others",
         "g a\nusemtl red\nf 1 2 3\ng b\nusemtl blue\nf 1 2 3\ng a\nusemtl red\nf 1 2 3\n"},
        {"groups made before their first triangles",
         "g a\ng b\nf 1 2 3\ng a\nf 1 2 3\ng\nf 1 2 3\n"},
        {"the same name under the material of the group before",
         "g a\nusemtl red\ng b\nf 1 2 3\nusemtl blue\ng a\nf 1 2 3\n"},
        {"a way between materials through another group",
         "g x\nusemtl blue\nf 1 2 3\nusemtl red\nf 1 2 3\ng b\ng x\nusemtl blue\ng b\n"
         "f 1 2 3\n"},
        {"names that need care", "g a\\ \nf 1 2 3\ng  spaced  name \nf 1 2 3\nusemtl blue \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeText(dir / "in.obj", head + c.body);
        fixture::Owned first(load(path("in.obj")));
        ASSERT_NE(first, nullptr);
        ASSERT_EQ(save(first.get(), path("out.obj"), GLM_MODE_MATERIAL), "");
        fixture::Owned second(load(path("out.obj")));
        compare::expectSameModel(first.get(), second.get());
    }
}

// Corners that lack an index the others have, as the reading gives them (the first
// corner's form, later corners as far as they follow it; a two-corner face a segment):
// written back, every index comes back where it was, and none where there was none.
TEST_F(SaveTest, CornersWithoutSomeIndicesComeBackAsRead) {
    const std::string head = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0 0\nvt 1 1\nvn 0 0 1\n";
    struct Case {
        const char* what;
        const char* body;
    };
    const Case cases[] = {
        {"a segment with a texture index at one end", "l 1/1 2 3/2\n"},
        {"a two-corner face with a texture index at one end", "f 1/1/1 2\n"},
        {"later corners short of the first's form", "f 1/1/1 2/2 3\nf 1/1 2 3\nf 1//1 2 3//1\n"},
        {"a polygon whose later corners differ", "f 1/1/1 2/2/1 3/2 4\n"},
        {"a first corner without the normal later corners have", "f 1// 2 3//1 4//1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeText(dir / "in.obj", head + c.body);
        fixture::Owned first(load(path("in.obj")));
        ASSERT_NE(first, nullptr);
        ASSERT_EQ(save(first.get(), path("out.obj"), GLM_MODE_SMOOTH | GLM_MODE_TEXTURE), "");
        fixture::Owned second(load(path("out.obj")));
        compare::expectSameModel(first.get(), second.get());
    }
}

// Each triangle's group name and material, in triangle order.
std::vector<std::pair<std::string, uint32_t>> triangleGroups(const GlmModel* m) {
    std::vector<std::pair<std::string, uint32_t>> of(m->trianglecount);
    for (const GlmGroup* g = m->groups; g; g = g->next)
        for (uint32_t i = 0; i < g->trianglecount; ++i)
            of[g->triangles[i]] = {g->name, g->material};
    return of;
}

bool sameGroupRecords(const GlmModel* a, const GlmModel* b) {
    const std::vector<const GlmGroup*> ga = compare::groupsOf(a), gb = compare::groupsOf(b);
    if (ga.size() != gb.size()) return false;
    for (size_t i = 0; i < ga.size(); ++i)
        if (std::strcmp(ga[i]->name, gb[i]->name) != 0 || ga[i]->material != gb[i]->material ||
            ga[i]->trianglecount != gb[i]->trianglecount ||
            !std::equal(ga[i]->triangles, ga[i]->triangles + ga[i]->trianglecount,
                        gb[i]->triangles))
            return false;
    return true;
}

// Random orders of g, o, usemtl, f and l lines, among them the ones no exporter writes: every
// element keeps its group and material (how many give every record back is printed).
TEST_F(SaveTest, RandomStatementOrdersKeepEachElementsGroupAndMaterial) {
    writeText(dir / "m.mtl", "newmtl red\nnewmtl blue\nnewmtl green\n");
    const char* const names[] = {"a", "b", "c", "default", ""};
    const char* const materials[] = {"red", "blue", "green", "default", "none"};
    std::mt19937 random(18);
    int whole = 0;
    const int files = 1000;
    for (int i = 0; i < files; ++i) {
        std::string text = "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\n";
        for (int n = random() % 12; n > 0; --n) {
            switch (random() % 5) {
                case 0:
                    text += std::string(random() % 2 ? "g " : "o ") + names[random() % 5] + "\n";
                    break;
                case 1:
                    text += std::string("usemtl ") + materials[random() % 5] + "\n";
                    break;
                case 4:
                    text += "l 1 2 3\n";
                    break;
                default:
                    text += "f 1 2 3\n";
            }
        }
        SCOPED_TRACE(text);
        writeText(dir / "in.obj", text);
        fixture::Owned first(load(path("in.obj")));
        ASSERT_EQ(save(first.get(), path("out.obj"), GLM_MODE_MATERIAL), "");
        fixture::Owned second(load(path("out.obj")));
        ASSERT_EQ(second->trianglecount, first->trianglecount);
        ASSERT_EQ(triangleGroups(second.get()), triangleGroups(first.get()));
        compare::expectSameRecords("line", first->lines, second->lines, first->linecount,
                                   compare::sameLine);
        whole += sameGroupRecords(first.get(), second.get());
    }
    std::printf("%d of %d random files give their group records back whole\n", whole, files);
}

TEST_F(SaveTest, NumbersReadBackToTheSameFloats) {
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<fixture::Vec3> vertices = {
        {0.1f, 1e-7f, -0.0f},
        {std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(), 3.4e-38f},
        {std::nanf(""), inf, -inf},
        {16777217.0f, -123456.789f, 1.0f / 3},
    };
    std::mt19937 random(18);
    std::uniform_int_distribution<uint32_t> bits;
    for (int i = 0; i < 3000; ++i) {
        fixture::Vec3 v;
        for (float& f : v) {
            const uint32_t b = bits(random);
            std::memcpy(&f, &b, sizeof f);
        }
        vertices.push_back(v);
    }
    fixture::Owned model(fixture::model(vertices, {{1, 2, 3}}));
    ASSERT_EQ(save(model.get(), path("numbers.obj"), GLM_MODE_NONE), "");
    fixture::Owned back(load(path("numbers.obj")));
    compare::expectSameModel(model.get(), back.get());
}

// The Ns written for a stored shininess gives that shininess back, and is the number the
// file held where the float allows.
TEST_F(SaveTest, ShininessIsWrittenAsTheNsThatGivesItBack) {
    const auto stored = [](float ns) {
        return static_cast<float>(static_cast<float>(ns * 0.001) * 128.0);
    };
    for (float ns : {0.0f, 1.0f, 65.0f, 500.0f, 1000.0f, 0.5f, 12.5f, 200.0f})
        EXPECT_EQ(glm_detail::_glmSaveShininessNs(stored(ns)), ns) << ns;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> ns(0.0f, 1000.0f);
    for (int i = 0; i < 100000; ++i) {
        const float s = stored(ns(random));
        ASSERT_EQ(stored(glm_detail::_glmSaveShininessNs(s)), s) << s;
    }
}

// What the folder holds: each entry's kind, and a regular file's bytes.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const fs::file_status status = fs::symlink_status(entry.path());
        std::string what = std::to_string(static_cast<int>(status.type()));
        if (fs::is_regular_file(status)) what += ":" + readFile(entry.path().string());
        entries[entry.path().filename().string()] = what;
    }
    return entries;
}

struct FailureCase {
    const char* what;
    std::function<void(const fs::path& dir, GlmModel* model)> prepare;
    std::string target;   // below the folder, or absolute
    std::string message;  // after "<folder>/"
};

TEST_F(SaveTest, FailuresLeaveEveryFileAsItWas) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const std::string pipeLink = "/proc/self/fd/" + std::to_string(pipeEnds[1]);
    const auto oldFiles = [](const fs::path& d, GlmModel*) {
        writeText(d / "out.obj", "old model\n");
        writeText(d / "lib.mtl", "newmtl old\n");
    };
    const FailureCase cases[] = {
        {"a missing folder", oldFiles, "no/such/out.obj",
         "no/such/out.obj: No such file or directory"},
        {"a device", oldFiles, "/dev/null", "/dev/null: is a character device, not a regular file"},
        {"a FIFO",
         [&](const fs::path& d, GlmModel* m) {
             oldFiles(d, m);
             ::mkfifo((d / "fifo.obj").c_str(), 0644);
         },
         "fifo.obj", "fifo.obj: is a named pipe, not a regular file"},
        {"a link to a pipe", oldFiles, pipeLink,
         pipeLink + ": is a named pipe, not a regular file"},
        {"a folder named like the target",
         [](const fs::path& d, GlmModel*) {
             fs::create_directory(d / "out.obj");
             writeText(d / "lib.mtl", "newmtl old\n");
         },
         "out.obj", "out.obj: is a folder"},
        {"a folder named like the library",
         [&](const fs::path& d, GlmModel* m) {
             writeText(d / "out.obj", "old model\n");
             fs::create_directory(d / "lib.mtl");
             (void)m;
         },
         "out.obj", "lib.mtl: is a folder"},
        {"mtllib naming the input",
         [](const fs::path& d, GlmModel* m) {
             writeText(d / "self.obj", "mtllib self.obj\nv 0 0 0\n");
             std::free(m->filepath), std::free(m->mtlfile);
             m->filepath = copyOf((d / "self.obj").string());
             m->mtlfile = copyOf("self.obj");
         },
         "out.obj", "self.obj: is the model's own file; not written over with its library"},
        {"the model's library named like the OBJ",
         [&](const fs::path& d, GlmModel* m) {
             oldFiles(d, m);
             std::free(m->mtlfile);
             m->mtlfile = copyOf("../elsewhere/out.obj");
         },
         "out.obj", "out.obj: is the model file being written; the library is not written"},
        {"a file that is no library where the library goes",
         [](const fs::path& d, GlmModel*) { writeText(d / "lib.mtl", "v 1 2 3\nf 1 1 1\n"); },
         "out.obj", "lib.mtl: exists and is not a material library; not written over"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = fixture::makeTempDir();
        fixture::Owned model(fixture::twoTriangles());
        std::free(model->mtlfile);
        model->mtlfile = copyOf("lib.mtl");
        c.prepare(folder, model.get());
        const auto before = snapshot(folder);
        const bool absolute = c.target[0] == '/';
        const std::string target = absolute ? c.target : (folder / c.target).string();
        const std::string where = absolute ? "" : folder.string() + "/";
        EXPECT_EQ(save(model.get(), target, GLM_MODE_MATERIAL), where + c.message);
        EXPECT_EQ(snapshot(folder), before);
        fs::remove_all(folder);
    }
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
}

// Files of this process end at 64 KiB.
void limitFileSize() {
    const rlimit limit{64 * 1024, 64 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

// Ends the process with status 3 when glmSaveOBJ, under a file size limit of 64 KiB,
// fails with `expected` (else 4, the message on standard error).
[[noreturn]] void saveUnderSizeLimit(const GlmModel* model, const std::string& target,
                                     const std::string& expected) {
    std::signal(SIGXFSZ, SIG_IGN);
    limitFileSize();
    char* error = nullptr;
    const int result = glmSaveOBJ(model, target.c_str(), GLM_MODE_MATERIAL, &error);
    const std::string message = error ? error : "(none)";
    std::fprintf(stderr, "%d %s\n", result, message.c_str());
    std::_Exit(result == -1 && message == expected ? 3 : 4);
}

TEST_F(SaveTest, NoModelOrNoNameIsAFailure) {
    fixture::Owned model(fixture::twoTriangles());
    EXPECT_EQ(save(nullptr, path("out.obj"), GLM_MODE_NONE), path("out.obj") + ": no model given");
    EXPECT_EQ(save(model.get(), "", GLM_MODE_NONE), "no file name given");
    EXPECT_EQ(glmSaveOBJ(model.get(), nullptr, GLM_MODE_NONE, nullptr), -1);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 0);
}

// A write that fails halfway, as on a full disk: a file size limit in a child process
// (which would end it by SIGXFSZ unless ignored) stops the OBJ file after its first bytes.
TEST_F(SaveTest, AWriteThatFailsHalfwayLeavesTheOldFiles) {
    writeText(dir / "out.obj", "old model\n");
    writeText(dir / "lib.mtl", "newmtl old\n");
    const auto before = snapshot(dir);
    std::vector<fixture::Vec3> vertices(20000, fixture::Vec3{0.125f, 1.5f, -3.0f});
    fixture::Owned model(fixture::model(vertices, {{1, 2, 3}}));
    fixture::setMaterials(model.get(), {{"default"}});
    model->mtlfile = copyOf("lib.mtl");
    const std::string target = path("out.obj");
    EXPECT_EXIT(saveUnderSizeLimit(model.get(), target, target + ": File too large"),
                ::testing::ExitedWithCode(3), "");
    EXPECT_EQ(snapshot(dir), before);
}

// Killed halfway through the OBJ file (here by the size limit's own signal), the process
// leaves neither a partial file nor a temporary one: the file is unnamed until complete.
TEST_F(SaveTest, AProcessKilledHalfwayLeavesNothingBehind) {
    writeText(dir / "out.obj", "old model\n");
    const auto before = snapshot(dir);
    std::vector<fixture::Vec3> vertices(20000, fixture::Vec3{0.125f, 1.5f, -3.0f});
    fixture::Owned model(fixture::model(vertices, {{1, 2, 3}}));
    const std::string target = path("out.obj");
    EXPECT_EXIT(
        {
            limitFileSize();
            glmSaveOBJ(model.get(), target.c_str(), GLM_MODE_NONE, nullptr);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGXFSZ), "");
    EXPECT_EQ(snapshot(dir), before);
}

// Files replaced keep their permissions; a link to a regular file keeps linking to it.
TEST_F(SaveTest, ReplacesFilesInPlace) {
    writeText(dir / "real.obj", "old model\n");
    writeText(dir / "lib.mtl", "# an old library\n\nnewmtl old\n");
    ::chmod((dir / "real.obj").c_str(), 0640);
    fs::create_symlink("real.obj", dir / "link.obj");
    fixture::Owned model(fixture::twoTriangles());
    std::free(model->mtlfile);
    model->mtlfile = copyOf("lib.mtl");
    ASSERT_EQ(save(model.get(), path("link.obj"), GLM_MODE_MATERIAL), "");
    EXPECT_TRUE(fs::is_symlink(dir / "link.obj"));
    EXPECT_EQ(readFile(path("real.obj")).rfind("# Wavefront OBJ", 0), 0u);
    EXPECT_EQ(readFile(path("lib.mtl")).rfind("# Wavefront MTL", 0), 0u);
    EXPECT_EQ(fs::status(dir / "real.obj").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 3) << "no file left behind";
}

// Every call a save makes to its progress callback; a non-zero `stopAt` (from 1) stops it
// at that call.
struct ProgressCalls {
    std::vector<std::pair<uint64_t, uint64_t>> calls;  // done, total
    size_t stopAt = 0;
    static int record(void* context, uint64_t done, uint64_t total) {
        auto* self = static_cast<ProgressCalls*>(context);
        self->calls.emplace_back(done, total);
        return self->calls.size() == self->stopAt;
    }
};

std::string saveWithProgress(const GlmModel* model, const std::string& path, uint32_t mode,
                             ProgressCalls* progress) {
    GlmSaveOptions options{};
    options.progress = ProgressCalls::record;
    options.context = progress;
    char* error = nullptr;
    const int result = glmSaveOBJWithOptions(model, path.c_str(), mode, &options, &error);
    EXPECT_EQ(result == 0, error == nullptr);
    std::string message = error ? error : "";
    std::free(error);
    return message;
}

// A model of `vertices` vertices on one triangle, with a library.
GlmModel* manyVertices(size_t vertices) {
    GlmModel* model =
        fixture::model(std::vector<fixture::Vec3>(vertices, {0.5f, 1, 2}), {{1, 2, 3}});
    fixture::setMaterials(model, {{"default"}, {"red"}});
    model->mtlfile = copyOf("lib.mtl");
    return model;
}

TEST_F(SaveTest, ProgressCountsTheItemsWrittenInHundredths) {
    const struct {
        const char* what;
        GlmModel* model;
        uint32_t mode;
        uint64_t items;
        size_t calls;
    } cases[] = {
        // 4 vertices, 3 texture coordinates, 2 normals, 2 triangles, 3 segments, 2 points,
        // 2 materials: fewer items than hundredths (a polyline's segments, a line's points
        // counted at once).
        {"everything", everyStatement(), GLM_MODE_SMOOTH | GLM_MODE_TEXTURE | GLM_MODE_MATERIAL, 18,
         0},
        // The two facet normals instead; no library.
        {"flat", everyStatement(), GLM_MODE_FLAT, 13, 0},
        {"no mode", everyStatement(), GLM_MODE_NONE, 11, 0},
        // More items than hundredths: the first call, one per further hundredth, the last.
        {"many", manyVertices(5000), GLM_MODE_MATERIAL, 5003, 101},
        {"nothing to write", fixture::model({}, {}), GLM_MODE_NONE, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fixture::Owned model(c.model);
        ProgressCalls progress;
        ASSERT_EQ(saveWithProgress(model.get(), path("out.obj"), c.mode, &progress), "");
        const auto& calls = progress.calls;
        ASSERT_GE(calls.size(), 2u);
        EXPECT_LE(calls.size(), 101u);
        if (c.calls) {
            EXPECT_EQ(calls.size(), c.calls);
        }
        EXPECT_EQ(calls.front().first, 0u);
        EXPECT_EQ(calls.back().first, c.items) << "the count of what was written";
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i].second, c.items) << "call " << i;
            if (i > 0 && c.items > 0) {
                EXPECT_GT(calls[i].first, calls[i - 1].first) << "call " << i;
            }
        }
    }
}

TEST_F(SaveTest, AStopLeavesEveryFileAsItWas) {
    writeText(dir / "out.obj", "old model\n");
    writeText(dir / "lib.mtl", "newmtl old\n");
    const auto before = snapshot(dir);
    fixture::Owned model(manyVertices(5000));
    // The first call, before anything is written; one halfway through the OBJ file, its
    // library complete; the last, both files complete.
    for (const size_t stopAt : {size_t{1}, size_t{50}, size_t{101}}) {
        SCOPED_TRACE(stopAt);
        ProgressCalls progress;
        progress.stopAt = stopAt;
        EXPECT_EQ(saveWithProgress(model.get(), path("out.obj"), GLM_MODE_MATERIAL, &progress),
                  path("out.obj") + ": stopped");
        EXPECT_EQ(progress.calls.size(), stopAt) << "no call after the stop";
        EXPECT_EQ(snapshot(dir), before);
    }
}

}  // namespace
