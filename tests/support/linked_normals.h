// linked_normals.h: vertex normals with the per-vertex lists as linked lists, one heap
// link per corner, straight from their description. The library builds its lists
// differently and must give exactly these normals and this numbering; the normals test
// and the normals benchmark compare it with this reference.

#ifndef VARNEL_TESTS_SUPPORT_LINKED_NORMALS_H
#define VARNEL_TESTS_SUPPORT_LINKED_NORMALS_H

#include <cmath>
#include <cstdint>
#include <vector>

#include "glm/glm.h"
#include "glm/internal.h"

namespace linked {

struct Link {
    uint32_t triangle;
    bool averaged;
    Link* next;
};

struct LinkedResult {
    std::vector<float> normals;  // from normal 1
    std::vector<uint32_t> indices;
};

inline LinkedResult linkedListNormals(const GlmModel* m, float angle) {
    const float cosAngle = static_cast<float>(
        std::cos(static_cast<double>(angle) * 3.1415927f * 0.005555555555555556));
    std::vector<Link*> heads(static_cast<size_t>(m->vertexcount) + 1, nullptr);
    for (uint32_t t = 0; t < m->trianglecount; ++t)
        for (uint32_t v : m->triangles[t].vertexidx) heads[v] = new Link{t, false, heads[v]};
    LinkedResult r;
    r.indices.assign(3 * static_cast<size_t>(m->trianglecount), 0);
    auto facet = [m](uint32_t t) {
        return m->facetnorms + 3 * static_cast<size_t>(m->triangles[t].facetidx);
    };
    uint32_t next = 1;
    for (uint32_t i = 1; i <= m->vertexcount; ++i) {
        if (!heads[i]) continue;
        const float* ref = facet(heads[i]->triangle);
        float sum[3] = {0, 0, 0};
        bool any = false;
        for (Link* l = heads[i]; l; l = l->next) {
            const float* f = facet(l->triangle);
            l->averaged = glm_detail::_glmDot(f, ref) > cosAngle;
            if (l->averaged) {
                any = true;
                for (int a = 0; a < 3; ++a) sum[a] += f[a];
            }
        }
        uint32_t avg = 0;
        if (any) {
            glm_detail::_glmNormalize(sum);
            r.normals.insert(r.normals.end(), sum, sum + 3);
            avg = next++;
        }
        for (Link* l = heads[i]; l;) {
            uint32_t n = avg;
            if (!l->averaged) {
                const float* f = facet(l->triangle);
                r.normals.insert(r.normals.end(), f, f + 3);
                n = next++;
            }
            for (int k = 0; k < 3; ++k)
                if (m->triangles[l->triangle].vertexidx[k] == i)
                    r.indices[3 * static_cast<size_t>(l->triangle) + k] = n;
            Link* after = l->next;
            delete l;
            l = after;
        }
    }
    return r;
}

}  // namespace linked

#endif  // VARNEL_TESTS_SUPPORT_LINKED_NORMALS_H
