// glmLoadOBJ's materials by the exported rules: every MTL statement and texture option into
// its field, malformed options, unknown statements kept in order, libraries through the
// caller's readfile, and names written with backslashes.

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "glm/glm.h"
#include "tests/read/read_support.h"

using ::testing::ElementsAre;

namespace {

// Checks how MTL libraries end up in a loaded model's materials, by writing small OBJ and MTL
// texts, loading them and comparing the result as text. describe turns a material into lines that
// show only what differs from the defaults, so an expected list also proves that no other
// described field was touched. The fixture's loadMaterial does the writing, loading, describing
// and freeing for the table-driven tests and hands back the warnings with the folder shortened to
// "@". Tests that need several materials, a failure or a library served from memory call the
// loader themselves and free the model or the error text afterwards.
std::string numbers(const float* values, int count) {
    std::string text;
    char buffer[32];
    for (int i = 0; i < count; ++i) {
        // %g keeps six significant digits, so a float read from 0.1 prints as "0.1" and not as its
        // longer binary value; the expected texts depend on that. Values after the first get a
        // leading blank.
        std::snprintf(buffer, sizeof buffer, "%s%g", i ? " " : "", double(values[i]));
        text += buffer;
    }
    return text;
}

// A map as "<slot> <path>" and each option that differs from its default, "-o 0.1 0 0".
std::string describeMap(uint32_t slot, const GlmTexture& map) {
    // The path must not be null here, since it is appended as a C string. describe calls this only
    // for a map with a path or for a copy given an empty one.
    std::string text = std::to_string(slot) + " " + map.path;
    // The spelled text is built before the call whether or not it is used, so its expression must
    // be valid for a default map too.
    auto option = [&](bool differs, const std::string& spelled) {
        if (differs) text += " " + spelled;
    };
    // The comparison is exact, which suits defaults such as 0 and 1 that a float holds exactly.
    // One differing component is enough to print all three, as in "-s 2 1 1".
    auto three = [](const float* v, float d) { return v[0] != d || v[1] != d || v[2] != d; };
    option(three(map.offset, 0), "-o " + numbers(map.offset, 3));
    option(three(map.scale, 1), "-s " + numbers(map.scale, 3));
    option(three(map.turbulence, 0), "-t " + numbers(map.turbulence, 3));
    // Base and gain share one option, so a change to either prints both: "-mm 0.2" alone shows as
    // "-mm 0.2 1".
    option(map.base != 0 || map.gain != 1,
           "-mm " + numbers(&map.base, 1) + " " + numbers(&map.gain, 1));
    option(map.boost != 0, "-boost " + numbers(&map.boost, 1));
    option(map.bumpscale != 1, "-bm " + numbers(&map.bumpscale, 1));
    option(map.resolution != 0, "-texres " + std::to_string(map.resolution));
    option(map.clamp != 0, "-clamp " + std::to_string(map.clamp));
    option(map.blendu != 1, "-blendu " + std::to_string(map.blendu));
    option(map.blendv != 1, "-blendv " + std::to_string(map.blendv));
    option(map.colorcorrect != 0, "-cc " + std::to_string(map.colorcorrect));
    // The channel is a character, appended as its letter; 0 means that none was given.
    option(map.channel != 0, std::string("-imfchan ") + map.channel);
    // The inner test is needed because the text is built even when type is null, and a null
    // pointer must not be appended to a string.
    option(map.type != nullptr, std::string("-type ") + (map.type ? map.type : ""));
    return text;
}

// Everything of the version 2 fields that differs from the defaults glm.h gives them, one
// line per field or map; extras as "extra <name>=<value>".
std::vector<std::string> describe(const GlmMaterial& material) {
    // The order of the lines is fixed by this function and not by the MTL: transmission, the
    // single numbers, the maps by slot, then the extras in stored order. Expected lists have to
    // follow it.
    std::vector<std::string> lines;
    auto field = [&](const char* name, float value, float initial) {
        if (value != initial) lines.push_back(std::string(name) + " " + numbers(&value, 1));
    };
    const float* tf = material.transmission;
    if (tf[0] != 0 || tf[1] != 0 || tf[2] != 0) lines.push_back("transmission " + numbers(tf, 3));
    field("ior", material.ior, 1);
    // The default is -1 because 0 is a valid model: "illum 0" has to show as a line of its own.
    if (material.illum != -1) lines.push_back("illum " + std::to_string(material.illum));
    field("roughness", material.roughness, 0);
    field("metallic", material.metallic, 0);
    field("sheen", material.sheen, 0);
    field("clearcoat", material.clearcoat, 0);
    field("clearcoatroughness", material.clearcoatroughness, 0);
    field("anisotropy", material.anisotropy, 0);
    field("anisotropyrotation", material.anisotropyrotation, 0);
    for (uint32_t slot = 0; slot < GLM_MAP_COUNT; ++slot) {
        const GlmTexture& map = material.maps[slot];
        if (map.path) {
            lines.push_back("map " + describeMap(slot, map));
        } else {
            // A map the material does not name keeps every option at its default.
            GlmTexture unnamed = map;
            // Only the local copy gets the empty path, which lets describeMap run on it; the
            // result must then be the slot and a blank, as in "3 ", with no option after it. The
            // cast is harmless because describeMap only reads the path.
            unnamed.path = const_cast<char*>("");
            EXPECT_EQ(describeMap(slot, unnamed), std::to_string(slot) + " ");
        }
    }
    // An extra without a value shows as "extra flag=", with nothing after the equals sign.
    for (uint32_t i = 0; i < material.extracount; ++i)
        lines.push_back(std::string("extra ") + material.extras[i].name + "=" +
                        material.extras[i].value);
    return lines;
}

using Lines = std::vector<std::string>;

// Adds one step to the folder and file helpers of ReadFiles: a load of a single material reduced
// to strings, so that the tables below need neither a model nor its release.
class MaterialLoad : public ReadFiles {
   protected:
    // Loads an OBJ naming m.mtl, which holds "newmtl m" and `statements`; returns material m's
    // description and collects the warnings ("@" for the folder).
    Lines loadMaterial(const std::string& statements, Lines* warnings = nullptr) {
        write("m.mtl", "newmtl m\n" + statements);
        WarningLog log;
        GlmLoadOptions options = log.options(GLM_LOAD_EXPORTED);
        char* error = nullptr;
        GlmModel* model = glmLoadOBJ(write("m.obj", "mtllib m.mtl\n").c_str(), &options, &error);
        EXPECT_NE(model, nullptr) << error;
        std::free(error);
        // A marker that no expected list contains, so a failed load cannot pass for a material
        // with nothing to describe.
        if (!model) return {"(no model)"};
        Lines lines;
        // Index 0 is the default material and index 1 is m. With any other count the returned
        // description stays empty.
        if (model->materialcount == 2) {
            const GlmMaterial& m = model->materials[1];
            lines = describe(m);
            // diffusemap is map_Kd's path, options left out.
            const char* path = m.maps[GLM_MAP_DIFFUSE].path;
            // Both must be null or both set; checked here, the rule is tested by the loads of both
            // tables as well.
            EXPECT_EQ(m.diffusemap == nullptr, path == nullptr);
            if (path && m.diffusemap) {
                EXPECT_STREQ(m.diffusemap, path);
            }
        }
        // The description consists of copied strings, so the model can go before it is returned.
        glmFreeModel(model);
        if (warnings) {
            for (std::string& message : log.messages) {
                // Only the first occurrence of the folder in a message is replaced:
                // "<folder>/m.mtl:2: ..." becomes "@/m.mtl:2: ...".
                size_t at = message.find(dir_);
                if (at != std::string::npos) message.replace(at, dir_.size(), "@");
            }
            *warnings = log.messages;
        }
        return lines;
    }
};

TEST_F(MaterialLoad, UntouchedFieldsHoldTheirDefaults) {
    write("m.mtl", "newmtl m\n");
    GlmModel* model = glmLoadOBJ(write("m.obj", "mtllib m.mtl\n").c_str(), nullptr, nullptr);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->materialcount, 2u);
    // Both the default material, which no library names, and m, which has no statements, must hold
    // the same initial values.
    for (const GlmMaterial& m : {model->materials[0], model->materials[1]}) {
        EXPECT_THAT(std::vector<float>(m.transmission, m.transmission + 3), ElementsAre(0, 0, 0));
        EXPECT_EQ(m.ior, 1.0f);
        EXPECT_EQ(m.illum, -1);
        EXPECT_EQ(m.roughness + m.metallic + m.sheen + m.clearcoat + m.clearcoatroughness +
                      m.anisotropy + m.anisotropyrotation,
                  0.0f);
        EXPECT_EQ(m.extracount, 0u);
        EXPECT_EQ(m.extras, nullptr);
        EXPECT_EQ(m.diffusemap, nullptr);
        for (const GlmTexture& map : m.maps) {
            EXPECT_EQ(map.path, nullptr);
            EXPECT_EQ(map.type, nullptr);
            EXPECT_THAT(std::vector<float>(map.offset, map.offset + 3), ElementsAre(0, 0, 0));
            EXPECT_THAT(std::vector<float>(map.scale, map.scale + 3), ElementsAre(1, 1, 1));
            EXPECT_THAT(std::vector<float>(map.turbulence, map.turbulence + 3),
                        ElementsAre(0, 0, 0));
            EXPECT_EQ(map.base, 0.0f);
            EXPECT_EQ(map.gain, 1.0f);
            EXPECT_EQ(map.boost, 0.0f);
            EXPECT_EQ(map.bumpscale, 1.0f);
            EXPECT_EQ(map.resolution, 0);
            EXPECT_EQ(map.clamp, 0);
            EXPECT_EQ(map.blendu, 1);
            EXPECT_EQ(map.blendv, 1);
            EXPECT_EQ(map.colorcorrect, 0);
            EXPECT_EQ(map.channel, 0);
        }
    }
    glmFreeModel(model);
}

