// info.cpp: varnel-obj info: read the model, gather its summary once, print one form.
#include "obj/info.h"

#include <cstdio>
#include <string>

#include "obj/input.h"
#include "obj/summary.h"

int runInfo(const ObjArguments& arguments) {
    ModelSummary summary;
    std::string error;
    GlmModel* model = objReadInput(arguments, &summary.warnings, &error);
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
