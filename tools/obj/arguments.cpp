// arguments.cpp: the command line of varnel-obj, and its usage texts.
#include "obj/arguments.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "glm/glm.h"

namespace {

// Turns the command line into an ObjArguments. parseObjArguments settles the command and looks for
// a help option, then parseCommandWords walks the remaining words once, taking the next word as
// the value of an option that needs one. The operation table serves both this parsing and
// objOperationName, so the two agree on spelling. Parsing stops at the first problem with a reason
// in the error string, and fields set before it keep their values.
const char kProgramUsage[] =
    "usage: varnel-obj info FILE.obj [--json] [--exact] [--threads N]\n"
    "       varnel-obj convert IN.obj OUT.obj [operations] [--mode MODES] [--exact]\n"
    "                          [--threads N]\n"
    "       varnel-obj COMMAND --help\n"
    "Inspects and converts Wavefront OBJ models.\n";

const char kInfoUsage[] =
    "usage: varnel-obj info FILE.obj [--json] [--exact] [--threads N]\n"
    "Prints everything a model holds: counts, vertex colours, lines, points, smoothing\n"
    "groups, groups, materials with their values, maps and unknown statements, bounds,\n"
    "dimensions and the reader's warnings.\n"
    "  --json         one JSON object instead of text\n"
    "  --exact        read by the library's exact rules instead of the exporters' rules\n"
    "  --threads N    read on at most N threads (0, the default: one per core)\n";

const char kConvertUsage[] =
    "usage: varnel-obj convert IN.obj OUT.obj [operations] [--mode MODES] [--exact]\n"
    "                          [--threads N]\n"
    "Reads IN.obj, applies the operations in the order given and writes OUT.obj (with its\n"
    "MTL library beside it when materials are written).\n"
    "operations:\n"
    "  --fit              centre on the origin, largest extent 2\n"
    "  --scale S          multiply every position by S\n"
    "  --flip             reverse the winding of every triangle\n"
    "  --weld EPSILON     merge vertices closer than EPSILON on every axis\n"
    "  --facet-normals    compute one normal per triangle\n"
    "  --normals ANGLE    smooth normals with crease ANGLE in degrees (0 to 180)\n"
    "  --planar           texture coordinates projected on the x-z plane\n"
    "  --sphere           sphere-map texture coordinates from the vertex normals\n"
    "options:\n"
    "  --mode MODES       comma-separated: none, flat, smooth, texture, color, material;\n"
    "                     by default everything the model has is written\n"
    "  --exact            read by the library's exact rules instead of the exporters' rules\n"
    "  --threads N        read on at most N threads (0, the default: one per core)\n";

// The name includes the two leading dashes, which runConvert skips when it labels the progress
// line.
struct OperationOption {
    const char* name;
    ObjOperationKind kind;
    bool takesValue;
};

// An operation needs a row here to be accepted on the command line; a kind without one is named
// "?".
const OperationOption kOperations[] = {
    {"--fit", ObjOperationKind::Fit, false},
    {"--scale", ObjOperationKind::Scale, true},
    {"--flip", ObjOperationKind::Flip, false},
    {"--weld", ObjOperationKind::Weld, true},
    {"--facet-normals", ObjOperationKind::FacetNormals, false},
    {"--normals", ObjOperationKind::Normals, true},
    {"--planar", ObjOperationKind::Planar, false},
    {"--sphere", ObjOperationKind::Sphere, false},
};

struct ModeName {
    const char* name;
    uint32_t bits;
};

const ModeName kModes[] = {
    {"none", GLM_MODE_NONE},       {"flat", GLM_MODE_FLAT},   {"smooth", GLM_MODE_SMOOTH},
    {"texture", GLM_MODE_TEXTURE}, {"color", GLM_MODE_COLOR}, {"material", GLM_MODE_MATERIAL},
};

const OperationOption* findOperation(std::string_view word) {
    for (const OperationOption& option : kOperations)
        if (word == option.name) return &option;
    return nullptr;
}

// A whole argument that is a finite number, which a float can hold.
bool parseNumber(const char* text, float* value) {
    char* end = nullptr;
    double number = std::strtod(text, &end);
    // An end equal to the start means nothing was converted, as for an empty argument, and a
    // leftover character refuses "2x". strtod also reads "inf" and "nan", hence the finite test.
    // "1e39" fits a double but not a float, so the range is tested before the cast.
    if (end == text || *end != '\0' || !std::isfinite(number) ||
        std::fabs(number) > 3.4028234663852886e38)
        return false;
    *value = static_cast<float>(number);
    return true;
}

// The operation's own limits on its number, or null when it is acceptable.
const char* valueProblem(ObjOperationKind kind, float value) {
    // Zero is accepted here, as are 0 and 180 themselves below. A NaN would pass these
    // comparisons, so the check relies on parseNumber having refused it.
    if (kind == ObjOperationKind::Weld && value < 0) return "must not be negative";
    if (kind == ObjOperationKind::Normals && (value < 0 || value > 180))
        return "must lie between 0 and 180 degrees";
    return nullptr;
}

// A whole argument that is a thread count: decimal digits only, within uint32_t.
bool parseThreads(const char* text, uint32_t* threads) {
    // strtoull would skip leading spaces and accept a sign, turning "-1" into a huge count;
    // testing the first character refuses both, and an empty argument too.
    if (*text < '0' || *text > '9') return false;
    // strtoull leaves errno alone on success, so an old ERANGE would otherwise refuse a good
    // count.
    errno = 0;
    char* end = nullptr;
    const unsigned long long count = std::strtoull(text, &end, 10);
    if (*end != '\0' || errno == ERANGE || count > UINT32_MAX) return false;
    *threads = static_cast<uint32_t>(count);
    return true;
}

// Joins the bits of comma-separated names: "flat,texture" matches "flat", drops it with its comma,
// then matches "texture" and ends. A repeated name changes nothing. On failure the mode may hold
// the bits of the names before the bad one.
bool parseMode(std::string_view text, uint32_t* mode) {
    *mode = 0;
    if (text.empty()) return false;
    while (true) {
        size_t comma = text.find(',');
        // Without a comma the position is npos, and substr then takes all the rest.
        std::string_view word = text.substr(0, comma);
        const ModeName* found = nullptr;
        for (const ModeName& candidate : kModes)
            if (word == candidate.name) found = &candidate;
        if (!found) return false;
        *mode |= found->bits;
        if (comma == std::string_view::npos) return true;
        // After "flat," this leaves an empty text, whose empty word matches no name on the next
        // turn, so a trailing comma is an error.
        text.remove_prefix(comma + 1);
    }
}

// The caller must have set the command already, since it decides which options exist and how many
// files are wanted. Files and options may be mixed freely, because files are gathered in order and
// counted after the loop.
bool parseCommandWords(int argc, char** argv, ObjArguments* arguments, std::string* error) {
    std::vector<std::string> files;
    for (int i = 2; i < argc; ++i) {
        std::string_view word = argv[i];
        // An option of the other command falls through to the unknown option error, such as --json
        // under convert or --weld under info.
        const bool convert = arguments->command == ObjCommand::Convert;
        if (word == "--exact") {
            arguments->exact = true;
        } else if (word == "--threads") {
            // The comma expression stores the message and then returns false.
            if (i + 1 == argc) return *error = "--threads needs a value", false;
            if (!parseThreads(argv[++i], &arguments->threads))
                return *error = std::string("--threads: '") + argv[i] +
                                "' is not a whole number of threads",
                       false;
        } else if (word == "--json" && !convert) {
            arguments->json = true;
        } else if (word == "--mode" && convert) {
            if (i + 1 == argc) return *error = "--mode needs a value", false;
            // The increment steps onto the value, so the message below reads the same word and the
            // loop moves on past it. A second --mode replaces the first, as parseMode starts from
            // 0.
            if (!parseMode(argv[++i], &arguments->mode))
                return *error = std::string("unknown mode '") + argv[i] + "'", false;
            arguments->modeGiven = true;
        } else if (const OperationOption* option = convert ? findOperation(word) : nullptr) {
            ObjOperation operation{option->kind, 0.0f};
            if (option->takesValue) {
                if (i + 1 == argc)
                    return *error = std::string(option->name) + " needs a value", false;
                // The next word is the value whatever it looks like, so "--scale -2" reads -2
                // instead of an unknown option.
                if (!parseNumber(argv[++i], &operation.value))
                    return *error = std::string(option->name) + ": '" + argv[i] +
                                    "' is not a finite number",
                           false;
                if (const char* problem = valueProblem(option->kind, operation.value))
                    return *error = std::string(option->name) + " " + problem, false;
            }
            // Repeats are kept: "--scale 2 --scale 3" makes two entries, applied one after the
            // other.
            arguments->operations.push_back(operation);
        } else if (word.size() > 1 && word[0] == '-') {
            return *error = "unknown option '" + std::string(word) + "'", false;
        } else {
            // A lone "-" arrives here too and counts as a file name.
            files.emplace_back(word);
        }
    }
    const size_t wanted = arguments->command == ObjCommand::Convert ? 2 : 1;
    if (files.size() != wanted)
        return *error = wanted == 1 ? "info takes one file"
                                    : "convert takes an input and an output file",
               false;
    arguments->input = files[0];
    if (wanted == 2) arguments->output = files[1];
    return true;
}

}  // namespace