// One row of the table: the statements to load and the exact lines that describe must give for
// them.
struct StatementCase {
    std::string statements;  // in material m
    Lines fields;            // what differs from the defaults
};

TEST_F(MaterialLoad, EveryStatementFillsItsField) {
    // An option takes words as long as they read as numbers, up to its limit. In "-o 0.5 2.png"
    // the word 2.png is not a number, so it ends the option and becomes the path, leaving the
    // offset at 0.5 0 0. Options set to their default, as in "-blendu on -clamp off", leave no
    // trace in the description. Of two statements for one map the later replaces the type along
    // with the path, so cube_top gives way to sphere.
    const StatementCase cases[] = {
        {"Tf 0.1 0.2 0.3\n", {"transmission 0.1 0.2 0.3"}},
        {"Tf 0.5\n", {"transmission 0.5 0.5 0.5"}},
        {"Ni 1.45\nNs 100\n", {"ior 1.45"}},  // no longer shininess
        {"illum 7\n", {"illum 7"}},
        {"illum 0\n", {"illum 0"}},
        {"Pr 0.25\nPm 0.5\nPs 0.75\n", {"roughness 0.25", "metallic 0.5", "sheen 0.75"}},
        {"Pc 0.1\nPcr 0.2\naniso 0.3\nanisor 0.4\n",
         {"clearcoat 0.1", "clearcoatroughness 0.2", "anisotropy 0.3", "anisotropyrotation 0.4"}},
        // Every map statement into its slot; the three spellings of bump into one.
        {"map_Ka a\nmap_Kd b\nmap_Ks c\nmap_Ns d\nmap_d e\nmap_bump f\ndisp g\ndecal h\n"
         "refl i\nnorm j\nmap_Pr k\nmap_Pm l\nmap_Ps m\nmap_Ke n\n",
         {"map 0 a", "map 1 b", "map 2 c", "map 3 d", "map 4 e", "map 5 f", "map 6 g", "map 7 h",
          "map 8 i", "map 9 j", "map 10 k", "map 11 l", "map 12 m", "map 13 n"}},
        {"bump x.png\n", {"map 5 x.png"}},
        {"map_Bump y.png\n", {"map 5 y.png"}},
        {"map_Kd first.png\nmap_Kd second.png\n", {"map 1 second.png"}},  // the last wins
        // Each option with its arguments; the missing numbers keep their defaults.
        {"map_Kd -o 0.1 d.png\n", {"map 1 d.png -o 0.1 0 0"}},
        {"map_Kd -o 0.1 0.2 0.3 d.png\n", {"map 1 d.png -o 0.1 0.2 0.3"}},
        {"map_Kd -s 2 d.png\n", {"map 1 d.png -s 2 1 1"}},
        {"map_Kd -s 2 3 d.png\n", {"map 1 d.png -s 2 3 1"}},
        {"map_Kd -t 0.1 0.2 d.png\n", {"map 1 d.png -t 0.1 0.2 0"}},
        {"map_Kd -mm 0.2 0.6 d.png\n", {"map 1 d.png -mm 0.2 0.6"}},
        {"map_Kd -mm 0.2 d.png\n", {"map 1 d.png -mm 0.2 1"}},
        {"map_Kd -boost 2.5 d.png\n", {"map 1 d.png -boost 2.5"}},
        {"bump -bm 0.5 b.png\n", {"map 5 b.png -bm 0.5"}},
        {"map_Kd -texres 512 d.png\n", {"map 1 d.png -texres 512"}},
        {"map_Kd -clamp on d.png\n", {"map 1 d.png -clamp 1"}},
        {"map_Kd -blendu off -blendv off d.png\n", {"map 1 d.png -blendu 0 -blendv 0"}},
        {"map_Kd -blendu on -clamp off d.png\n", {"map 1 d.png"}},
        {"map_Kd -cc on d.png\n", {"map 1 d.png -cc 1"}},
        {"map_bump -imfchan l b.png\n", {"map 5 b.png -imfchan l"}},
        {"refl -type cube_top t.png\nrefl -type sphere s.png\n", {"map 8 s.png -type sphere"}},
        // Options and a path with blanks, a comment after it, a numeric file name.
        {"map_Kd -o 1 2 3 -s 4 5 6 -clamp on  my tex 01.png  # base\n",
         {"map 1 my tex 01.png -o 1 2 3 -s 4 5 6 -clamp 1"}},
        {"map_Kd -o 0.5 2.png\n", {"map 1 2.png -o 0.5 0 0"}},
        {"map_Kd -s 2 \\\n 3 d.png\n", {"map 1 d.png -s 2 3 1"}},  // a continued line
    };
    for (const StatementCase& c : cases) {
        SCOPED_TRACE(c.statements);
        Lines warnings;
        EXPECT_EQ(loadMaterial(c.statements, &warnings), c.fields);
        // Well-formed statements must not warn at all, not even when one map replaces another.
        EXPECT_THAT(warnings, ElementsAre());
    }
}

