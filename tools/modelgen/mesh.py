"""Mesh parts and the primitives the models are built from.

A part is one named group of polygons with one material. Its faces index its own
points from 0; each face may carry one texture coordinate per corner. Vertex normals
are not stored: the writer derives them from the faces (see normals.py), so every
transform and subdivision here only has to keep positions and texture coordinates.

Everything is deterministic: no randomness, and loops always run in list order.
"""

import math
from dataclasses import dataclass, field

from vec import add, sub, scale, cross, dot, norm, length, lerp


@dataclass
class Part:
    name: str                 # group name written after "g "
    material: str             # material name written after "usemtl "
    points: list = field(default_factory=list)   # [(x, y, z)]
    faces: list = field(default_factory=list)    # [[point index, ...]] counter-clockwise
    uvs: list = field(default_factory=list)      # per face [(u, v), ...] or None
    crease: float = 50.0      # faces further apart than this (degrees) keep sharp normals


def new_part(name, material, crease=50.0):
    return Part(name=name, material=material, crease=crease)


def add_face(part, indices, uv=None):
    part.faces.append(list(indices))
    part.uvs.append(list(uv) if uv is not None else None)


def merge(name, material, parts, crease=None):
    """One part holding the points and faces of several."""
    out = Part(name=name, material=material,
               crease=parts[0].crease if crease is None else crease)
    for p in parts:
        base = len(out.points)
        out.points.extend(p.points)
        for f, uv in zip(p.faces, p.uvs):
            add_face(out, [i + base for i in f], uv)
    return out


# ---------------------------------------------------------------------------------
# Transforms. Each returns a new part; mirroring reverses the winding so faces keep
# facing outwards.

def mapped(part, fn, name=None, material=None):
    out = Part(name=name or part.name, material=material or part.material,
               crease=part.crease)
    out.points = [fn(p) for p in part.points]
    out.faces = [list(f) for f in part.faces]
    out.uvs = [list(u) if u is not None else None for u in part.uvs]
    return out


def translated(part, offset):
    return mapped(part, lambda p: add(p, offset))


def scaled(part, factors):
    sx, sy, sz = factors
    return mapped(part, lambda p: (p[0] * sx, p[1] * sy, p[2] * sz))


def rotate_point(p, axis, degrees):
    """Rotation about an axis through the origin, right-handed."""
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    x, y, z = p
    if axis == 'x':
        return (x, y * c - z * s, y * s + z * c)
    if axis == 'y':
        return (x * c + z * s, y, -x * s + z * c)
    return (x * c - y * s, x * s + y * c, z)


def rotated(part, axis, degrees, about=(0.0, 0.0, 0.0)):
    return mapped(part, lambda p: add(rotate_point(sub(p, about), axis, degrees), about))


def mirrored(part, axis, name=None):
    k = 'xyz'.index(axis)

    def flip(p):
        q = list(p)
        q[k] = -q[k]
        return tuple(q)
    out = mapped(part, flip, name=name)
    out.faces = [list(reversed(f)) for f in out.faces]
    out.uvs = [list(reversed(u)) if u is not None else None for u in out.uvs]
    return out


def bounds(parts):
    lo = [math.inf] * 3
    hi = [-math.inf] * 3
    for part in parts:
        for p in part.points:
            for k in range(3):
                lo[k] = min(lo[k], p[k])
                hi[k] = max(hi[k], p[k])
    return lo, hi


def normalized(parts):
    """Centres the parts' common box on the origin and scales its largest extent to 2,
    so a unit-cube fit at load time finds the model already in its final form."""
    lo, hi = bounds(parts)
    centre = tuple((lo[k] + hi[k]) * 0.5 for k in range(3))
    factor = 2.0 / max(hi[k] - lo[k] for k in range(3))
    return [mapped(p, lambda q: scale(sub(q, centre), factor)) for p in parts]


# ---------------------------------------------------------------------------------
# Rings: the common form of every tube-like primitive. A ring is a closed loop of
# points; consecutive rings of equal size are joined by quads. A ring whose points all
# coincide becomes a single pole vertex joined by triangles. Open ends can be closed
# with one polygon (cap='ngon') or a fan around their centre (cap='fan').

def _is_pole(ring, eps=1e-9):
    return all(length(sub(p, ring[0])) < eps for p in ring)