bool parseObjArguments(int argc, char** argv, ObjArguments* arguments, std::string* error) {
    *arguments = ObjArguments{};
    if (argc < 2) return *error = "no command given", false;
    std::string_view command = argv[1];
    // Another word leaves the command at None, which is reported only after the help scan, so
    // "varnel-obj --help" gets the program's usage.
    if (command == "info")
        arguments->command = ObjCommand::Info;
    else if (command == "convert")
        arguments->command = ObjCommand::Convert;
    // Starts at the command's own place and looks at option values as well. On a match it returns
    // true with the file names still empty, so the caller must test help before using them.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return arguments->help = true, true;
    if (arguments->command == ObjCommand::None)
        return *error = "unknown command '" + std::string(command) + "'", false;
    return parseCommandWords(argc, argv, arguments, error);
}

const char* objUsage(ObjCommand command) {
    switch (command) {
        case ObjCommand::Info:
            return kInfoUsage;
        case ObjCommand::Convert:
            return kConvertUsage;
        case ObjCommand::None:
            break;
    }
    return kProgramUsage;
}

// The pointer refers to a string literal, so it stays valid and is not to be freed.
const char* objOperationName(ObjOperationKind kind) {
    for (const OperationOption& option : kOperations)
        if (option.kind == kind) return option.name;
    return "?";
}