// Like StatementCase, with the exact warnings in the order in which they must arrive.
struct MalformedCase {
    std::string statements;
    Lines fields;
    Lines warnings;  // "@" is the folder
};

// A malformed option is left out with a warning and never takes the path with it.
TEST_F(MaterialLoad, MalformedOptionsAreLeftOutAndThePathKept) {
    const std::string at = "@/m.mtl:2: ";
    // What happens to the word after a bad option differs by case. "diffuse.jpg", "1e999", "yes"
    // and "q" do not fit their option and start the path, so the "-bm 2" after q belongs to the
    // path too. The 12.5 after -texres is dropped with the option. An unknown option takes one
    // word with it, as sRGB, unless that is the last word, which stays as the path. A lone
    // "-dash.png" is a path and gives no warning. In "-o 1 2" both words are numbers, so nothing
    // remains to name a file.
    const MalformedCase cases[] = {
        {"map_Kd -o diffuse.jpg\n",
         {"map 1 diffuse.jpg"},
         {at + "texture option -o needs 1 to 3 numbers; the option is left out."}},
        {"map_Kd -o 1e999 d.png\n",
         {"map 1 1e999 d.png"},
         {at + "texture option -o needs 1 to 3 numbers; the option is left out."}},
        {"map_Kd -clamp d.png\n",
         {"map 1 d.png"},
         {at + "texture option -clamp needs on or off; the option is left out."}},
        {"map_Kd -clamp yes d.png\n",
         {"map 1 yes d.png"},
         {at + "texture option -clamp needs on or off; the option is left out."}},
        {"map_Kd -imfchan q -bm 2 d.png\n",
         {"map 1 q -bm 2 d.png"},
         {at + "texture option -imfchan needs one of r, g, b, m, l, z; the option is left out."}},
        {"map_Kd -texres 12.5 d.png\n",
         {"map 1 d.png"},
         {at + "texture option -texres needs a whole number; the option is left out."}},
        {"map_Kd -colorspace sRGB -o 0.1 diffuse.jpg\n",
         {"map 1 diffuse.jpg -o 0.1 0 0"},
         {at + "unknown texture option -colorspace sRGB; left out."}},
        {"map_Kd -foo d.png\n", {"map 1 d.png"}, {at + "unknown texture option -foo; left out."}},
        {"map_Kd -dash.png\n", {"map 1 -dash.png"}, {}},
        {"map_Kd -o 1 2\n", {}, {at + "map_Kd names no file; the map is left out."}},
        {"map_Kd  \n", {}, {at + "map_Kd names no file; the map is left out."}},
        {"map_Kd -type\n",
         {},
         {at + "texture option -type needs sphere or cube_top, cube_bottom, cube_front, "
               "cube_back, cube_left, cube_right; the option is left out.",
          at + "map_Kd names no file; the map is left out."}},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.statements);
        Lines warnings;
        EXPECT_EQ(loadMaterial(c.statements, &warnings), c.fields);
        // Compares order and number as well: "map_Kd -type" must warn first about the option and
        // then about the missing file.
        EXPECT_EQ(warnings, c.warnings);
    }
    // A map statement without a path leaves the map it would replace as it was.
    EXPECT_THAT(loadMaterial("map_Kd -s 2 a.png\nmap_Kd -o 1\n"),
                ElementsAre("map 1 a.png -s 2 1 1"));
}

