// arguments.h: varnel-obj's command line.
#ifndef VARNEL_TOOLS_OBJ_ARGUMENTS_H
#define VARNEL_TOOLS_OBJ_ARGUMENTS_H

#include <cstdint>
#include <string>
#include <vector>

enum class ObjCommand { None, Info, Convert };

// One convert operation; `value` is the number that --scale, --weld and --normals take.
enum class ObjOperationKind { Fit, Scale, Flip, Weld, FacetNormals, Normals, Planar, Sphere };
struct ObjOperation {
    ObjOperationKind kind;
    float value;
};

struct ObjArguments {
    ObjCommand command = ObjCommand::None;
    bool help = false;     // --help: print the usage of the command (or of the program)
    bool json = false;     // info --json
    bool exact = false;    // --exact: read by glmReadOBJ's rules
    uint32_t threads = 0;  // --threads N: read on at most N threads; 0 one per core
    std::string input;
    std::string output;                    // convert only
    std::vector<ObjOperation> operations;  // in command-line order
    bool modeGiven = false;                // --mode given; otherwise write what the model has
    uint32_t mode = 0;                     // GLM_MODE_* bits from --mode
};

// Parses argv[1..argc-1]. Returns false with a one-line reason in `error` for a usage
// error; a --help anywhere wins over every other problem.
bool parseObjArguments(int argc, char** argv, ObjArguments* arguments, std::string* error);

// The short usage text of a command (ObjCommand::None: of the whole program).
const char* objUsage(ObjCommand command);

// The operation's option as written on the command line ("--weld").
const char* objOperationName(ObjOperationKind kind);

#endif  // VARNEL_TOOLS_OBJ_ARGUMENTS_H
