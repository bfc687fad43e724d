// normals_bench: facet and vertex normals of the library on a generated height-field
// mesh, beside a plain area-weighted accumulation loop (one normal per vertex, no
// crease angle) and beside the same crease-angle algorithm built on linked lists with
// one allocation per corner; and the smoothing-group normals with every triangle in one
// group. Prints the median, min and max time of each and the ratios, and fails unless the
// library's vertex normals and numbering equal the linked lists' and its facet normals
// equal those of the vector helpers, bit for bit, and the one-group smoothing normals equal
// the vertex normals at a crease angle of 180.
//   normals_bench [GRID-SIDE [RUNS [ANGLE]]]
// defaults: 1001 vertices a side (2,000,000 triangles), 11 runs, a crease angle of 90;
// 3742 a side gives 27,993,362 triangles.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/support/timing.h"
#include "glm/glm.h"
#include "glm/internal.h"
#include "tests/support/linked_normals.h"

namespace {

using varnel_bench::timeRuns;
using varnel_bench::Timing;

// A side x side grid of vertices on a wavy surface, two triangles per cell, so that
// neighbouring facets differ by a few degrees to a few tens of degrees.
GlmModel* heightField(uint32_t side) {
    GlmModel* m = static_cast<GlmModel*>(std::calloc(1, sizeof(GlmModel)));
    m->vertexcount = side * side;
    m->vertices = static_cast<float*>(
        std::calloc(3 * (static_cast<size_t>(m->vertexcount) + 1), sizeof(float)));
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) {
            float* p = m->vertices + 3 * (static_cast<size_t>(y) * side + x + 1);
            p[0] = static_cast<float>(x);
            p[1] = static_cast<float>(y);
            p[2] = static_cast<float>(2 * std::sin(x * 0.05) * std::cos(y * 0.07) +
                                      0.3 * std::sin(x * 1.3 + y));
        }
    m->trianglecount = 2 * (side - 1) * (side - 1);
    m->triangles = static_cast<GlmTriangle*>(std::calloc(m->trianglecount, sizeof(GlmTriangle)));
    GlmTriangle* t = m->triangles;
    for (uint32_t y = 0; y + 1 < side; ++y)
        for (uint32_t x = 0; x + 1 < side; ++x) {
            uint32_t a = y * side + x + 1, b = a + 1, c = a + side, d = c + 1;
            *t++ = GlmTriangle{{a, b, d}, {}, {}, 0};
            *t++ = GlmTriangle{{a, d, c}, {}, {}, 0};
        }
    return m;
}

void freeHeightField(GlmModel* m) {
    std::free(m->vertices);
    std::free(m->normals);
    std::free(m->facetnorms);
    std::free(m->triangles);
    std::free(m->smoothing);
    std::free(m);
}

// Unnormalised facet normals (twice the area) summed at every vertex, then normalised.
std::vector<float> plainAreaWeighted(const GlmModel* m) {
    std::vector<float> normals(3 * (static_cast<size_t>(m->vertexcount) + 1), 0.0f);
    const float* v = m->vertices;
    for (uint32_t i = 0; i < m->trianglecount; ++i) {
        const uint32_t* c = m->triangles[i].vertexidx;
        const float *p0 = v + 3 * c[0], *p1 = v + 3 * c[1], *p2 = v + 3 * c[2];
        float e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        float e2[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
        float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                      e1[0] * e2[1] - e1[1] * e2[0]};
        for (int k = 0; k < 3; ++k)
            for (int a = 0; a < 3; ++a) normals[3 * c[k] + a] += n[a];
    }
    for (size_t i = 3; i < normals.size(); i += 3) {
        float* n = &normals[i];
        float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (length > 0)
            for (int a = 0; a < 3; ++a) n[a] /= length;
    }
    return normals;
}

// Facet normals one triangle at a time through the public helpers, the way they are
// described: the library's must be the same to the bit.
bool sameFacetNormals(const GlmModel* m) {
    for (uint32_t t = 0; t < m->trianglecount; ++t) {
        const uint32_t* c = m->triangles[t].vertexidx;
        const float *p0 = m->vertices + 3 * c[0], *p1 = m->vertices + 3 * c[1],
                    *p2 = m->vertices + 3 * c[2];
        float e1[3], e2[3], n[3];
        for (int a = 0; a < 3; ++a) {
            e1[a] = p1[a] - p0[a];
            e2[a] = p2[a] - p0[a];
        }
        glm_detail::_glmCross(e1, e2, n);
        glm_detail::_glmNormalize(n);
        if (m->triangles[t].facetidx != t + 1 ||
            std::memcmp(n, m->facetnorms + 3 * (static_cast<size_t>(t) + 1), sizeof n) != 0)
            return false;
    }
    return true;
}

void report(const char* name, const Timing& t, const Timing& plain) {
    std::printf("%-44s %8.1f ms %6.2fx  %8.1f %8.1f   first run %8.1f ms %6.2fx\n", name, t.median,
                t.median / plain.median, t.min, t.max, t.first, t.first / plain.first);
}

}  // namespace

