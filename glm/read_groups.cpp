// read_groups.cpp: the group statements g and o, and the group records they select.
//
// The counting pass makes a record for every group a line names (by the exported rules,
// for every group and material met together) and lists the record each selecting line
// makes current; the filling pass follows that list instead of finding names again.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "glm/read.h"

namespace glm_detail {

// The records.

// The hash of a record's key: its name, and by the exported rules its material.
static uint32_t recordHash(std::string_view name, uint32_t material) {
    uint64_t h = std::hash<std::string_view>{}(name) ^ (uint64_t(material) * 0x9E3779B97F4A7C15u);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9u;
    return uint32_t(h >> 32);
}

// The name of a record: its group's, or, while a part is counted and no group is made
// yet, the one the part keeps for it.
static std::string_view recordName(const GlmObjParse* parse, uint32_t record) {
    if (parse->part) return parse->part->names[record];
    return parse->groups.records[record].group->name;
}

// The index of the record of that name (and, exported, that material), or -1. An open-
// addressed table of small slots: at millions of groups, lookups in a table of nodes spent
// most of the read waiting on memory.
static int64_t findRecord(const GlmObjParse* parse, std::string_view name, uint32_t material,
                          uint32_t hash) {
    const std::vector<GlmRecordSlot>& table = parse->groups.table;
    if (table.empty()) return -1;
    const size_t mask = table.size() - 1;
    const bool byMaterial = _glmExported(parse);
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const GlmRecordSlot& slot = table[at];
        if (slot.record == 0) return -1;
        if (slot.hash != hash) continue;
        const uint32_t record = slot.record - 1;
        if ((!byMaterial || parse->groups.records[record].group->material == material) &&
            name == recordName(parse, record))
            return record;
    }
}

static void placeRecord(std::vector<GlmRecordSlot>* table, GlmRecordSlot slot) {
    const size_t mask = table->size() - 1;
    size_t at = slot.hash & mask;
    while ((*table)[at].record != 0) at = (at + 1) & mask;
    (*table)[at] = slot;
}

// Files the record under a key's hash; the table stays at most half full.
static void fileRecord(GlmObjParse* parse, uint32_t hash, uint32_t index) {
    std::vector<GlmRecordSlot>& table = parse->groups.table;
    if (2 * (parse->groups.tableUsed + 1) > table.size()) {
        std::vector<GlmRecordSlot> grown(std::max<size_t>(64, 2 * table.size()));
        for (const GlmRecordSlot& slot : table)
            if (slot.record != 0) placeRecord(&grown, slot);
        table.swap(grown);
    }
    placeRecord(&table, GlmRecordSlot{hash, index + 1});
    ++parse->groups.tableUsed;
}

// The record of that name (a C string) and, by the exported rules, that material, made
// when new; false past the limit of groups. A part of the file makes its records without
// groups: the parts' names are joined in file order once every part is counted.
static bool findOrMakeRecord(GlmObjParse* parse, const std::string& name, uint32_t material,
                             uint32_t* index) {
    GlmObjGroups& groups = parse->groups;
    if (!_glmExported(parse)) material = 0;
    const uint32_t hash = recordHash(name, material);
    int64_t found = findRecord(parse, name, material, hash);
    if (found >= 0) {
        *index = uint32_t(found);
        return true;
    }
    if (groups.records.size() >= kGlmMaxCount) {
        uint64_t count = groups.records.size();
        if (!_glmCountAdd(parse, &count, 1, "groups")) return false;
    }
    *index = uint32_t(groups.records.size());
    GlmGroup* group = nullptr;
    if (parse->part) {
        parse->part->names.push_back(name);
    } else {
        group = _glmNewGroup(parse->model, name.c_str());
        group->material = material;
    }
    groups.records.push_back(GlmGroupSlot{group, 0, 0});
    fileRecord(parse, hash, *index);
    return true;
}

bool _glmGroupRecord(GlmObjParse* parse, const std::string& name, uint32_t* index) {
    return findOrMakeRecord(parse, name, 0, index);
}

// Lists the record a statement selects, and by the exported rules the material current then
// (a record's own material may still change while it has no triangles).
static void listSelection(GlmObjParse* parse, uint32_t index) {
    parse->groups.selections.push_back(index);
    if (_glmExported(parse)) parse->groups.materials.push_back(parse->libraries.material);
}

bool _glmSelectRecord(GlmObjParse* parse, const std::string& name, uint32_t material) {
    uint32_t index;
    if (!findOrMakeRecord(parse, name, material, &index)) return false;
    parse->groups.currentIndex = index;
    listSelection(parse, index);
    return true;
}

