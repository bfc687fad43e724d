// info_text.cpp: varnel-obj info's report for people. Names and paths are shown as JSON
// strings: quoted, with blanks and odd bytes visible.
#include <cstdio>
#include <string>

#include "obj/json.h"
#include "obj/summary.h"

namespace {

// Puts a space before the label and before each value and ends without a newline, so calls can be
// chained on one line. %g keeps six significant digits: 16777216 shows as 1.67772e+07, where the
// JSON report prints enough digits to read back the same float.
void printValues(const char* label, const float* values, int count) {
    std::printf(" %s", label);
    for (int i = 0; i < count; ++i) std::printf(" %g", values[i]);
}

// Returns a std::string and not a character pointer so that mapOptions can write " -clamp " +
// onOff(...); two character pointers cannot be added.
std::string onOff(uint8_t value) {
    return value ? "on" : "off";
}

// The text starts with a space, as does every piece mapOptions appends, so the pieces join without
// further separators and an empty result leaves no trailing blank.
std::string triple(const char* option, const float* values) {
    char text[128];
    std::snprintf(text, sizeof text, " %s %g %g %g", option, values[0], values[1], values[2]);
    return text;
}

std::string number(const char* option, double value) {
    char text[64];
    std::snprintf(text, sizeof text, " %s %g", option, value);
    return text;
}

// A map's options as a map statement without them has them (glm.h gives the defaults).
GlmTexture defaultMap() {
    // The empty braces zero every field, so only the defaults that are not zero need setting
    // below. A field whose default is not zero must be added here, or mapOptions would print it
    // for maps that never set it.
    GlmTexture map{};
    map.scale[0] = map.scale[1] = map.scale[2] = 1;
    map.gain = 1;
    map.bumpscale = 1;
    map.blendu = map.blendv = 1;
    return map;
}

// The options that differ from their defaults, as an MTL statement writes them.
std::string mapOptions(const GlmTexture& map) {
    // Built once, on the first call, and shared by all later ones.
    static const GlmTexture defaults = defaultMap();
    // Compares exactly, and one differing component is enough to print all three: a scale of 2 1 1
    // gives "-s 2 1 1".
    const auto differs = [](const float* a, const float* b) {
        return a[0] != b[0] || a[1] != b[1] || a[2] != b[2];
    };
    std::string text;
    if (differs(map.offset, defaults.offset)) text += triple("-o", map.offset);
    if (differs(map.scale, defaults.scale)) text += triple("-s", map.scale);
    if (differs(map.turbulence, defaults.turbulence)) text += triple("-t", map.turbulence);
    // -mm takes base and gain together, so a change in either prints both: base 0 with gain 2
    // gives " -mm 0 2".
    if (map.base != defaults.base || map.gain != defaults.gain) {
        char both[96];
        std::snprintf(both, sizeof both, " -mm %g %g", map.base, map.gain);
        text += both;
    }
    if (map.boost != defaults.boost) text += number("-boost", map.boost);
    if (map.bumpscale != defaults.bumpscale) text += number("-bm", map.bumpscale);
    if (map.resolution != defaults.resolution) text += number("-texres", map.resolution);
    // The flags appear only when they leave their defaults: clamp starts at 0 and so shows up as
    // "-clamp on", while blendu and blendv start at 1 and show up as "off" when cleared.
    if (map.clamp != defaults.clamp) text += " -clamp " + onOff(map.clamp);
    if (map.blendu != defaults.blendu) text += " -blendu " + onOff(map.blendu);
    if (map.blendv != defaults.blendv) text += " -blendv " + onOff(map.blendv);
    if (map.colorcorrect != defaults.colorcorrect) text += " -cc " + onOff(map.colorcorrect);
    // Channel and type are tested directly: zero or null means not given. Both go through
    // jsonString, so odd bytes stay visible.
    if (map.channel) text += " -imfchan " + jsonString(std::string(1, map.channel));
    if (map.type) text += " -type " + jsonString(map.type);
    return text;
}

void printMaterial(const GlmMaterial& m) {
    std::printf("  %s:", jsonStringOrNull(m.name).c_str());
    printValues("diffuse", m.diffuse, 4);
    printValues("ambient", m.ambient, 4);
    printValues("specular", m.specular, 4);
    printValues("emissive", m.emissive, 4);
    // Three spaces here and the one printValues puts before its label make the four-space indent
    // that the map and unknown lines use.
    std::printf(" shininess %g\n   ", m.shininess);
    printValues("transmission", m.transmission, 3);
    std::printf(" ior %g illum ", m.ior);
    if (m.illum >= 0)
        std::printf("%d\n", static_cast<int>(m.illum));
    else
        std::printf("none\n");
    // The line is left out when every value is zero. One nonzero value brings out the whole set,
    // zeros included.
    bool pbr = false;
    for (const PbrValue& value : kPbrValues) pbr = pbr || m.*value.value != 0;
    if (pbr) {
        std::printf("   ");
        // Passes the address of the single member as an array of one, so the same printing serves
        // scalars and colours.
        for (const PbrValue& value : kPbrValues) printValues(value.key, &(m.*value.value), 1);
        std::printf("\n");
    }
    for (uint32_t i = 0; i < GLM_MAP_COUNT; ++i) {
        const GlmTexture& map = m.maps[i];
        // A reader that keeps only the diffuse map's path still has it shown.
        const char* path = map.path ? map.path : i == GLM_MAP_DIFFUSE ? m.diffusemap : nullptr;
        if (path)
            std::printf("    %s %s%s\n", kMapStatements[i], jsonString(path).c_str(),
                        mapOptions(map).c_str());
    }
    for (uint32_t i = 0; m.extras && i < m.extracount; ++i)
        std::printf("    unknown %s %s\n", jsonStringOrNull(m.extras[i].name).c_str(),
                    jsonStringOrNull(m.extras[i].value).c_str());
}

}  // namespace