def rings_part(name, material, rings, cap_start=None, cap_end=None, closed=True,
               crease=50.0, v_range=(0.0, 1.0)):
    part = new_part(name, material, crease)
    n = len(rings[0])
    rows = []
    for ring in rings:
        if _is_pole(ring):
            rows.append([len(part.points)] * n)
            part.points.append(ring[0])
        else:
            base = len(part.points)
            part.points.extend(ring)
            rows.append([base + j for j in range(n)])
    count = len(rings)
    cols = n if closed else n - 1
    for i in range(count - 1):
        v0 = v_range[0] + (v_range[1] - v_range[0]) * i / (count - 1)
        v1 = v_range[0] + (v_range[1] - v_range[0]) * (i + 1) / (count - 1)
        for j in range(cols):
            j1 = (j + 1) % n
            u0, u1 = j / cols, (j + 1) / cols
            a, b, c, d = rows[i][j], rows[i][j1], rows[i + 1][j1], rows[i + 1][j]
            corners = [(a, (u0, v0)), (b, (u1, v0)), (c, (u1, v1)), (d, (u0, v1))]
            # Drop the doubled corner where a row collapses into a pole.
            kept = []
            for idx, uv in corners:
                if not kept or kept[-1][0] != idx:
                    kept.append((idx, uv))
            if len(kept) > 1 and kept[0][0] == kept[-1][0]:
                kept.pop()
            if len(kept) >= 3:
                add_face(part, [k[0] for k in kept], [k[1] for k in kept])
    if closed:
        _cap(part, rows[0], rings[0], cap_start, reverse=True)
        _cap(part, rows[-1], rings[-1], cap_end, reverse=False)
    return part


def _cap(part, row, ring, kind, reverse):
    if kind is None or len(set(row)) == 1:
        return
    n = len(row)
    # Texture coordinates of a cap: the ring projected onto a unit disc.
    uv = [(0.5 + 0.5 * math.cos(2 * math.pi * j / n),
           0.5 + 0.5 * math.sin(2 * math.pi * j / n)) for j in range(n)]
    if kind == 'ngon':
        idx = list(row)
        cuv = list(uv)
        if reverse:
            idx.reverse()
            cuv.reverse()
        add_face(part, idx, cuv)
    elif kind == 'fan':
        centre = scale(tuple(map(sum, zip(*ring))), 1.0 / n)
        c = len(part.points)
        part.points.append(centre)
        for j in range(n):
            j1 = (j + 1) % n
            tri = [row[j], row[j1], c]
            tuv = [uv[j], uv[j1], (0.5, 0.5)]
            if reverse:
                tri.reverse()
                tuv.reverse()
            add_face(part, tri, tuv)


def circle(radius, segments, start=0.0):
    return [(radius * math.cos(start + 2 * math.pi * j / segments),
             radius * math.sin(start + 2 * math.pi * j / segments)) for j in range(segments)]


def superellipse(rx, ry, segments, exponent=2.0, start=0.0):
    """A rounded rectangle-like section: |x/rx|^e + |y/ry|^e = 1."""
    pts = []
    for j in range(segments):
        a = start + 2 * math.pi * j / segments
        c, s = math.cos(a), math.sin(a)
        x = rx * math.copysign(abs(c) ** (2.0 / exponent), c)
        y = ry * math.copysign(abs(s) ** (2.0 / exponent), s)
        pts.append((x, y))
    return pts


def revolve(name, material, profile, segments, cap_start=None, cap_end=None,
            crease=50.0, axis='y'):
    """Surface of revolution about the y axis; profile is [(radius, height)] from bottom
    to top. A radius of 0 makes a pole."""
    rings = []
    for r, h in profile:
        ring = []
        for j in range(segments):
            a = -2 * math.pi * j / segments
            ring.append((r * math.cos(a), h, r * math.sin(a)))
        rings.append(ring)
    part = rings_part(name, material, rings, cap_start, cap_end, crease=crease)
    if axis == 'z':
        part = rotated(part, 'x', 90.0)
    elif axis == 'x':
        part = rotated(part, 'z', -90.0)
    return part


# ---------------------------------------------------------------------------------
# Lofts: cross sections swept along a path. Frames are carried along the path by
# parallel transport, so the sections do not twist where the path bends.

def path_frames(path, up):
    tangents = []
    for i in range(len(path)):
        a = path[max(i - 1, 0)]
        b = path[min(i + 1, len(path) - 1)]
        tangents.append(norm(sub(b, a)))
    t0 = tangents[0]
    side = cross(t0, up)
    if length(side) < 1e-9:
        side = cross(t0, (1.0, 0.0, 0.0))
        if length(side) < 1e-9:
            side = cross(t0, (0.0, 0.0, 1.0))
    side = norm(side)
    normal = norm(cross(side, t0))
    frames = []
    for i, t in enumerate(tangents):
        if i > 0:
            # Remove the component along the new tangent and renormalise.
            normal = norm(sub(normal, scale(t, dot(normal, t))))
            side = norm(cross(t, normal))
        frames.append((t, side, normal))
    return frames


