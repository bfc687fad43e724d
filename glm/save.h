// save.h: the parts of glmSaveOBJ: the text of the OBJ file and of its material library
// (save_text.cpp), the group and material lines that make the exporters' reading give the
// model's group records back (save_groups.cpp), and the files themselves (save.cpp).

#ifndef VARNEL_GLM_SAVE_H
#define VARNEL_GLM_SAVE_H

#include <cerrno>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "glm/glm.h"

namespace glm_detail {

// How far a save is, in the items of glmSaveOBJWithOptions (one per vertex, texture
// coordinate, normal, triangle, segment, point and material written), shared by both files.
// Counting costs an addition and a comparison per item; the callback is told only when
// the count reaches `due`, the next hundredth of the total.
struct SaveProgress {
    int (*callback)(void* context, uint64_t done, uint64_t total);  // null: never told
    void* context;
    uint64_t total;
    uint64_t done;
    uint64_t due;  // UINT64_MAX: told no more before the end
    bool stopped;  // the callback asked for the save to stop
};

// Text on its way to one open file: gathered in a buffer and written in large blocks.
// The first failed write sticks: later text is dropped and `error` keeps its errno (a
// stop counts as one, ECANCELED).
struct SaveOutput {
    int fd;
    std::string buffer;
    int error;  // 0 while every write succeeded
    SaveProgress* progress;
};

// Tells the callback how far the save is and when it is told next; false, the save then
// stopped, when the callback asks for that.
bool _glmSaveTellProgress(SaveProgress* progress);
// Counts `items` written; a stop makes the output fail, so that later text is dropped.
inline void _glmSaveCount(SaveOutput* out, uint64_t items) {
    SaveProgress* progress = out->progress;
    progress->done += items;
    // The total itself (reached at once by a polyline or a line of points) is told at the
    // end only.
    if (progress->done >= progress->due && progress->done < progress->total &&
        !_glmSaveTellProgress(progress) && out->error == 0)
        out->error = ECANCELED;
}

void _glmSavePut(SaveOutput* out, std::string_view text);
// The shortest text that reads back as the same float.
void _glmSavePutFloat(SaveOutput* out, float value);
void _glmSavePutIndex(SaveOutput* out, uint32_t value);
// A name, then the line end; a name that ends in a line continuation gets a blank first.
void _glmSavePutNameLine(SaveOutput* out, std::string_view keyword, const char* name);
// Writes what the buffer holds; false once a write has failed.
bool _glmSaveFlush(SaveOutput* out);

// The OBJ text of the model as the reconciled mode asks, naming `library` (null: no
// library line) on its mtllib line.
void _glmSaveObjText(SaveOutput* out, const GlmModel* model, uint32_t mode, const char* library);
// The material library text of every material of the model.
void _glmSaveMtlText(SaveOutput* out, const GlmModel* model);

// The group records the exporters' reading makes: keyed by name and material, made when
// a group or material line names a new key; a material line re-keys the current record
// while it has no triangles. Replayed here so the writer can choose, for every change of
// group, lines that make the reading rebuild the model's records in their order.
struct SaveRecordKey {
    std::string_view name;
    uint32_t material;
    bool operator==(const SaveRecordKey& other) const {
        return material == other.material && name == other.name;
    }
};
struct SaveRecordKeyHash {
    size_t operator()(const SaveRecordKey& key) const {
        return std::hash<std::string_view>{}(key.name) ^ (key.material * 0x9E3779B97F4A7C15u);
    }
};

// One group of the model as the reading will see it.
struct SaveGroupTarget {
    std::string name;      // as read back: trimmed, "default" for an empty one
    const char* written;   // the model's own name, written on the g line
    uint32_t material;     // the material's index as read back
    uint32_t usematerial;  // the model's material index, whose name the usemtl line gives
};

struct SaveRecord {
    std::string_view name;
    uint32_t material;
    uint32_t triangles;
};

// A change the replay can undo: a record made, or a record re-keyed from `material`.
struct SaveRecordChange {
    bool made;
    uint32_t record;
    uint32_t material;
};

struct SaveRekeyed {
    uint32_t record;
    uint32_t material;
};

struct SaveGroups {
    const GlmModel* model;
    bool materials;                        // usemtl lines are written
    std::vector<SaveGroupTarget> targets;  // the model's groups, oldest first
    std::unordered_set<SaveRecordKey, SaveRecordKeyHash> targetKeys;
    std::vector<uint32_t> owner;     // each triangle's target, or UINT32_MAX for none
    std::vector<uint32_t> readBack;  // each material's index as read back
    // The targets of each material (as read back), oldest first.
    std::unordered_map<uint32_t, std::vector<uint32_t>> targetsOfMaterial;
    std::unordered_map<std::string_view, std::vector<uint32_t>> targetsOfName;
    uint32_t declared;  // targets whose records exist, in order
    // The replay of the reading.
    std::vector<SaveRecord> records;
    std::unordered_map<SaveRecordKey, uint32_t, SaveRecordKeyHash> keys;
    uint32_t current;        // the current record
    uint32_t material;       // the current material, as read back
    std::string_view group;  // the current group name
    std::vector<SaveRecordChange> changes;
    // Called whenever a record has been made current: writes the segments of its material.
    std::function<void()> afterReach;
    // A target whose record has no triangles (UINT32_MAX: none), once looked for.
    std::optional<uint32_t> emptyTarget;
    // The record a material line for line segments re-keyed, and its own material.
    std::optional<SaveRekeyed> rekeyed;
};

// Sets up the targets of the model's groups and the reading's start.
void _glmSaveGroupsBegin(SaveGroups* groups, const GlmModel* model, bool materials);
// Writes the lines that put triangle t into its group: the records of every group up to
// its own made in order, then its own current.
void _glmSaveGroupsBeforeTriangle(SaveGroups* groups, SaveOutput* out, uint32_t t);
void _glmSaveGroupsCountTriangle(SaveGroups* groups);
// Makes the records of the groups no triangle has reached.
void _glmSaveGroupsEnd(SaveGroups* groups, SaveOutput* out);
// Makes the model's material `used` current (for lines), through a record that exists
// where one has it.
void _glmSaveGroupsUseMaterial(SaveGroups* groups, SaveOutput* out, uint32_t used);
// Gives a record that _glmSaveGroupsUseMaterial re-keyed its own material back.
void _glmSaveGroupsRestore(SaveGroups* groups, SaveOutput* out);
// The material of index `used` as read back (0 without usemtl lines).
uint32_t _glmSaveReadBackMaterial(const SaveGroups* groups, uint32_t used);

// The Ns value whose reading gives the stored shininess back.
float _glmSaveShininessNs(float shininess);

}  // namespace glm_detail

#endif  // VARNEL_GLM_SAVE_H
