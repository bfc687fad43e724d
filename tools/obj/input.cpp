// input.cpp: the one reading of a command's input, whichever command it is.
#include "obj/input.h"

#include "common/load.h"
#include "common/progress.h"

GlmModel* objReadInput(const ObjArguments& arguments, std::vector<std::string>* warnings,
                       std::string* error) {
    ToolLoadSettings settings;
    settings.exact = arguments.exact;
    settings.threads = arguments.threads;
    progressBegin("varnel-obj", "reading " + arguments.input);
    GlmModel* model = toolLoadModel(arguments.input.c_str(), settings, warnings, error);
    progressEnd();
    return model;
}
