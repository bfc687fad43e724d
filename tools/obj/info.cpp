// info.cpp: varnel-obj info: read the model, gather its summary once, print one form.
#include "obj/info.h"

#include <cstdio>
#include <string>

#include "common/load.h"
#include "common/progress.h"
#include "obj/summary.h"

int runInfo(const ObjArguments& arguments) {
    ModelSummary summary;
    std::string error;
    ToolLoadSettings settings;
    settings.exact = arguments.exact;
    settings.threads = arguments.threads;
    progressBegin("varnel-obj", "reading " + arguments.input);
    GlmModel* model = toolLoadModel(arguments.input.c_str(), settings, &summary.warnings, &error);
    progressEnd();
    if (!model) {
        std::fprintf(stderr, "varnel-obj: %s\n", error.c_str());
        return 1;
    }
    summarizeModel(model, &summary);
    if (arguments.json)
        printInfoJson(summary);
    else
        printInfoText(summary);
    glmFreeModel(model);
    return 0;
}
