// model.cpp: freeing a model, a material's defaults and what it owns, finding a material,
// and the group list.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "glm/internal.h"
#include "glm/read.h"

// Releases a model with everything hanging from it, and manages its materials and its singly
// linked group list. Ownership runs downwards: the model owns the material array and the groups, a
// material owns its strings, maps and extras, and each level frees its contents before itself. The
// setters of defaults overwrite whole structs, while the freeing helpers for materials and maps
// also reset the pointers they freed. Groups are found by name and added at the head of the list.
void glmFreeModel(GlmModel* model) {
    GLM_ASSERT(model);
    std::free(model->filepath);
    std::free(model->mtlfile);
    std::free(model->vertices);
    std::free(model->normals);
    std::free(model->texcoords);
    std::free(model->facetnorms);
    std::free(model->triangles);
    std::free(model->colors);
    std::free(model->lines);
    std::free(model->points);
    std::free(model->smoothing);
    glm_detail::_glmFreeMaterials(model);
    while (model->groups) {
        GlmGroup* group = model->groups;
        // The head moves on before the group is freed, since its next pointer goes with it.
        model->groups = group->next;
        std::free(group->name);
        std::free(group->triangles);
        std::free(group);
    }
    std::free(model);
}

// Returns the index of the first material with this name, skipping unnamed ones. Without a match
// it prints a line and returns 0, which is also the index of the first material.
uint32_t glmFindMaterial(GlmModel* model, const char* name) {
    GLM_ASSERT(model);
    GLM_ASSERT(name);
    for (uint32_t i = 0; model->materials && i < model->materialcount; ++i) {
        if (model->materials[i].name && std::strcmp(model->materials[i].name, name) == 0) return i;
    }
    std::printf("glmFindMaterial():  can't find material \"%s\".\n", name);
    return 0;
}

namespace glm_detail {

void _glmSetTextureDefaults(GlmTexture* map) {
    *map = GlmTexture{};
    map->scale[0] = map->scale[1] = map->scale[2] = 1.0f;
    map->gain = 1.0f;
    map->bumpscale = 1.0f;
    map->blendu = map->blendv = 1;
}

// Overwrites the struct without freeing, so a material that already owns strings or extras must go
// through _glmFreeMaterial first.
void _glmSetMaterialDefaults(GlmMaterial* material) {
    *material = GlmMaterial{};
    material->diffuse[0] = material->diffuse[1] = material->diffuse[2] = 0.8f;
    material->ambient[0] = material->ambient[1] = material->ambient[2] = 0.2f;
    material->diffuse[3] = material->ambient[3] = material->specular[3] = 1.0f;
    material->shininess = 65.0f;
    material->ior = 1.0f;
    material->illum = -1;
    for (GlmTexture& map : material->maps) _glmSetTextureDefaults(&map);
}

// Nulling both pointers makes a second call harmless, as free ignores null.
void _glmFreeTexture(GlmTexture* map) {
    std::free(map->path);
    std::free(map->type);
    map->path = map->type = nullptr;
}

void _glmFreeMaterial(GlmMaterial* material) {
    std::free(material->name);
    std::free(material->diffusemap);
    for (GlmTexture& map : material->maps) _glmFreeTexture(&map);
    // The strings are reachable only through the array, so they go before it.
    for (uint32_t i = 0; i < material->extracount; ++i) {
        std::free(material->extras[i].name);
        std::free(material->extras[i].value);
    }
    std::free(material->extras);
    material->name = material->diffusemap = nullptr;
    material->extras = nullptr;
    material->extracount = 0;
}

void _glmFreeMaterials(GlmModel* model) {
    if (!model->materials) return;
    for (uint32_t i = 0; i < model->materialcount; ++i) _glmFreeMaterial(&model->materials[i]);
    std::free(model->materials);
    model->materials = nullptr;
    model->materialcount = 0;
}

GlmGroup* _glmLookupGroup(GlmModel* model, const char* name) {
    GLM_ASSERT(model);
    for (GlmGroup* group = model->groups; group; group = group->next) {
        if (std::strcmp(group->name, name) == 0) return group;
    }
    return nullptr;
}

// Names stay unique as long as groups are added through here, because _glmNewGroup doesn't look
// for an existing one.
GlmGroup* _glmEnsureGroup(GlmModel* model, const char* name) {
    GlmGroup* group = _glmLookupGroup(model, name);
    return group ? group : _glmNewGroup(model, name);
}

// Adding "a" and then "b" leaves the list as b, a, so _glmLookupGroup meets the newest group
// first.
GlmGroup* _glmNewGroup(GlmModel* model, const char* name) {
    GLM_ASSERT(model);
    GlmGroup* group = static_cast<GlmGroup*>(_glmCalloc(1, sizeof(GlmGroup), "glmReadOBJ()"));
    // In the list before its name is copied: the model owns it should that copy fail.
    group->next = model->groups;
    model->groups = group;
    ++model->groupcount;
    group->name = _glmStrdup(name, "glmReadOBJ()");
    return group;
}

}  // namespace glm_detail
