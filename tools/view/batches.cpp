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

// The distinct corners of one batch: a corner is its vertex, its normal (the vertex
// normal, or the facet's when flat) and its texture coordinate. The corners of a vertex
// are chained from first[vertex], so a lookup compares only the few of that vertex;
// `stamp` tells whether first[vertex] was set for this batch, so neither array is
// cleared between batches.
struct CornerIndex {
    std::vector<uint32_t> first, stamp;  // per vertex
    std::vector<uint32_t> next;          // per distinct corner: the vertex's next one
    std::vector<uint32_t> normal, texcoord;
    uint32_t batch = 0;
};

// The batch's index of the corner, adding it when it is new.
uint32_t cornerFor(CornerIndex* index, ViewBatch* batch, const GlmModel* model, size_t v, size_t n,
                   const float* normal, size_t t, bool textured, bool colors) {
    if (index->stamp[v] == index->batch) {
        for (uint32_t c = index->first[v]; c != UINT32_MAX; c = index->next[c])
            if (index->normal[c] == n && index->texcoord[c] == t) return c;
    }
    const uint32_t c = static_cast<uint32_t>(index->normal.size());
    index->next.push_back(index->stamp[v] == index->batch ? index->first[v] : UINT32_MAX);
    index->first[v] = c;
    index->stamp[v] = index->batch;
    index->normal.push_back(static_cast<uint32_t>(n));
    index->texcoord.push_back(static_cast<uint32_t>(t));
    const float* p = &model->vertices[3 * v];
    batch->positions.insert(batch->positions.end(), p, p + 3);
    batch->normals.insert(batch->normals.end(), normal, normal + 3);
    if (textured) {
        const float* uv = &model->texcoords[2 * t];
        batch->texcoords.insert(batch->texcoords.end(), uv, uv + 2);
    }
    if (colors) {
        const float* rgb = &model->colors[3 * v];
        batch->colors.insert(batch->colors.end(), rgb, rgb + 3);
    }
    return c;
}

// The triangles of material m, from every group drawn in it, in the groups' order.
void fillTriangles(ViewBatch* batch, uint32_t m, uint32_t materials, size_t corners,
                   CornerIndex* index) {
    const GlmModel* model = view.model;
    const bool smooth = view.smooth && model->normals;
    const bool textured = model->texcoords && viewMaterialTexture(m);
    const bool colors = view.materials && model->colors;
    // Room for as many distinct corners as vertices; more grow the arrays.
    const size_t guess = std::min(corners, size_t{model->vertexcount} + 1);
    batch->positions.reserve(3 * guess);
    batch->normals.reserve(3 * guess);
    if (textured) batch->texcoords.reserve(2 * guess);
    if (colors) batch->colors.reserve(3 * guess);
    batch->indices.reserve(corners);
    index->normal.clear();
    index->texcoord.clear();
    index->next.clear();
    ++index->batch;
    for (const GlmGroup* group = model->groups; group; group = group->next) {
        if (shownMaterial(group->material, materials) != m) continue;
        for (uint32_t entry = 0; entry < group->trianglecount; ++entry) {
            if (group->triangles[entry] >= model->trianglecount) continue;
            const GlmTriangle& t = model->triangles[group->triangles[entry]];
            const size_t facet = at(t.facetidx, model->facetnormcount);
            for (int k = 0; k < 3; ++k) {
                const size_t v = at(t.vertexidx[k], model->vertexcount);
                const size_t n = smooth ? at(t.normalidx[k], model->normalcount) : facet;
                const float* normal = smooth ? &model->normals[3 * n] : &model->facetnorms[3 * n];
                const size_t uv = textured ? at(t.texcoordidx[k], model->texcoordcount) : 0;
                batch->indices.push_back(
                    cornerFor(index, batch, model, v, n, normal, uv, textured, colors));
            }
        }
    }
}

// The triangles' batches, appended to view.batches in drawing order.
void buildTriangles(const std::vector<uint32_t>& order, uint32_t materials) {
    const GlmModel* model = view.model;
    std::vector<size_t> corners(materials, 0);
    for (const GlmGroup* group = model->groups; group; group = group->next)
        corners[shownMaterial(group->material, materials)] += 3 * size_t{group->trianglecount};
    CornerIndex index;
    index.first.resize(size_t{model->vertexcount} + 1);
    index.stamp.assign(size_t{model->vertexcount} + 1, 0);
    for (uint32_t m : order) {
        if (!corners[m]) continue;
        ViewBatch batch{GL_TRIANGLES, m, {}, {}, {}, {}, {}};
        fillTriangles(&batch, m, materials, corners[m], &index);
        if (!batch.indices.empty()) view.batches.push_back(std::move(batch));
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
        ViewBatch batch{GL_LINES, m, {}, {}, {}, {}, {}};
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
    ViewBatch batch{GL_POINTS, 0, {}, {}, {}, {}, {}};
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
    view.normalLines = ViewBatch{GL_LINES, 0, {}, {}, {}, {}, {}};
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
    ViewBatch lines{GL_LINES, 0, {}, {}, {}, {}, {}};
    for (const ViewBatch& batch : view.batches) {
        if (batch.primitive != GL_TRIANGLES) continue;
        const size_t start = lines.positions.size();
        lines.positions.resize(start + 6 * batch.corners());
        float* out = &lines.positions[start];
        for (size_t c = 0; c < batch.corners(); ++c, out += 6) {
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
