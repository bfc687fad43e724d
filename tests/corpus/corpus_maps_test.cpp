// Every texture map statement of the corpus's material libraries is in the model that loads
// them: the maps are counted here from the files' text, apart from the reader.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "glm/glm.h"
#include "tests/support/corpus.h"

namespace {

namespace fs = std::filesystem;

// The keywords of the maps, each with its slot in GlmMaterial's maps, as glm.h lists them.
const std::pair<const char*, uint32_t> kMapKeywords[] = {
    {"map_Ka", GLM_MAP_AMBIENT},   {"map_Kd", GLM_MAP_DIFFUSE},  {"map_Ks", GLM_MAP_SPECULAR},
    {"map_Ns", GLM_MAP_SHININESS}, {"map_d", GLM_MAP_DISSOLVE},  {"map_bump", GLM_MAP_BUMP},
    {"bump", GLM_MAP_BUMP},        {"map_Bump", GLM_MAP_BUMP},   {"disp", GLM_MAP_DISPLACEMENT},
    {"decal", GLM_MAP_DECAL},      {"refl", GLM_MAP_REFLECTION}, {"norm", GLM_MAP_NORMAL},
    {"map_Pr", GLM_MAP_ROUGHNESS}, {"map_Pm", GLM_MAP_METALLIC}, {"map_Ps", GLM_MAP_SHEEN},
    {"map_Ke", GLM_MAP_EMISSIVE},
};

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> found;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) ++i;
        size_t first = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        if (i > first) found.push_back(line.substr(first, i - first));
    }
    return found;
}

// The rest of a line after its first word, without a "#" comment, trimmed.
std::string restOf(const std::string& line) {
    size_t i = 0;
    while (i < line.size() && isBlank(line[i])) ++i;
    while (i < line.size() && !isBlank(line[i])) ++i;
    std::string rest = line.substr(i, line.find('#', i) - i);
    size_t first = 0, last = rest.size();
    while (first < last && isBlank(rest[first])) ++first;
    while (last > first && isBlank(rest[last - 1])) --last;
    return rest.substr(first, last - first);
}

std::vector<std::string> lines(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    std::vector<std::string> found;
    size_t first = 0;
    for (size_t feed; (feed = text.find('\n', first)) != std::string::npos; first = feed + 1)
        found.push_back(text.substr(first, feed - first));
    if (first < text.size()) found.push_back(text.substr(first));
    return found;
}

bool isFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// The library files an OBJ names, in order, each once, as the exported rules find them.
std::vector<fs::path> libraries(const fs::path& obj) {
    std::vector<fs::path> found;
    const fs::path folder = obj.parent_path();
    for (const std::string& line : lines(obj)) {
        std::vector<std::string> keyword = words(line);
        if (keyword.empty() || keyword[0] != "mtllib") continue;
        std::string whole = restOf(line);
        std::vector<std::string> names = words(whole);
        if (isFile(folder / whole)) names = {whole};
        for (std::string name : names) {
            if (!isFile(folder / name))
                for (char& c : name)
                    if (c == '\\') c = '/';
            fs::path path = folder / name;
            if (isFile(path) && std::find(found.begin(), found.end(), path) == found.end())
                found.push_back(path);
        }
    }
    return found;
}

using MaterialMaps = std::set<std::pair<std::string, uint32_t>>;

// Each material's maps by its first definition, counted from the libraries' text: a map
// statement with a word that is no option.
MaterialMaps mapsInText(const std::vector<fs::path>& files, size_t* statements) {
    MaterialMaps maps;
    std::set<std::string> defined;
    for (const fs::path& file : files) {
        bool counting = false;  // in a material's first definition
        std::string material;
        for (const std::string& line : lines(file)) {
            std::vector<std::string> all = words(line);
            if (all.empty()) continue;
            if (all[0] == "newmtl") {
                material = restOf(line);
                counting = defined.insert(material).second;
                continue;
            }
            for (const auto& keyword : kMapKeywords) {
                if (all[0] != keyword.first) continue;
                bool path = std::any_of(all.begin() + 1, all.end(),
                                        [](const std::string& w) { return w[0] != '-'; });
                if (path) ++*statements;
                if (path && counting) maps.insert({material, keyword.second});
            }
        }
    }
    return maps;
}

MaterialMaps mapsInModel(const GlmModel* model) {
    MaterialMaps maps;
    for (uint32_t i = 0; i < model->materialcount; ++i) {
        const GlmMaterial& material = model->materials[i];
        for (uint32_t slot = 0; slot < GLM_MAP_COUNT; ++slot)
            if (material.maps[slot].path) maps.insert({material.name, slot});
        const char* diffuse = material.maps[GLM_MAP_DIFFUSE].path;
        EXPECT_EQ(material.diffusemap ? std::string(material.diffusemap) : "(null)",
                  diffuse ? std::string(diffuse) : "(null)")
            << material.name;
    }
    return maps;
}

TEST(CorpusMaps, EveryMapStatementIsInTheModel) {
    VARNEL_SKIP_WITHOUT_CORPUS();
    size_t statements = 0, loaded = 0;
    for (const std::string& input : corpus::objInputs()) {
        const fs::path obj = corpus::root() / input;
        GlmLoadOptions quiet{};
        quiet.warning = [](void*, const char*) {};
        GlmModel* model = glmLoadOBJ(obj.string().c_str(), &quiet, nullptr);
        if (!model) continue;
        SCOPED_TRACE(input);
        ++loaded;
        EXPECT_EQ(mapsInModel(model), mapsInText(libraries(obj), &statements));
        glmFreeModel(model);
    }
    EXPECT_GT(loaded, 0u);
    // The corpus holds map statements of every kind; a reader that kept none would pass the
    // comparisons above only where the text has none.
    EXPECT_GT(statements, 0u);
}

}  // namespace
