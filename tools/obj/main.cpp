// varnel-obj: inspects and converts Wavefront OBJ models.
//   varnel-obj info FILE.obj [--json] [--exact] [--threads N]
//   varnel-obj convert IN.obj OUT.obj [operations] [--mode MODES] [--exact] [--threads N]
// Exit status: 0 done, 1 a file that cannot be read or written, 2 a usage error.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "obj/arguments.h"
#include "obj/convert.h"
#include "obj/info.h"

int main(int argc, char** argv) {
    ObjArguments arguments;
    std::string error;
    if (!parseObjArguments(argc, argv, &arguments, &error)) {
        std::fprintf(stderr, "varnel-obj: %s\n%s", error.c_str(), objUsage(arguments.command));
        return 2;
    }
    if (arguments.help) {
        std::fputs(objUsage(arguments.command), stdout);
        return 0;
    }
    int status = arguments.command == ObjCommand::Info ? runInfo(arguments) : runConvert(arguments);
    // A report that did not reach its reader (a full disk) is a failed write.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "varnel-obj: standard output: %s\n", std::strerror(errno));
        status = 1;
    }
    return status;
}