def loft(name, material, path, section, up=(0.0, 1.0, 0.0), cap_start=None,
         cap_end=None, crease=50.0, twist=None):
    """Sweeps section(i, t) -> [(s, n)] along path: s runs along the frame's side
    vector, n along its normal (which starts near `up`). t runs from 0 to 1 by arc
    length. An optional twist(t) in degrees turns the section about the tangent."""
    frames = path_frames(path, up)
    arc = [0.0]
    for i in range(1, len(path)):
        arc.append(arc[-1] + length(sub(path[i], path[i - 1])))
    total = arc[-1] if arc[-1] > 0 else 1.0
    rings = []
    for i, p in enumerate(path):
        t = arc[i] / total
        tangent, side, normal = frames[i]
        if twist is not None:
            a = math.radians(twist(t))
            side, normal = (add(scale(side, math.cos(a)), scale(normal, math.sin(a))),
                            add(scale(normal, math.cos(a)), scale(side, -math.sin(a))))
        # Sections run counter-clockwise in (side, normal), which is clockwise about
        # the tangent: reversed, the faces face outwards.
        ring = [add(p, add(scale(side, s), scale(normal, n))) for s, n in section(i, t)]
        rings.append(ring[::-1])
    return rings_part(name, material, rings, cap_start, cap_end, crease=crease)


def sample_curve(points, count):
    """Catmull-Rom spline through the points, resampled to `count` points evenly in
    parameter; used for paths and spines."""
    out = []
    segs = len(points) - 1
    for k in range(count):
        u = k * segs / (count - 1)
        i = min(int(u), segs - 1)
        f = u - i
        p0 = points[max(i - 1, 0)]
        p1 = points[i]
        p2 = points[i + 1]
        p3 = points[min(i + 2, segs)]
        out.append(tuple(
            0.5 * (2 * p1[c] + (-p0[c] + p2[c]) * f
                   + (2 * p0[c] - 5 * p1[c] + 4 * p2[c] - p3[c]) * f * f
                   + (-p0[c] + 3 * p1[c] - 3 * p2[c] + p3[c]) * f * f * f)
            for c in range(len(p1))))
    return out


def resample_even(points, count):
    """Resamples a dense polyline to `count` points evenly spaced by arc length."""
    arc = [0.0]
    for i in range(1, len(points)):
        arc.append(arc[-1] + length(sub(points[i][:3], points[i - 1][:3])))
    total = arc[-1]
    out = []
    j = 0
    for k in range(count):
        s = total * k / (count - 1)
        while j < len(points) - 2 and arc[j + 1] < s:
            j += 1
        seg = arc[j + 1] - arc[j]
        f = 0.0 if seg <= 0 else (s - arc[j]) / seg
        f = min(max(f, 0.0), 1.0)
        a, b = points[j], points[j + 1]
        out.append(tuple(a[c] + (b[c] - a[c]) * f for c in range(len(a))))
    return out


def smooth_path(points, count):
    """An evenly spaced smooth path through the control points."""
    return resample_even(sample_curve(points, count * 8), count)


def tube(name, material, path, radius, segments, up=(0.0, 1.0, 0.0), cap_start=None,
         cap_end=None, crease=50.0):
    """A round tube; radius is a number or a function of t in [0, 1]."""
    r = radius if callable(radius) else (lambda t: radius)
    ring = circle(1.0, segments)
    return loft(name, material, path, lambda i, t: [(x * r(t), y * r(t)) for x, y in ring],
                up=up, cap_start=cap_start, cap_end=cap_end, crease=crease)


# ---------------------------------------------------------------------------------
# Boxes and sheets.

