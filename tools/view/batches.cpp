// batches.cpp: two passes over the model, one to count each batch's corners so every
// array is allocated once, one to fill them.
#include "view/batches.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "view/texture.h"

namespace {

constexpr float kNormalLength = 0.05f;  // in the fitted model's units (it spans 2)

// An index the arrays can be read at: past the end is element 0, which holds no data.
size_t at(uint32_t index, uint32_t count) {
    return index <= count ? index : 0;
}

void copy3(float* to, const float* from) {
    std::copy(from, from + 3, to);
}

uint32_t shownMaterial(uint32_t material, uint32_t materialcount) {
    if (!view.materials || !view.model->materials) return 0;
    return material < materialcount ? material : 0;
}

// The order batches are drawn in: opaque materials, cut-outs, blended ones.
std::vector<uint32_t> drawingOrder(uint32_t materials) {
    std::vector<uint32_t> order;
    for (ViewCover cover : {ViewCover::opaque, ViewCover::cutout, ViewCover::blended})
        for (uint32_t m = 0; m < materials; ++m)
            if ((view.materials ? viewMaterialLook(m).cover : ViewCover::opaque) == cover)
                order.push_back(m);
    return order;
}

void allocate(ViewBatch* batch, size_t corners, bool normals, bool texcoords, bool colors) {
    batch->positions.resize(corners * 3);
    if (normals) batch->normals.resize(corners * 3);
    if (texcoords) batch->texcoords.resize(corners * 2);
    if (colors) batch->colors.resize(corners * 3);
}

// The triangles' batches, appended to view.batches in drawing order.
void buildTriangles(const std::vector<uint32_t>& order, uint32_t materials) {
    const GlmModel* model = view.model;
    std::vector<size_t> corners(materials, 0);
    for (const GlmGroup* group = model->groups; group; group = group->next)
        corners[shownMaterial(group->material, materials)] += 3 * size_t{group->trianglecount};
    std::vector<ViewBatch*> slot(materials, nullptr);
    const bool colors = view.materials && model->colors;
    const bool smooth = view.smooth && model->normals;
    size_t first = view.batches.size();
    for (uint32_t m : order) {
        if (!corners[m]) continue;
        view.batches.push_back(ViewBatch{GL_TRIANGLES, m, {}, {}, {}, {}});
    }
    for (size_t b = first; b < view.batches.size(); ++b) {
        ViewBatch& batch = view.batches[b];
        slot[batch.material] = &batch;
        const bool textured = model->texcoords && viewMaterialTexture(batch.material);
        allocate(&batch, corners[batch.material], true, textured, colors);
    }
    std::vector<size_t> filled(materials, 0);
    for (const GlmGroup* group = model->groups; group; group = group->next) {
        const uint32_t m = shownMaterial(group->material, materials);
        ViewBatch& batch = *slot[m];
        size_t& n = filled[m];
        for (uint32_t entry = 0; entry < group->trianglecount; ++entry, n += 3) {
            if (group->triangles[entry] >= model->trianglecount) {
                std::fill_n(&batch.positions[3 * n], 9, 0.0f);  // drawn as nothing
                continue;
            }
            const GlmTriangle& t = model->triangles[group->triangles[entry]];
            const float* facet = &model->facetnorms[3 * at(t.facetidx, model->facetnormcount)];
            for (int k = 0; k < 3; ++k) {
                const size_t corner = n + k;
                const size_t v = at(t.vertexidx[k], model->vertexcount);
                copy3(&batch.positions[3 * corner], &model->vertices[3 * v]);
                copy3(&batch.normals[3 * corner],
                      smooth ? &model->normals[3 * at(t.normalidx[k], model->normalcount)] : facet);
                if (!batch.texcoords.empty()) {
                    const size_t c = 2 * at(t.texcoordidx[k], model->texcoordcount);
                    batch.texcoords[2 * corner] = model->texcoords[c];
                    batch.texcoords[2 * corner + 1] = model->texcoords[c + 1];
                }
                if (colors) copy3(&batch.colors[3 * corner], &model->colors[3 * v]);
            }
        }
    }
}

// The lines' batches, one per material, in drawing order.
void buildLines(const std::vector<uint32_t>& order, uint32_t materials) {
    const GlmModel* model = view.model;
    if (!model->lines) return;
    std::vector<size_t> corners(materials, 0);
    for (uint32_t i = 0; i < model->linecount; ++i)
        corners[shownMaterial(model->lines[i].material, materials)] += 2;
    const bool colors = view.materials && model->colors;
    for (uint32_t m : order) {
        if (!corners[m]) continue;
        ViewBatch batch{GL_LINES, m, {}, {}, {}, {}};
        allocate(&batch, corners[m], false, false, colors);
        size_t n = 0;
        for (uint32_t i = 0; i < model->linecount; ++i) {
            const GlmLine& line = model->lines[i];
            if (shownMaterial(line.material, materials) != m) continue;
            for (int k = 0; k < 2; ++k, ++n) {
                const size_t v = at(line.vertexidx[k], model->vertexcount);
                copy3(&batch.positions[3 * n], &model->vertices[3 * v]);
                if (colors) copy3(&batch.colors[3 * n], &model->colors[3 * v]);
            }
        }
        view.batches.push_back(std::move(batch));
    }
}

// The points have no material of their own: one batch in material 0.
void buildPoints() {
    const GlmModel* model = view.model;
    if (!model->points || !model->pointcount) return;
    const bool colors = view.materials && model->colors;
    ViewBatch batch{GL_POINTS, 0, {}, {}, {}, {}};
    allocate(&batch, model->pointcount, false, false, colors);
    for (uint32_t i = 0; i < model->pointcount; ++i) {
        const size_t v = at(model->points[i], model->vertexcount);
        copy3(&batch.positions[3 * i], &model->vertices[3 * v]);
        if (colors) copy3(&batch.colors[3 * i], &model->colors[3 * v]);
    }
    view.batches.push_back(std::move(batch));
}

}  // namespace

void viewBuildBatches() {
    view.batches.clear();
    view.normalLines = ViewBatch{GL_LINES, 0, {}, {}, {}, {}};
    const GlmModel* model = view.model;
    const uint32_t materials =
        view.materials && model->materials && model->materialcount ? model->materialcount : 1;
    const std::vector<uint32_t> order = drawingOrder(materials);
    buildTriangles(order, materials);
    buildLines(order, materials);
    buildPoints();
    view.batchesStale = false;
}

void viewBuildNormalLines() {
    ViewBatch lines{GL_LINES, 0, {}, {}, {}, {}};
    for (const ViewBatch& batch : view.batches) {
        if (batch.primitive != GL_TRIANGLES) continue;
        const size_t start = lines.positions.size();
        lines.positions.resize(start + 6 * batch.count());
        float* out = &lines.positions[start];
        for (size_t c = 0; c < batch.count(); ++c, out += 6) {
            const float* p = &batch.positions[3 * c];
            const float* n = &batch.normals[3 * c];
            const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            const float reach = length > 0 ? kNormalLength / length : 0.0f;
            for (int k = 0; k < 3; ++k) {
                out[k] = p[k];
                out[3 + k] = p[k] + n[k] * reach;
            }
        }
    }
    view.normalLines = std::move(lines);
}
