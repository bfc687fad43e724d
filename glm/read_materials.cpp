// read_materials.cpp: the library and material statements mtllib and usemtl.
//
// The counting pass reads every library a line names (the MTL reader, read_mtl.cpp, reads
// each file); by the exact rules the model keeps the last one, by the exported ones every
// library is merged into the model's materials. The exact rules' usemtl is read by the
// filling pass, where it gives the current group its material; the exported rules' by
// the counting pass, where it selects the record of the group and that material.

#include <cinttypes>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "glm/internal.h"
#include "glm/read.h"

namespace glm_detail {

// The material of that name among `names`, as glmFindMaterial finds it (names compare as
// C strings, the first match wins), with its message, for the line `line`, for a name the
// model lacks.
static uint32_t findMaterial(GlmObjParse* parse,
                             const std::unordered_map<std::string, uint32_t>& names,
                             const std::string& name, uint64_t line) {
    auto found = names.find(name);
    if (found == names.end() && name.find('\0') != std::string::npos)
        found = names.find(std::string(name.c_str()));
    if (found != names.end()) return found->second;
    std::string quoted = "can't find material \"" + _glmQuote(name.c_str()) + "\".";
    _glmWarnTexts(parse->options, "glmFindMaterial():  " + quoted + "\n",
                  std::string(parse->text.path) + ":" + std::to_string(line) + ": " + quoted);
    return 0;
}

void _glmMapMaterials(GlmObjParse* parse) {
    const GlmModel* model = parse->model;
    // The first of several materials of one name wins.
    for (uint32_t i = model->materialcount; i-- > 0;)
        parse->libraries.materials[model->materials[i].name] = i;
}

// mtllib, exact rules.

bool _glmUseLibrary(GlmObjParse* parse, const std::string& name) {
    GlmModel* model = parse->model;
    GlmObjLibraries& libraries = parse->libraries;
    std::free(model->mtlfile);
    model->mtlfile = nullptr;
    model->mtlfile = _glmStrdup(name.c_str(), "glmReadOBJ()");
    auto found = libraries.parsed.find(model->mtlfile);
    if (found == libraries.parsed.end()) {
        GlmMaterialLibrary library;
        if (!_glmParseMaterialFile(_glmLibraryPath(model, model->mtlfile), false, &library,
                                   parse->failure, parse->options))
            return false;
        auto release =
            _glmOnExit([&library] { _glmFreeMaterialArray(library.materials, library.count); });
        found = libraries.parsed.emplace(model->mtlfile, library).first;
        library = GlmMaterialLibrary{};  // the load's list holds it now
    }
    libraries.last = &found->second;
    return true;
}

void _glmSettleLibraries(GlmObjParse* parse, bool keep) {
    GlmObjLibraries& libraries = parse->libraries;
    if (keep && libraries.last) {
        parse->model->materials = libraries.last->materials;
        parse->model->materialcount = libraries.last->count;
        *libraries.last = GlmMaterialLibrary{};
    }
    libraries.last = nullptr;
    for (auto& entry : libraries.parsed)
        _glmFreeMaterialArray(entry.second.materials, entry.second.count);
    libraries.parsed.clear();
}

// The library the line names replaces the model's materials once the pass ends. Each
// name is parsed once. A part of the file keeps the names, for the libraries to be read
// in file order once every part is counted.
static bool countMtllibExact(GlmObjParse* parse) {
    _glmRestOfLine(&parse->text, &parse->scratch);
    std::string name = _glmNameOnLine(parse->scratch);
    if (name.empty()) return true;
    if (parse->part) {
        parse->part->libraries.push_back(name);
        return true;
    }
    return _glmUseLibrary(parse, name);
}

// mtllib, exported rules.

// The library names of a line by the exported rules: the whole name when that file
// exists, else its words.
static std::vector<std::string> libraryNames(const GlmModel* model, const std::string& whole,
                                             const GlmLoadOptions* options) {
    bool found = whole.find_first_of(kGlmBlanks) == std::string::npos;
    if (!found) _glmFindLibrary(model, whole, options, &found);
    if (found) return {whole};
    std::vector<std::string> names;
    size_t i = 0;
    while (i < whole.size()) {
        size_t first = whole.find_first_not_of(kGlmBlanks, i);
        if (first == std::string::npos) break;
        i = whole.find_first_of(kGlmBlanks, first);
        if (i == std::string::npos) i = whole.size();
        names.push_back(whole.substr(first, i - first));
    }
    return names;
}

// Every library the line names is merged into the model's materials, each once; one that
// cannot be opened is a warning. A part of the file keeps the line, for the libraries to be read in
// file order once every part is counted.
static bool countMtllibExported(GlmObjParse* parse) {
    const uint64_t line = parse->text.line;
    _glmRestOfLine(&parse->text, &parse->scratch);
    std::string whole = _glmCName(_glmTrimmedName(parse->scratch));
    if (whole.empty()) return true;
    if (parse->part) {
        parse->part->events.push_back(
            GlmPartEvent{GLM_EVENT_LIBRARY, nullptr, std::move(whole), {}, line});
        return true;
    }
    return _glmUseLibraryLine(parse, whole, line);
}

bool _glmUseLibraryLine(GlmObjParse* parse, const std::string& whole, uint64_t line) {
    GlmModel* model = parse->model;
    for (const std::string& name : libraryNames(model, whole, parse->options)) {
        if (!parse->libraries.parsed.emplace(name, GlmMaterialLibrary{}).second) continue;
        std::string path = _glmFindLibrary(model, name, parse->options);
        GlmMaterialLibrary library;
        auto release =
            _glmOnExit([&library] { _glmFreeMaterialArray(library.materials, library.count); });
        GlmReadFailure failure{};
        if (!_glmParseMaterialFile(path, true, &library, &failure, parse->options)) {
            if (!library.missing) {
                *parse->failure = failure;
                return false;
            }
            _glmWarn(parse->options, "glmReadOBJ()",
                     "%s:%" PRIu64 ": can't open material file \"%s\"; no materials from it.",
                     parse->text.path, line, _glmQuote(path).c_str());
            continue;
        }
        _glmMergeMaterials(model, &library, path, &parse->libraries.merge, parse->options);
        if (!model->mtlfile) model->mtlfile = _glmStrdup(name.c_str(), "glmReadOBJ()");
    }
    return true;
}

bool _glmCountMtllib(GlmObjParse* parse) {
    return _glmExported(parse) ? countMtllibExported(parse) : countMtllibExact(parse);
}

// usemtl.

// Exported rules: the material becomes current. A group that already has triangles goes
// on in the record of its name and that material; one without any takes the material
// itself (unless that record exists). A part of the file keeps the line: the materials are known
// once the libraries before it are read.
bool _glmCountUsemtl(GlmObjParse* parse) {
    const uint64_t line = parse->text.line;
    _glmRestOfLine(&parse->text, &parse->scratch);
    std::string name = _glmTrimmedName(parse->scratch);
    if (parse->part) {
        _glmStartPartStretch(parse, GLM_EVENT_SELECT_MATERIAL, std::move(name), line);
        return true;
    }
    return _glmUseMaterialNamed(parse, name, line);
}

bool _glmUseMaterialNamed(GlmObjParse* parse, const std::string& name, uint64_t line) {
    const uint32_t material = findMaterial(parse, parse->libraries.merge.names, name, line);
    parse->libraries.material = material;
    return _glmSelectMaterialRecord(parse, material);
}

void _glmApplyMaterial(GlmObjParse* parse, const std::string& name, uint64_t line,
                       GlmGroup* group) {
    parse->libraries.material = findMaterial(parse, parse->libraries.materials, name, line);
    group->material = parse->libraries.material;
}

// Exported rules: the record the counting pass selected. Exact rules: the named material
// becomes current and the current group's; a part of the file records the line, as it
// does its group lines.
bool _glmFillUsemtl(GlmObjParse* parse) {
    if (_glmExported(parse)) {
        _glmSkipLine(&parse->text);
        return _glmFollowSelection(parse);
    }
    _glmRestOfLine(&parse->text, &parse->scratch);
    std::string name = _glmNameOnLine(parse->scratch);
    if (parse->part) {
        parse->part->events.push_back(
            GlmPartEvent{GLM_EVENT_MATERIAL, nullptr, name, {}, parse->statementLine});
        return true;
    }
    _glmApplyMaterial(parse, name, parse->statementLine, parse->groups.current->group);
    return true;
}

}  // namespace glm_detail
