// info_json.cpp: varnel-obj info's report for programs, one JSON object. Its keys are
// listed in docs/varnel-obj.md.
#include <cstdio>
#include <string>

#include "obj/json.h"
#include "obj/summary.h"

namespace {

// Writes the separator before each element except the first, so a count of 0 gives "[]".
// Non-finite values become null through jsonNumber and still take their place, so the array keeps
// `count` entries.
std::string jsonNumbers(const float* values, int count) {
    std::string out = "[";
    for (int i = 0; i < count; ++i) out += (i ? ", " : "") + jsonNumber(values[i]);
    return out + "]";
}

std::string jsonBool(bool value) {
    return value ? "true" : "false";
}

// Only the key is quoted and escaped here. The value is inserted as it stands, so it must already
// be JSON text, such as the result of jsonString, jsonNumber or another of these helpers.
std::string jsonField(const char* key, const std::string& value) {
    return jsonString(key) + ": " + value;
}

// The path comes separately because jsonMaps may have taken it from the material's diffusemap
// instead of map.path. It must not be null, since jsonString builds a string_view from it.
std::string jsonMap(const GlmTexture& map, const char* path) {
    std::string out = "{" + jsonField("path", jsonString(path));
    out += ", " + jsonField("offset", jsonNumbers(map.offset, 3));
    out += ", " + jsonField("scale", jsonNumbers(map.scale, 3));
    out += ", " + jsonField("turbulence", jsonNumbers(map.turbulence, 3));
    out += ", " + jsonField("base", jsonNumber(map.base));
    out += ", " + jsonField("gain", jsonNumber(map.gain));
    out += ", " + jsonField("boost", jsonNumber(map.boost));
    out += ", " + jsonField("bumpscale", jsonNumber(map.bumpscale));
    // A resolution of 0 is reported as null, not as the number 0.
    out += ", " + jsonField("resolution", map.resolution ? std::to_string(map.resolution) : "null");
    out += ", " + jsonField("clamp", jsonBool(map.clamp));
    out += ", " + jsonField("blendu", jsonBool(map.blendu));
    out += ", " + jsonField("blendv", jsonBool(map.blendv));
    out += ", " + jsonField("colorcorrect", jsonBool(map.colorcorrect));
    // The channel is a single character, made into a one-character string so that jsonString can
    // quote and escape it. A zero character means none and gives null.
    out +=
        ", " + jsonField("channel", map.channel ? jsonString(std::string(1, map.channel)) : "null");
    out += ", " + jsonField("type", jsonStringOrNull(map.type));
    return out + "}";
}

// One index serves both m.maps and kMapStatements, so the two must keep the same order. The
// separator depends on whether `out` is still empty and not on i, because maps are skipped: with
// paths only at 2 and 5, the one comma comes before 5. A material without maps gives "{}".
std::string jsonMaps(const GlmMaterial& m) {
    std::string out;
    for (uint32_t i = 0; i < GLM_MAP_COUNT; ++i) {
        // A reader that keeps only the diffuse map's path still has it shown.
        const char* path = m.maps[i].path         ? m.maps[i].path
                           : i == GLM_MAP_DIFFUSE ? m.diffusemap
                                                  : nullptr;
        // A map without a path has no key at all, instead of a key with a null value.
        if (!path) continue;
        out += std::string(out.empty() ? "" : ",\n        ") +
               jsonField(kMapStatements[i], jsonMap(m.maps[i], path));
    }
    return "{" + out + "}";
}

// An array of name and value pairs keeps the order of the extras and any repeated names, which an
// object's keys could not do reliably. A null extras pointer gives "[]" whatever extracount says.
// Nothing is skipped here, so testing i is enough for the separator.
std::string jsonExtras(const GlmMaterial& m) {
    std::string out;
    for (uint32_t i = 0; m.extras && i < m.extracount; ++i)
        out += std::string(i ? ", " : "") + "{" +
               jsonField("name", jsonStringOrNull(m.extras[i].name)) + ", " +
               jsonField("value", jsonStringOrNull(m.extras[i].value)) + "}";
    return "[" + out + "]";
}

// Prints the object in pieces, without a comma or newline after it; the caller's loop supplies
// those. The strings behind the c_str() calls are temporaries that last until their printf
// statement ends, so these pointers must not be kept for a later statement.
void printMaterial(const GlmMaterial& m) {
    std::printf("{\"name\": %s, \"diffuse\": %s, \"ambient\": %s, \"specular\": %s, ",
                jsonStringOrNull(m.name).c_str(), jsonNumbers(m.diffuse, 4).c_str(),
                jsonNumbers(m.ambient, 4).c_str(), jsonNumbers(m.specular, 4).c_str());
    std::printf("\"emissive\": %s, \"shininess\": %s, \"diffusemap\": %s,\n",
                jsonNumbers(m.emissive, 4).c_str(), jsonNumber(m.shininess).c_str(),
                jsonStringOrNull(m.diffusemap).c_str());
    // A negative illum means that none is set and prints as null; 0 is a real value and prints as
    // 0.
    std::printf("     \"transmission\": %s, \"ior\": %s, \"illum\": %s,\n     ",
                jsonNumbers(m.transmission, 3).c_str(), jsonNumber(m.ior).c_str(),
                m.illum >= 0 ? std::to_string(m.illum).c_str() : "null");
    // Every entry of the table is printed, zeros included, whereas the text report drops the line
    // when all are zero. The comma after each entry is valid because "maps" follows in every case.
    for (const PbrValue& value : kPbrValues)
        std::printf("%s, ", jsonField(value.key, jsonNumber(m.*value.value)).c_str());
    std::printf("\n     \"maps\": %s,\n     \"extras\": %s}", jsonMaps(m).c_str(),
                jsonExtras(m).c_str());
}

}  // namespace

