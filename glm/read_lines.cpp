// read_lines.cpp: the exported rules' line and point statements l and p.
//
// An l statement is a polyline: its n corners ("v" or "v/vt") give n - 1 segments, each
// with the material current at the line; a p statement's corners are points. Their corners
// stand on the statement's own line (continuations included) and both passes read them
// alike, so the counted segments and points are the ones filled.

#include <cinttypes>
#include <cstdint>
#include <vector>

#include "glm/read.h"

namespace glm_detail {

// Whether a corner word ends at p: white space or a continuation follows.
static bool endsCorner(const char* p) {
    return _glmByteClass(p) == GLM_BYTE_BLANK || *p == '\n' || _glmIsContinuation(p);
}

// The corners of the statement into parse->extras.corners, up to the first word that is
// not one; the rest of the line is skipped. False, with the failure set, for an index
// that does not fit in 32 bits.
static bool readLineCorners(GlmObjParse* parse) {
    GlmText* text = &parse->text;
    std::vector<GlmLineCorner>& corners = parse->extras.corners;
    corners.clear();
    while (_glmSkipBlanks(text)) {
        const char* p = text->p;
        GlmLineCorner corner{0, 0, false};
        GlmNumberResult result = _glmParseIndex(&p, &corner.vertex);
        if (result == GLM_NUMBER_OK && *p == '/') {
            ++p;
            result = _glmParseIndex(&p, &corner.texcoord);
            corner.hasTexcoord = result == GLM_NUMBER_OK;
            if (result == GLM_NUMBER_NONE) result = GLM_NUMBER_OK;  // "v/": no texture index
        }
        if (result == GLM_NUMBER_OVERFLOW) {
            _glmSetFailure(parse->failure, "glmReadOBJ()",
                           "%s:%" PRIu64 ": an index does not fit in 32 bits.", text->path,
                           text->line);
            return false;
        }
        if (result != GLM_NUMBER_OK || !endsCorner(p)) break;
        text->p = p;
        corners.push_back(corner);
    }
    _glmSkipLine(text);
    return true;
}

bool _glmCountL(GlmObjParse* parse) {
    if (!readLineCorners(parse)) return false;
    const size_t corners = parse->extras.corners.size();
    return corners < 2 || _glmCountAdd(parse, &parse->counts.lines, corners - 1, "line segments");
}

bool _glmCountP(GlmObjParse* parse) {
    if (!readLineCorners(parse)) return false;
    return _glmCountAdd(parse, &parse->counts.points, parse->extras.corners.size(), "points");
}

// The corner's vertex index and, where it has one, texture coordinate index, resolved.
static bool resolveLineCorner(GlmObjParse* parse, const GlmLineCorner& corner, uint32_t* vertex,
                              uint32_t* texcoord) {
    const GlmModel* model = parse->model;
    *texcoord = 0;
    if (!_glmResolveIndex(parse, "vertex", corner.vertex, parse->counts.vertices,
                          model->vertexcount, vertex))
        return false;
    return !corner.hasTexcoord ||
           _glmResolveIndex(parse, "texture coordinate", corner.texcoord, parse->counts.texcoords,
                            model->texcoordcount, texcoord);
}

bool _glmStoreSegment(GlmObjParse* parse, const uint32_t vertices[2], const uint32_t texcoords[2]) {
    if (parse->counts.lines >= parse->counts.linesEnd) {
        _glmFailPassesDisagree(parse);
        return false;
    }
    GlmLine* line = &parse->model->lines[parse->counts.lines++];
    for (int k = 0; k < 2; ++k) {
        line->vertexidx[k] = vertices[k];
        line->texcoordidx[k] = texcoords[k];
    }
    line->material = parse->libraries.material;
    return true;
}

bool _glmFillL(GlmObjParse* parse) {
    if (!readLineCorners(parse)) return false;
    uint32_t vertices[2] = {0, 0}, texcoords[2] = {0, 0};
    bool first = true;
    for (const GlmLineCorner& corner : parse->extras.corners) {
        vertices[0] = vertices[1];
        texcoords[0] = texcoords[1];
        if (!resolveLineCorner(parse, corner, &vertices[1], &texcoords[1])) return false;
        if (!first && !_glmStoreSegment(parse, vertices, texcoords)) return false;
        first = false;
    }
    return true;
}

bool _glmFillP(GlmObjParse* parse) {
    if (!readLineCorners(parse)) return false;
    for (const GlmLineCorner& corner : parse->extras.corners) {
        if (parse->counts.points >= parse->counts.pointsEnd) {
            _glmFailPassesDisagree(parse);
            return false;
        }
        uint32_t vertex, texcoord;
        if (!resolveLineCorner(parse, corner, &vertex, &texcoord)) return false;
        parse->model->points[parse->counts.points++] = vertex;
    }
    return true;
}

}  // namespace glm_detail