int main(int argc, char** argv) {
    const uint32_t side = argc > 1 ? static_cast<uint32_t>(std::atoi(argv[1])) : 1001;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 11;
    const float angle = argc > 3 ? static_cast<float>(std::atof(argv[3])) : 90.0f;
    GlmModel* model = heightField(side);
    std::printf("mesh: %u vertices, %u triangles; crease angle %g; median of %d runs\n",
                model->vertexcount, model->trianglecount, angle, runs);

    // The same mesh in one smoothing group: the averaging of the widest crease angle.
    GlmModel* grouped = heightField(side);
    grouped->smoothing =
        static_cast<uint32_t*>(std::malloc(grouped->trianglecount * sizeof(uint32_t)));
    for (uint32_t t = 0; t < grouped->trianglecount; ++t) grouped->smoothing[t] = 1;

    // Run by run side by side, so that a busy spell of the machine falls on all of them;
    // the ratios are also taken run by run and their median printed.
    volatile float sink = 0;
    std::vector<double> plainMs, libraryMs, smoothingMs, facetsMs;
    auto time = [](std::vector<double>* samples, auto&& body) {
        const varnel_bench::Clock::time_point start = varnel_bench::Clock::now();
        body();
        samples->push_back(varnel_bench::elapsedMs(start));
    };
    for (int run = 0; run < std::max(runs, 1); ++run) {
        time(&plainMs, [&] { sink = sink + plainAreaWeighted(model)[3]; });
        time(&libraryMs, [&] {
            glmComputeFacetNormals(model);
            glmVertexNormals(model, angle);
        });
        time(&smoothingMs, [&] {
            glmComputeFacetNormals(grouped);
            glmSmoothingNormals(grouped);
        });
        time(&facetsMs, [&] { glmComputeFacetNormals(model); });
    }
    auto pairedRatio = [&](const std::vector<double>& samples) {
        std::vector<double> ratios;
        for (size_t r = 0; r < samples.size(); ++r) ratios.push_back(samples[r] / plainMs[r]);
        return varnel_bench::summarize(ratios).median;
    };
    const double libraryRatio = pairedRatio(libraryMs), smoothingRatio = pairedRatio(smoothingMs);
    Timing plain = varnel_bench::summarize(plainMs), library = varnel_bench::summarize(libraryMs),
           smoothing = varnel_bench::summarize(smoothingMs),
           facets = varnel_bench::summarize(facetsMs);
    glmComputeFacetNormals(model);
    glmVertexNormals(model, angle);
    linked::LinkedResult linked;
    Timing lists =
        timeRuns(std::max(1, runs / 4), [&] { linked = linked::linkedListNormals(model, angle); });

    const bool sameFacets = sameFacetNormals(model);
    bool same = linked.normals.size() == 3 * static_cast<size_t>(model->normalcount) &&
                std::memcmp(linked.normals.data(), model->normals + 3,
                            linked.normals.size() * sizeof(float)) == 0;
    for (uint32_t t = 0; same && t < model->trianglecount; ++t)
        for (int k = 0; k < 3; ++k)
            same = same && model->triangles[t].normalidx[k] == linked.indices[3 * t + k];

    glmVertexNormals(model, 180);
    bool sameSmooth =
        grouped->normalcount == model->normalcount &&
        std::memcmp(grouped->normals, model->normals,
                    3 * (static_cast<size_t>(model->normalcount) + 1) * sizeof(float)) == 0;
    for (uint32_t t = 0; sameSmooth && t < model->trianglecount; ++t)
        sameSmooth = std::memcmp(grouped->triangles[t].normalidx, model->triangles[t].normalidx,
                                 sizeof model->triangles[t].normalidx) == 0;
    freeHeightField(grouped);
    std::printf("%-44s %11s %7s  %8s %8s\n", "", "median", "ratio", "min", "max");
    report("plain area-weighted loop", plain, plain);
    report("glmComputeFacetNormals", facets, plain);
    report("glmComputeFacetNormals + glmVertexNormals", library, plain);
    report("glmComputeFacetNormals + glmSmoothingNormals", smoothing, plain);
    report("linked lists, a heap link a corner (no facets)", lists, plain);
    std::printf("goal: facet plus vertex normals within 2x the plain loop: %s (%.2fx run by run)\n",
                libraryRatio <= 2 ? "met" : "NOT MET", libraryRatio);
    std::printf(
        "goal: facet plus smoothing-group normals within 2x the plain loop: %s (%.2fx run by "
        "run)\n",
        smoothingRatio <= 2 ? "met" : "NOT MET", smoothingRatio);
    std::printf("normals: %u; same normals and numbering as the linked lists: %s\n",
                model->normalcount, same ? "yes" : "NO");
    std::printf("facet normals the same as one triangle at a time: %s\n",
                sameFacets ? "yes" : "NO");
    std::printf("one smoothing group the same as a crease angle of 180: %s\n",
                sameSmooth ? "yes" : "NO");
    freeHeightField(model);
    return same && sameFacets && sameSmooth ? 0 : 1;
}