bool _glmSelectFirstRecord(GlmObjParse* parse) {
    GlmObjGroups& groups = parse->groups;
    groups.name = "default";
    if (!parse->part) return _glmSelectRecord(parse, "default", 0);
    parse->part->names.push_back("");
    groups.records.push_back(GlmGroupSlot{nullptr, 0, 0});
    groups.currentIndex = 0;
    groups.selections.push_back(0);
    return true;
}

bool _glmSelectMaterialRecord(GlmObjParse* parse, uint32_t material) {
    GlmObjGroups& groups = parse->groups;
    GlmGroupSlot& slot = groups.records[groups.currentIndex];
    const uint32_t hash = recordHash(groups.name, material);
    if (slot.capacity == 0 && findRecord(parse, groups.name, material, hash) < 0) {
        // The slot of the old key stays, but no longer matches: lookups compare the material.
        slot.group->material = material;
        fileRecord(parse, hash, groups.currentIndex);
        listSelection(parse, groups.currentIndex);
        return true;
    }
    return _glmSelectRecord(parse, groups.name, material);
}

bool _glmFollowSelection(GlmObjParse* parse) {
    GlmObjGroups& groups = parse->groups;
    if (groups.selected >= groups.selections.size()) {
        _glmFailPassesDisagree(parse);
        return false;
    }
    if (_glmExported(parse)) parse->libraries.material = groups.materials[groups.selected];
    groups.currentIndex = groups.selections[groups.selected++];
    groups.current = &groups.records[groups.currentIndex];
    return true;
}

// Counting pass.

// By the exact rules a group line selects the record of its whole rest of line; by the
// exported ones, the record of its trimmed name and the current material, "default" for a
// bare line.
bool _glmCountG(GlmObjParse* parse) {
    const uint64_t line = parse->text.line;
    _glmRestOfLine(&parse->text, &parse->scratch);
    if (!_glmExported(parse)) return _glmSelectRecord(parse, _glmCName(parse->scratch), 0);
    std::string name = _glmCName(_glmTrimmedName(parse->scratch));
    if (parse->part) {
        _glmStartPartStretch(parse, GLM_EVENT_SELECT_GROUP, std::move(name), line);
        return true;
    }
    return _glmSelectGroupNamed(parse, name);
}

bool _glmSelectGroupNamed(GlmObjParse* parse, const std::string& name) {
    parse->groups.name = name.empty() ? "default" : name;
    return _glmSelectRecord(parse, parse->groups.name, parse->libraries.material);
}

void _glmStartPartStretch(GlmObjParse* parse, GlmPartEventKind kind, std::string name,
                          uint64_t line) {
    GlmObjGroups& groups = parse->groups;
    parse->part->events.push_back(GlmPartEvent{kind, nullptr, std::move(name), {}, line});
    groups.currentIndex = uint32_t(groups.records.size());
    groups.records.push_back(GlmGroupSlot{nullptr, 0, 0});
    groups.selections.push_back(groups.currentIndex);
}

bool _glmCountO(GlmObjParse* parse) {
    return _glmCountG(parse);
}

// Filling pass.

// The record the counting pass selected. By the exact rules its group takes the current
// material; a part of the file records the line, for the group's material depends on the
// lines before the part.
bool _glmFillG(GlmObjParse* parse) {
    _glmSkipLine(&parse->text);
    if (!_glmFollowSelection(parse)) return false;
    if (_glmExported(parse)) return true;
    GlmGroupSlot* slot = parse->groups.current;
    if (parse->part) {
        parse->part->events.push_back(GlmPartEvent{GLM_EVENT_GROUP, slot->group, {}, {}, 0});
        return true;
    }
    slot->group->material = parse->libraries.material;
    return true;
}

bool _glmFillO(GlmObjParse* parse) {
    return _glmFillG(parse);
}

// Smoothing groups, exported rules.

// The group an s line names: its number, 0 for "off" or a word that is no number, the
// largest group for a number past it.
static uint32_t readSmoothingGroup(GlmObjParse* parse) {
    _glmRestOfLine(&parse->text, &parse->scratch);
    const std::string name = _glmTrimmedName(parse->scratch);
    uint64_t group = 0;
    for (char c : name) {
        if (c < '0' || c > '9') return 0;
        group = std::min<uint64_t>(group * 10 + uint64_t(c - '0'), UINT32_MAX);
    }
    return uint32_t(group);
}

bool _glmCountS(GlmObjParse* parse) {
    const uint32_t group = readSmoothingGroup(parse);
    if (group != 0) parse->extras.smoothingNamed = true;
    if (GlmObjPart* part = parse->part) {  // the parts after it start in that group
        part->smoothingSet = true;
        part->smoothingLast = group;
    }
    return true;
}

bool _glmFillS(GlmObjParse* parse) {
    parse->extras.smoothingGroup = readSmoothingGroup(parse);
    return true;
}

}  // namespace glm_detail