def box(name, material, size, divisions=(1, 1, 1), centre=(0.0, 0.0, 0.0), crease=50.0):
    """An axis-aligned box of quads, each side divided into an even grid; the sides
    share their edge points."""
    sx, sy, sz = (s * 0.5 for s in size)
    nx, ny, nz = divisions
    part = new_part(name, material, crease)
    index = {}

    def point(p):
        key = tuple(round(c, 9) for c in p)
        if key not in index:
            index[key] = len(part.points)
            part.points.append(add(p, centre))
        return index[key]

    # Each side: origin corner, u direction and count, v direction and count (u x v
    # points outwards).
    sides = [
        ((-sx, -sy, sz), (2 * sx, 0, 0), nx, (0, 2 * sy, 0), ny),     # +z
        ((sx, -sy, -sz), (-2 * sx, 0, 0), nx, (0, 2 * sy, 0), ny),    # -z
        ((sx, -sy, sz), (0, 0, -2 * sz), nz, (0, 2 * sy, 0), ny),     # +x
        ((-sx, -sy, -sz), (0, 0, 2 * sz), nz, (0, 2 * sy, 0), ny),    # -x
        ((-sx, sy, sz), (2 * sx, 0, 0), nx, (0, 0, -2 * sz), nz),     # +y
        ((-sx, -sy, -sz), (2 * sx, 0, 0), nx, (0, 0, 2 * sz), nz),    # -y
    ]
    for origin, du, nu, dv, nv in sides:
        for i in range(nv):
            for j in range(nu):
                corners = []
                uvs = []
                for (a, b) in ((j, i), (j + 1, i), (j + 1, i + 1), (j, i + 1)):
                    p = add(origin, add(scale(du, a / nu), scale(dv, b / nv)))
                    corners.append(point(p))
                    uvs.append((a / nu, b / nv))
                add_face(part, corners, uvs)
    return part


def grid_sheet(name, material, rows, cols, fn, crease=50.0):
    """An open sheet of quads: fn(u, v) -> point for u, v in [0, 1]."""
    part = new_part(name, material, crease)
    for i in range(rows + 1):
        for j in range(cols + 1):
            part.points.append(fn(j / cols, i / rows))
    for i in range(rows):
        for j in range(cols):
            a = i * (cols + 1) + j
            idx = [a, a + 1, a + cols + 2, a + cols + 1]
            add_face(part, idx, [(j / cols, i / rows), ((j + 1) / cols, i / rows),
                                 ((j + 1) / cols, (i + 1) / rows), (j / cols, (i + 1) / rows)])
    return part


# ---------------------------------------------------------------------------------
# Subdivision.

def catmull_clark(part, levels=1):
    for _ in range(levels):
        part = _catmull_clark_once(part)
    return part


def _catmull_clark_once(part):
    pts = part.points
    faces = part.faces
    face_pts = []
    for f in faces:
        face_pts.append(scale(tuple(map(sum, zip(*[pts[i] for i in f]))), 1.0 / len(f)))
    edge_faces = {}
    for fi, f in enumerate(faces):
        for k in range(len(f)):
            e = (min(f[k], f[(k + 1) % len(f)]), max(f[k], f[(k + 1) % len(f)]))
            edge_faces.setdefault(e, []).append(fi)
    out = Part(name=part.name, material=part.material, crease=part.crease)
    out.points = []
    # New positions of the old points.
    v_faces = [[] for _ in pts]
    v_edges = [[] for _ in pts]
    for fi, f in enumerate(faces):
        for i in f:
            v_faces[i].append(fi)
    for e in sorted(edge_faces):
        v_edges[e[0]].append(e)
        v_edges[e[1]].append(e)
    for i, p in enumerate(pts):
        boundary = [e for e in v_edges[i] if len(edge_faces[e]) == 1]
        n = len(v_faces[i])
        if boundary:
            if len(boundary) == 2:
                a = pts[boundary[0][0] if boundary[0][1] == i else boundary[0][1]]
                b = pts[boundary[1][0] if boundary[1][1] == i else boundary[1][1]]
                out.points.append(add(scale(p, 0.75), scale(add(a, b), 0.125)))
            else:
                out.points.append(p)
        elif n == 0:
            out.points.append(p)
        else:
            fa = scale(tuple(map(sum, zip(*[face_pts[k] for k in v_faces[i]]))), 1.0 / n)
            mids = [lerp(pts[e[0]], pts[e[1]], 0.5) for e in v_edges[i]]
            ra = scale(tuple(map(sum, zip(*mids))), 1.0 / len(mids))
            m = len(mids)
            out.points.append(scale(add(add(fa, scale(ra, 2.0)), scale(p, m - 3.0)), 1.0 / m))
    edge_index = {}
    for e in sorted(edge_faces):
        fs = edge_faces[e]
        if len(fs) == 2:
            q = scale(add(add(pts[e[0]], pts[e[1]]), add(face_pts[fs[0]], face_pts[fs[1]])),
                      0.25)
        else:
            q = lerp(pts[e[0]], pts[e[1]], 0.5)
        edge_index[e] = len(out.points)
        out.points.append(q)
    for fi, f in enumerate(faces):
        c = len(out.points)
        out.points.append(face_pts[fi])
        uv = part.uvs[fi]
        n = len(f)
        if uv is not None:
            cuv = _scale2(tuple(map(sum, zip(*uv))), 1.0 / n)
        for k in range(n):
            prev = f[(k - 1) % n]
            nxt = f[(k + 1) % n]
            e_next = edge_index[(min(f[k], nxt), max(f[k], nxt))]
            e_prev = edge_index[(min(f[k], prev), max(f[k], prev))]
            quv = None
            if uv is not None:
                quv = [uv[k], _mid2(uv[k], uv[(k + 1) % n]), cuv, _mid2(uv[k], uv[(k - 1) % n])]
            add_face(out, [f[k], e_next, c, e_prev], quv)
    return out