TEST_F(MaterialLoad, UnknownStatementsAreKeptInFileOrder) {
    // The first word becomes the extra's name and the rest its value, with the blanks around it
    // removed: "map_refl   r 1.png  " gives "r 1.png". A line that starts with # is no statement,
    // but a # inside an unknown statement is part of its value.
    write("m.mtl",
          "Kq before any material\n"  // belongs to no material
          "newmtl a\nKt 0.5 0.5 0.5\nKd 1 0 0\n# a comment\nmap_refl   r 1.png  \nflag\n"
          "Km 1 # not a comment here\n"
          "newmtl b\nKt 2\n");
    GlmModel* model = glmLoadOBJ(write("m.obj", "mtllib m.mtl\n").c_str(), nullptr, nullptr);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->materialcount, 3u);
    // The default material stays without extras, so Kq before the first newmtl is not stored
    // there.
    EXPECT_THAT(describe(model->materials[0]), ElementsAre());
    EXPECT_THAT(describe(model->materials[1]),
                ElementsAre("extra Kt=0.5 0.5 0.5", "extra map_refl=r 1.png",
                            "extra flag=", "extra Km=1 # not a comment here"));
    EXPECT_THAT(describe(model->materials[2]), ElementsAre("extra Kt=2"));
    glmFreeModel(model);
}