// Reads through summary.model, so the model must still be alive; runInfo frees it only after this
// returns.
void printInfoJson(const ModelSummary& summary) {
    const GlmModel* model = summary.model;
    std::printf("{\n  \"file\": %s,\n", jsonStringOrNull(model->filepath).c_str());
    std::printf(
        "  \"vertices\": %u,\n  \"normals\": %u,\n  \"texcoords\": %u,\n"
        "  \"triangles\": %u,\n",
        model->vertexcount, model->normalcount, model->texcoordcount, model->trianglecount);
    // The line and point counts are used only when their arrays exist; otherwise 0 is printed.
    std::printf("  \"colors\": %s,\n  \"lines\": %u,\n  \"points\": %u,\n",
                jsonBool(model->colors).c_str(), model->lines ? model->linecount : 0,
                model->points ? model->pointcount : 0);
    std::printf("  \"smoothinggroups\": %u,\n", summary.smoothinggroups);
    std::printf("  \"mtllib\": %s,\n", jsonStringOrNull(model->mtlfile).c_str());
    std::printf("  \"groups\": [");
    // Each element starts its own line, and the newline before the closing bracket is printed only
    // if there was an element. An empty list therefore comes out as "[]" on one line; materials
    // and warnings follow the same pattern.
    for (size_t i = 0; i < summary.groups.size(); ++i) {
        const GroupSummary& group = summary.groups[i];
        std::printf("%s\n    {\"name\": %s, \"triangles\": %u, \"material\": %s}", i ? "," : "",
                    jsonStringOrNull(group.name).c_str(), group.triangles,
                    jsonStringOrNull(group.material).c_str());
    }
    std::printf("%s],\n  \"materials\": [", summary.groups.empty() ? "" : "\n  ");
    for (uint32_t i = 0; i < summary.materialcount; ++i) {
        std::printf("%s\n    ", i ? "," : "");
        printMaterial(model->materials[i]);
    }
    std::printf("%s],\n", summary.materialcount ? "\n  " : "");
    // Without bounds, min and max are not read. The keys are still printed, with nulls, so a
    // program reading the report finds the same keys either way.
    if (summary.hasBounds) {
        const float dimensions[3] = {summaryExtent(summary, 0), summaryExtent(summary, 1),
                                     summaryExtent(summary, 2)};
        std::printf("  \"bounds\": {\"min\": %s, \"max\": %s},\n  \"dimensions\": %s,\n",
                    jsonNumbers(summary.min, 3).c_str(), jsonNumbers(summary.max, 3).c_str(),
                    jsonNumbers(dimensions, 3).c_str());
    } else {
        std::printf("  \"bounds\": {\"min\": null, \"max\": null},\n  \"dimensions\": null,\n");
    }
    std::printf("  \"warnings\": [");
    for (size_t i = 0; i < summary.warnings.size(); ++i)
        std::printf("%s\n    %s", i ? "," : "", jsonString(summary.warnings[i]).c_str());
    std::printf("%s]\n}\n", summary.warnings.empty() ? "" : "\n  ");
}