def _scale2(p, s):
    return (p[0] * s, p[1] * s)


def _mid2(a, b):
    return ((a[0] + b[0]) * 0.5, (a[1] + b[1]) * 0.5)



def station_rings(stations, count, segments, exponent=2.0, up=(0.0, 1.0, 0.0), poles=True,
                  even=True):
    """Rings of a body swept through stations (x, y, z, half width, half height): a
    smooth curve through the stations, sampled evenly by arc length (or, with even
    False, `count` rings per span between stations, so close stations get close rings),
    with a superellipse section whose half width lies along the frame's side vector and
    half height along its normal. With poles, the first and last rings shrink to
    points."""
    if even:
        dense = sample_curve([tuple(s) for s in stations], count * 8)
        samples = resample_even(dense, count)
    else:
        samples = sample_curve([tuple(s) for s in stations], (len(stations) - 1) * count + 1)
        count = len(samples)
    path = [s[:3] for s in samples]
    frames = path_frames(path, up)
    rings = []
    for i, s in enumerate(samples):
        _, side, normal = frames[i]
        w, h = max(s[3], 0.0), max(s[4], 0.0)
        if poles and i in (0, count - 1):
            w = h = 0.0
        sec = superellipse(w, h, segments, exponent, start=-math.pi / 2)
        ring = [add(path[i], add(scale(side, a), scale(normal, b))) for a, b in sec]
        rings.append(ring[::-1])
    return rings


def signed_volume(part):
    """Positive when the faces of a closed part wind counter-clockwise seen from
    outside; used to check that every builder keeps its faces facing out."""
    total = 0.0
    for f in part.faces:
        p0 = part.points[f[0]]
        for k in range(1, len(f) - 1):
            total += dot(p0, cross(part.points[f[k]], part.points[f[k + 1]]))
    return total / 6.0


def facing_out(part):
    """The closed part with its faces reversed if they wind inwards."""
    if signed_volume(part) >= 0:
        return part
    out = mapped(part, lambda p: p)
    out.faces = [list(reversed(f)) for f in out.faces]
    out.uvs = [list(reversed(u)) if u is not None else None for u in out.uvs]
    return out


def airfoil(count, thickness, camber=0.0):
    """A closed airfoil outline of unit chord, leading edge at 0, trailing edge at 1:
    (x, y) pairs round from the trailing edge over the top and back under the bottom.
    The symmetric thickness law of the classic four-digit sections, with a simple
    parabolic camber line."""
    half = count // 2
    xs = [0.5 * (1 - math.cos(math.pi * k / half)) for k in range(half + 1)]

    def yt(x):
        return 5 * thickness * (0.2969 * math.sqrt(x) - 0.1260 * x - 0.3516 * x ** 2
                                + 0.2843 * x ** 3 - 0.1036 * x ** 4)

    def yc(x):
        return 4 * camber * x * (1 - x)
    upper = [(x, yc(x) + yt(x)) for x in reversed(xs)]          # TE -> LE over the top
    lower = [(x, yc(x) - yt(x)) for x in xs[1:-1]]               # LE -> TE underneath
    return upper[:-1] + [upper[-1]] + lower


def is_closed(part):
    """True when every edge is shared by exactly two faces."""
    uses = {}
    for f in part.faces:
        for k in range(len(f)):
            a, b = f[k], f[(k + 1) % len(f)]
            e = (min(a, b), max(a, b))
            uses[e] = uses.get(e, 0) + 1
    return all(c == 2 for c in uses.values())