// Failures of the new number statements read like those of d and Ns.
TEST_F(MaterialLoad, NumberStatementsWithoutTheirNumberFail) {
    const std::pair<std::string, std::string> cases[] = {
        {"Ni\nnewmtl b\n", "@/m.mtl:3: an Ni statement needs a number."},
        {"illum 2.5\n", "@/m.mtl:2: an illum statement needs a whole number."},
        {"Pcr x\n", "@/m.mtl:2: a Pcr statement needs a number."},
        {"Tf 1 1\n", "@/m.mtl:2: a colour needs 1 or 3 numbers."},
        {"anisor 1e99\n", "@/m.mtl:2: a number is out of range."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        write("m.mtl", "newmtl a\n" + c.first);
        char* error = nullptr;
        GlmModel* model = glmLoadOBJ(write("m.obj", "mtllib m.mtl\n").c_str(), nullptr, &error);
        EXPECT_EQ(model, nullptr);
        // Has to stop the test when it fails, because a string is built from the pointer next.
        ASSERT_NE(error, nullptr);
        std::string message = error;
        // Relies on the message starting with the folder, and cuts exactly that many characters.
        message.replace(0, dir_.size(), "@");
        EXPECT_EQ(message, c.second);
        std::free(error);
    }
}

// Libraries served from a table by the caller's readfile: nothing on disk but the OBJ.
struct LibraryTable {
    std::map<std::string, std::string> files;  // path as asked, "@" the folder, to bytes
    std::string dir;
    std::vector<std::string> asked;
    // Static, so that it can serve as a plain function pointer; the table comes in through the
    // context.
    static char* readfile(void* context, const char* path, size_t* size) {
        auto* table = static_cast<LibraryTable*>(context);
        std::string key = path;
        // Searching backwards from position 0 tests for a prefix, so the folder is replaced only
        // at the start of the path. A path outside it is kept as it is.
        if (key.rfind(table->dir, 0) == 0) key.replace(0, table->dir.size(), "@");
        // Recorded before the lookup, so that requests for names that are not there are listed
        // too.
        table->asked.push_back(key);
        auto found = table->files.find(key);
        if (found == table->files.end()) return nullptr;
        *size = found->second.size();
        // Bytes without a line feed at the end, and exactly as many as the size says.
        char* bytes = static_cast<char*>(std::malloc(*size ? *size : 1));
        std::memcpy(bytes, found->second.data(), *size);
        // The table keeps no pointer to the block, so releasing it is up to the loader. An empty
        // library still gives a non-null block with size 0, which tells it apart from a missing
        // one.
        return bytes;
    }
};

TEST_F(MaterialLoad, ReadfileServesEveryLibrary) {
    LibraryTable table;
    table.dir = dir_;
    // The text of a.mtl stops without a line feed, so its last statement, map_Kd, must be read up
    // to the given size and no further.
    table.files = {{"@/a.mtl", "newmtl red\nKd 1 0 0\nmap_Kd -s 2 red\\dots.png"},
                   {"@/my lib.mtl", "newmtl blue\nKd 0 0 1\n"},
                   {"@/sub/c.mtl", "newmtl green\nKd 0 1 0\n"},
                   {"@/empty.mtl", ""}};
    // The libraries add red, blue and green in this order behind the default material, which puts
    // blue at index 2 for the face's group.
    std::string obj =
        "mtllib a.mtl none.mtl\nmtllib my lib.mtl\nmtllib sub\\c.mtl\nmtllib empty.mtl\n"
        "v 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl blue\nf 1 2 3\n";
    // The third member is null, and the warning then goes to standard output, which is why the
    // output is captured around the load.
    GlmLoadOptions options{GLM_LOAD_EXPORTED, 1, nullptr, &table, &LibraryTable::readfile, nullptr};
    ::testing::internal::CaptureStdout();
    char* error = nullptr;
    GlmModel* model = glmLoadOBJ(write("m.obj", obj).c_str(), &options, &error);
    // The whole output is compared, so none.mtl is the only name that may warn. The failed lookups
    // of "a.mtl none.mtl" and of the name with a backslash, and the empty library, must stay
    // silent. Reading the output here also ends the capture before the assertion that can leave
    // the test.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "glmReadOBJ() warning: " + dir_ + "/m.obj:1: can't open material file \"" + dir_ +
                  "/none.mtl\"; no materials from it.\n");
    ASSERT_NE(model, nullptr) << error;
    std::vector<std::string> names;
    for (uint32_t i = 0; i < model->materialcount; ++i) names.push_back(model->materials[i].name);
    EXPECT_THAT(names, ElementsAre("default", "red", "blue", "green"));
    EXPECT_EQ(model->groups->material, 2u);
    // Through readfile map paths stay as written.
    EXPECT_STREQ(model->materials[1].maps[GLM_MAP_DIFFUSE].path, "red\\dots.png");
    EXPECT_EQ(model->materials[1].maps[GLM_MAP_DIFFUSE].scale[0], 2.0f);
    // A line of blanks is looked up whole first; a name with backslashes as written, then
    // with slashes; then each library is read once.
    EXPECT_THAT(table.asked, ElementsAre("@/a.mtl none.mtl", "@/a.mtl", "@/none.mtl",
                                         "@/my lib.mtl", "@/my lib.mtl", "@/sub\\c.mtl",
                                         "@/sub/c.mtl", "@/sub/c.mtl", "@/empty.mtl"));
    glmFreeModel(model);

    // Loaded from memory, the name's folder is where libraries are asked for.
    const std::vector<std::string> asked = table.asked;
    // With this prefix "pack/a.mtl" again becomes "@/a.mtl", so the same table and the same list
    // of requests serve for the load from memory.
    table.dir = "pack";
    table.asked.clear();
    ::testing::internal::CaptureStdout();
    model = glmLoadOBJFromMemory(obj.data(), obj.size(), "pack/m.obj", &options, nullptr);
    ::testing::internal::GetCapturedStdout();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->materialcount, 4u);
    EXPECT_EQ(table.asked, asked);
    glmFreeModel(model);
    // The next loads read their OBJ from the test's folder again, so the keys must be formed from
    // it.
    table.dir = dir_;

    // The exact rules read their library through it too, and fail on a missing one.
    options.flags = GLM_LOAD_EXACT;
    table.asked.clear();
    model = glmLoadOBJ(write("m.obj", "mtllib a.mtl\n").c_str(), &options, nullptr);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->materialcount, 2u);
    EXPECT_STREQ(model->materials[1].name, "red");
    EXPECT_EQ(model->materials[1].diffuse[0], 1.0f);
    // The exact rules ask for the library just once, with no lookup beforehand.
    EXPECT_THAT(table.asked, ElementsAre("@/a.mtl"));
    glmFreeModel(model);
    EXPECT_EQ(glmLoadOBJ(write("m.obj", "mtllib none.mtl\n").c_str(), &options, &error), nullptr);
    ASSERT_NE(error, nullptr);
    // Here the message starts without the file and line that the warning for the same missing
    // library has above.
    EXPECT_EQ(std::string(error), "can't open material file \"" + dir_ + "/none.mtl\".");
    std::free(error);
}