// Needs the model behind summary.model to be alive. Counts and names come from the same fields as
// in printInfoJson, so a change to what is reported usually belongs in both.
void printInfoText(const ModelSummary& summary) {
    const GlmModel* model = summary.model;
    std::printf("file: %s\n", jsonStringOrNull(model->filepath).c_str());
    std::printf("vertices: %u\nnormals: %u\ntexcoords: %u\ntriangles: %u\n", model->vertexcount,
                model->normalcount, model->texcoordcount, model->trianglecount);
    std::printf("colors: %s\n", model->colors ? "yes" : "no");
    // A count without its array prints as 0.
    std::printf("lines: %u\npoints: %u\n", model->lines ? model->linecount : 0,
                model->points ? model->pointcount : 0);
    std::printf("smoothing groups: %u\n", summary.smoothinggroups);
    std::printf("mtllib: %s\n", jsonStringOrNull(model->mtlfile).c_str());
    std::printf("groups: %zu\n", summary.groups.size());
    for (const GroupSummary& group : summary.groups)
        std::printf("  %s: %u triangles, material %s\n", jsonStringOrNull(group.name).c_str(),
                    group.triangles, jsonStringOrNull(group.material).c_str());
    std::printf("materials: %u\n", summary.materialcount);
    for (uint32_t i = 0; i < summary.materialcount; ++i) printMaterial(model->materials[i]);
    // min and max are read only when hasBounds is set.
    if (summary.hasBounds) {
        std::printf("bounds: min %g %g %g, max %g %g %g\n", summary.min[0], summary.min[1],
                    summary.min[2], summary.max[0], summary.max[1], summary.max[2]);
        std::printf("dimensions: %g %g %g\n", summaryExtent(summary, 0), summaryExtent(summary, 1),
                    summaryExtent(summary, 2));
    } else {
        std::printf("bounds: none (no vertices)\ndimensions: none\n");
    }
    std::printf("warnings: %zu\n", summary.warnings.size());
    // Escaping keeps each warning on one line, since a newline inside it prints as \n, so the
    // lines below match the count above.
    for (const std::string& warning : summary.warnings)
        std::printf("  %s\n", jsonString(warning).c_str());
}
