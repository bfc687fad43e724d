// save_groups.cpp: which g and usemtl lines give the model's group records back.
//
// The exporters' reading keys a group record by its name and material, makes one when a
// g or usemtl line names a new key, and lets a usemtl line re-key the current record while
// it has no triangles. Writing one g and one usemtl line per group would therefore make
// records of their own (a group named again under the material still current) and lose
// empty ones. Instead the writer replays the reading here: for each change it tries the
// few line sequences that could lead to the wanted record and keeps the first whose replay
// makes no record and re-keys none that the model holds. Triangles are written in their
// own order, so a group's records are made, oldest first, before its first triangle.

#include <cstdint>
#include <string>

#include "glm/read.h"
#include "glm/save.h"

namespace glm_detail {

namespace {

constexpr uint32_t kNoTarget = UINT32_MAX;
const char kDefaultName[] = "default";

SaveRecordKey keyOf(const SaveRecord& record) {
    return {record.name, record.material};
}

void makeRecord(SaveGroups* groups, std::string_view name, uint32_t material) {
    const uint32_t index = static_cast<uint32_t>(groups->records.size());
    groups->records.push_back(SaveRecord{name, material, 0});
    groups->keys.emplace(SaveRecordKey{name, material}, index);
    groups->changes.push_back(SaveRecordChange{true, index, material});
    groups->current = index;
}

void selectRecord(SaveGroups* groups, std::string_view name, uint32_t material) {
    auto found = groups->keys.find(SaveRecordKey{name, material});
    if (found != groups->keys.end()) {
        groups->current = found->second;
        return;
    }
    makeRecord(groups, name, material);
}

void rekeyRecord(SaveGroups* groups, uint32_t index, uint32_t material) {
    SaveRecord& record = groups->records[index];
    groups->changes.push_back(SaveRecordChange{false, index, record.material});
    groups->keys.erase(keyOf(record));
    record.material = material;
    groups->keys.emplace(keyOf(record), index);
}

// The reading's g line.
void replayGroupLine(SaveGroups* groups, std::string_view name) {
    groups->group = name;
    selectRecord(groups, name, groups->material);
}

// The reading's usemtl line.
void replayMaterialLine(SaveGroups* groups, uint32_t material) {
    groups->material = material;
    const SaveRecord& record = groups->records[groups->current];
    if (record.triangles == 0 && !groups->keys.count(SaveRecordKey{groups->group, material})) {
        rekeyRecord(groups, groups->current, material);
        return;
    }
    selectRecord(groups, groups->group, material);
}

struct ReplayMark {
    size_t changes;
    size_t records;
    uint32_t current, material;
    std::string_view group;
};

ReplayMark markReplay(const SaveGroups* groups) {
    return {groups->changes.size(), groups->records.size(), groups->current, groups->material,
            groups->group};
}

void rollBack(SaveGroups* groups, const ReplayMark& mark) {
    while (groups->changes.size() > mark.changes) {
        const SaveRecordChange change = groups->changes.back();
        groups->changes.pop_back();
        SaveRecord& record = groups->records[change.record];
        groups->keys.erase(keyOf(record));
        if (change.made) {
            groups->records.pop_back();
        } else {
            record.material = change.material;
            groups->keys.emplace(keyOf(record), change.record);
        }
    }
    groups->current = mark.current;
    groups->material = mark.material;
    groups->group = mark.group;
}

// Whether the lines replayed since `mark` did only what reaching `wanted` needs: it is
// current, every record they made ends as `wanted`, and they re-keyed no record the model
// holds (a re-keyed record of a key no group has is one the reading made on its own, such
// as the first "default" record before a usemtl line).
bool onlyReached(const SaveGroups* groups, const ReplayMark& mark, const SaveRecordKey& wanted) {
    if (!(keyOf(groups->records[groups->current]) == wanted)) return false;
    for (size_t i = mark.changes; i < groups->changes.size(); ++i) {
        const SaveRecordChange& change = groups->changes[i];
        const SaveRecord& record = groups->records[change.record];
        if (change.made || change.record >= mark.records) {
            if (!(keyOf(record) == wanted)) return false;
        } else if (groups->targetKeys.count(SaveRecordKey{record.name, change.material})) {
            return false;
        }
    }
    return true;
}

// One g or usemtl line: of target `target`'s name, or of its material.
struct LineStep {
    bool group;
    uint32_t target;
};

void replayStep(SaveGroups* groups, LineStep step) {
    const SaveGroupTarget& target = groups->targets[step.target];
    if (step.group)
        replayGroupLine(groups, target.name);
    else
        replayMaterialLine(groups, target.material);
}

void writeStep(SaveOutput* out, const SaveGroups* groups, LineStep step) {
    const SaveGroupTarget& target = groups->targets[step.target];
    if (step.group)
        _glmSavePutNameLine(out, "g ", target.written);
    else
        _glmSavePutNameLine(out, "usemtl ", groups->model->materials[target.usematerial].name);
}

// Tries the lines: kept and written when their replay did only what reaching `wanted`
// needs, else undone.
bool tryLines(SaveGroups* groups, SaveOutput* out, const std::vector<LineStep>& lines,
              const SaveRecordKey& wanted) {
    if (!groups->materials)
        for (const LineStep& step : lines)
            if (!step.group) return false;
    const ReplayMark mark = markReplay(groups);
    for (const LineStep& step : lines) replayStep(groups, step);
    if (!onlyReached(groups, mark, wanted)) {
        rollBack(groups, mark);
        return false;
    }
    for (const LineStep& step : lines) writeStep(out, groups, step);
    groups->changes.clear();
    return true;
}

// At most this many groups are tried as the way from one material to another.
constexpr size_t kBridgesTried = 64;

// Makes the record of target k current, writing the lines that do it: the shortest
// sequence that does nothing else, the way through another group's records when no
// direct one does. Failing those, the lines that at least reach it are kept: the records
// then differ from the model's (a model no exporter's file gives, such as groups of one
// name whose triangles alternate under exact reading).
void reachTargetLines(SaveGroups* groups, SaveOutput* out, uint32_t k) {
    const SaveGroupTarget& target = groups->targets[k];
    const SaveRecordKey wanted{target.name, target.material};
    const LineStep g{true, k}, usemtl{false, k};
    for (const std::vector<LineStep>& lines :
         {std::vector<LineStep>{}, {g}, {usemtl}, {g, usemtl}, {usemtl, g}})
        if (tryLines(groups, out, lines, wanted)) return;
    // A group with records under both the current material and the wanted one: the
    // material line then selects, where from the current group it would make or re-key.
    if (groups->materials) {
        const auto bridges = groups->targetsOfMaterial.find(target.material);
        if (bridges != groups->targetsOfMaterial.end()) {
            size_t tried = 0;
            for (uint32_t j : bridges->second) {
                if (j >= groups->declared || tried++ == kBridgesTried) break;
                const SaveRecordKey from{groups->targets[j].name, groups->material};
                if (groups->keys.count(from) &&
                    tryLines(groups, out, {{true, j}, {false, k}, g}, wanted))
                    return;
            }
        }
    }
    // From an empty record, which a material line would re-key: first back to a record
    // of the current group that has triangles, from which the line makes the new one.
    if (groups->materials) {
        const auto same = groups->targetsOfName.find(groups->group);
        if (same != groups->targetsOfName.end()) {
            size_t tried = 0;
            for (uint32_t j : same->second) {
                if (j >= groups->declared || tried++ == kBridgesTried) break;
                const SaveRecordKey back{groups->targets[j].name, groups->targets[j].material};
                const auto record = groups->keys.find(back);
                if (record == groups->keys.end() || groups->records[record->second].triangles == 0)
                    continue;
                if (tryLines(groups, out, {{false, j}, usemtl}, wanted) ||
                    tryLines(groups, out, {{false, j}, usemtl, g}, wanted))
                    return;
            }
        }
    }
    std::vector<LineStep> lines{g};
    if (groups->materials && groups->material != target.material)
        lines = groups->group == target.name ? std::vector<LineStep>{usemtl}
                                             : std::vector<LineStep>{g, usemtl};
    for (const LineStep& step : lines) {
        replayStep(groups, step);
        writeStep(out, groups, step);
    }
    groups->changes.clear();
}

// reachTargetLines, then the segments its material lets through.
void reachTarget(SaveGroups* groups, SaveOutput* out, uint32_t k) {
    reachTargetLines(groups, out, k);
    if (groups->afterReach) groups->afterReach();
}

}  // namespace

uint32_t _glmSaveReadBackMaterial(const SaveGroups* groups, uint32_t used) {
    if (!groups->materials || used >= groups->readBack.size()) return 0;
    return groups->readBack[used];
}

void _glmSaveGroupsBegin(SaveGroups* groups, const GlmModel* model, bool materials) {
    *groups = SaveGroups{};
    groups->model = model;
    groups->materials = materials && model->materials && model->materialcount > 0;
    // The library is read back by the exporters' rules: "default" is material 0, and a
    // name met again keeps its first material.
    if (groups->materials) {
        std::unordered_map<std::string, uint32_t> names{{kDefaultName, 0}};
        uint32_t next = 1;
        groups->readBack.resize(model->materialcount);
        for (uint32_t i = 0; i < model->materialcount; ++i) {
            const char* held = model->materials[i].name;
            const std::string name = _glmTrimmedName(held ? held : "");
            auto found = names.find(name);
            if (found != names.end()) {
                groups->readBack[i] = found->second;
            } else {
                groups->readBack[i] = next;
                names.emplace(name, next++);
            }
        }
    }
    std::vector<const GlmGroup*> list;
    for (const GlmGroup* group = model->groups; group; group = group->next) list.push_back(group);
    groups->targets.resize(list.size());
    groups->owner.assign(model->trianglecount, kNoTarget);
    for (size_t i = 0; i < list.size(); ++i) {
        const GlmGroup* group = list[list.size() - 1 - i];
        const uint32_t k = static_cast<uint32_t>(i);
        SaveGroupTarget& target = groups->targets[k];
        target.written = group->name ? group->name : "";
        target.name = _glmTrimmedName(target.written);
        if (target.name.empty()) target.name = kDefaultName;
        const bool known = groups->materials && group->material < model->materialcount;
        target.usematerial = known ? group->material : 0;
        target.material = _glmSaveReadBackMaterial(groups, target.usematerial);
        groups->targetKeys.insert(SaveRecordKey{target.name, target.material});
        groups->targetsOfMaterial[target.material].push_back(k);
        groups->targetsOfName[target.name].push_back(k);
        for (uint32_t j = 0; j < group->trianglecount; ++j) {
            const uint32_t t = group->triangles[j];
            if (t < model->trianglecount && groups->owner[t] == kNoTarget) groups->owner[t] = k;
        }
    }
    // The reading starts in its own "default" record.
    groups->group = kDefaultName;
    makeRecord(groups, kDefaultName, 0);
    groups->changes.clear();
}

void _glmSaveGroupsBeforeTriangle(SaveGroups* groups, SaveOutput* out, uint32_t t) {
    const uint32_t k = groups->owner[t];
    if (k == kNoTarget) return;
    while (groups->declared <= k) reachTarget(groups, out, groups->declared++);
    const SaveGroupTarget& target = groups->targets[k];
    if (!(keyOf(groups->records[groups->current]) == SaveRecordKey{target.name, target.material}))
        reachTarget(groups, out, k);
}

void _glmSaveGroupsCountTriangle(SaveGroups* groups) {
    ++groups->records[groups->current].triangles;
}

void _glmSaveGroupsEnd(SaveGroups* groups, SaveOutput* out) {
    while (groups->declared < groups->targets.size()) reachTarget(groups, out, groups->declared++);
}

void _glmSaveGroupsUseMaterial(SaveGroups* groups, SaveOutput* out, uint32_t used) {
    if (!groups->materials) return;
    if (used >= groups->model->materialcount) used = 0;
    const uint32_t material = _glmSaveReadBackMaterial(groups, used);
    if (groups->material == material) return;
    // Through a group record of that material, when one exists: the line then makes none.
    auto found = groups->targetsOfMaterial.find(material);
    if (found != groups->targetsOfMaterial.end() && found->second[0] < groups->declared) {
        reachTarget(groups, out, found->second[0]);
        return;
    }
    // Else the material line re-keys a record without triangles for the segments, and
    // _glmSaveGroupsRestore gives it its own material back: how the reading itself lets a
    // material pass without a trace.
    // Segments come after every triangle, so the first such record is looked for once.
    if (!groups->emptyTarget) {
        groups->emptyTarget = UINT32_MAX;
        for (uint32_t k = 0; k < groups->declared; ++k) {
            const SaveGroupTarget& target = groups->targets[k];
            const auto record = groups->keys.find(SaveRecordKey{target.name, target.material});
            if (record != groups->keys.end() && groups->records[record->second].triangles == 0) {
                groups->emptyTarget = k;
                break;
            }
        }
    }
    if (*groups->emptyTarget != UINT32_MAX) reachTarget(groups, out, *groups->emptyTarget);
    const uint32_t record = groups->current;
    const uint32_t own = groups->records[record].material;
    replayMaterialLine(groups, material);
    _glmSavePutNameLine(out, "usemtl ", groups->model->materials[used].name);
    const bool rekeyed = !groups->changes.empty() && !groups->changes.back().made;
    groups->changes.clear();
    if (rekeyed) groups->rekeyed = SaveRekeyed{record, own};
}

void _glmSaveGroupsRestore(SaveGroups* groups, SaveOutput* out) {
    if (!groups->rekeyed) return;
    const SaveRekeyed rekeyed = *groups->rekeyed;
    groups->rekeyed.reset();
    if (groups->current != rekeyed.record) return;
    const auto found = groups->targetsOfMaterial.find(rekeyed.material);
    const uint32_t used = found == groups->targetsOfMaterial.end()
                              ? 0
                              : groups->targets[found->second[0]].usematerial;
    replayMaterialLine(groups, rekeyed.material);
    _glmSavePutNameLine(out, "usemtl ", groups->model->materials[used].name);
    groups->changes.clear();
}

}  // namespace glm_detail