// On POSIX systems a backslash is an ordinary character in a file name, so both readings of a name
// can exist side by side; the files made here cover either one, both and none.
TEST_F(MaterialLoad, BackslashesSeparateFoldersWhenTheNameAsWrittenNamesNoFile) {
    ASSERT_EQ(mkdir((dir_ + "/materials").c_str(), 0755), 0);
    write("materials/box.mtl",
          "newmtl wood\nmap_Kd textures\\wood.png\nmap_Ks back\\slash.png\n"
          "map_Ka -o 1 C:\\maps\\a b.png\n");
    // Lies beside the OBJ and not beside box.mtl in its subfolder, so the map name is looked up
    // from the OBJ's folder.
    write("back\\slash.png", "a file whose name holds a backslash");
    write("odd\\name.mtl", "newmtl odd\n");  // a library whose name holds one
    ASSERT_EQ(mkdir((dir_ + "/odd").c_str(), 0755), 0);
    // The rival for "odd\name.mtl": if slashes were tried first, the third material would be
    // called "slashed".
    write("odd/name.mtl", "newmtl slashed\n");
    std::string obj = "mtllib materials\\box.mtl\nmtllib odd\\name.mtl\n";
    GlmModel* model = glmLoadOBJ(write("m.obj", obj).c_str(), nullptr, nullptr);
    ASSERT_NE(model, nullptr);
    // The default, wood and odd; only one of the two rival libraries may be read.
    ASSERT_EQ(model->materialcount, 3u);
    // mtlfile keeps the spelling of the first mtllib, even though the file was opened with a
    // slash.
    EXPECT_STREQ(model->mtlfile, "materials\\box.mtl");
    const GlmMaterial& wood = model->materials[1];
    EXPECT_STREQ(wood.name, "wood");
    EXPECT_STREQ(wood.maps[GLM_MAP_DIFFUSE].path, "textures/wood.png");
    EXPECT_STREQ(wood.diffusemap, "textures/wood.png");
    EXPECT_STREQ(wood.maps[GLM_MAP_SPECULAR].path, "back\\slash.png");  // that file exists
    // No such file exists, so both backslashes become slashes, while the blank in the name is kept
    // and "-o 1" is not taken into the path.
    EXPECT_STREQ(wood.maps[GLM_MAP_AMBIENT].path, "C:/maps/a b.png");
    EXPECT_STREQ(model->materials[2].name, "odd");  // read as written
    glmFreeModel(model);
}

}  // namespace
