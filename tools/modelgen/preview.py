#!/usr/bin/env python3
"""Wireframe previews of the scene models as PNG images.

    preview.py scene MODELDIR OUT.png [--eye R T P] [--center X Y Z] [--ortho]
    preview.py model MODELDIR NAME OUT.png [--size N]

"scene" draws what the demo draws: the three gridded planes of the room corner with
their opaque fill, and the ten placements with their colours, through the demo's
frustum (-3..3 at near 2) on a 600 x 600 viewport. The eye is given in spherical
coordinates (radius, longitude, latitude in radians) as the sliders set it.
"model" draws one model alone, fitted into the unit cube, from four directions.
Every triangle edge is drawn, as polygon mode GL_LINE does.
"""

import argparse
import math
import struct
import sys
import zlib

from mesh import rotate_point
from vec import cross, dot, norm, sub

# (model, translate, rotation degrees about y or None, scale, rgb 0..255)
PLACEMENTS = [
    ('table', (2, 2, 2), ('y', 45), 2, (0, 0, 0)),
    ('table', (6, 2, 1), None, 2, (102, 51, 0)),
    ('table', (1, 2, 6), ('y', 90), 2, (204, 204, 51)),
    ('lamp', (6, 4.2, 1), None, 1, (0, 153, 0)),
    ('apple', (1.6, 3.5, 6), None, 0.3, (255, 0, 0)),
    ('trumpet', (10, 7, 0), ('y', 90), 1, (153, 51, 255)),
    ('cow', (8, 3, 10), None, 5, (153, 153, 153)),
    ('al', (17, 4, 5), None, 4, (255, 153, 153)),
    ('cessna', (15, 12, 15), None, 3, (255, 102, 51)),
]
DOLPHINS_COLOUR = (0, 204, 204)


def read_obj(path):
    """Positions and triangles (fans, as the library builds them) of an OBJ file."""
    verts = []
    tris = []
    with open(path) as f:
        for line in f:
            words = line.split()
            if not words:
                continue
            if words[0] == 'v':
                verts.append(tuple(float(w) for w in words[1:4]))
            elif words[0] == 'f':
                idx = []
                for w in words[1:]:
                    i = int(w.split('/')[0])
                    idx.append(i + len(verts) if i < 0 else i - 1)
                for k in range(1, len(idx) - 1):
                    tris.append((idx[0], idx[k], idx[k + 1]))
    return verts, tris


def fit_unit_cube(verts):
    """The library's fit: extents are |max| + |min| per axis."""
    lo = [min(v[k] for v in verts) for k in range(3)]
    hi = [max(v[k] for v in verts) for k in range(3)]
    ext = [abs(hi[k]) + abs(lo[k]) for k in range(3)]
    centre = [(lo[k] + hi[k]) * 0.5 for k in range(3)]
    s = 2.0 / max(ext)
    return [tuple((v[k] - centre[k]) * s for k in range(3)) for v in verts]


def edges_of(tris):
    seen = set()
    out = []
    for t in tris:
        for a, b in ((t[0], t[1]), (t[1], t[2]), (t[2], t[0])):
            e = (min(a, b), max(a, b))
            if e not in seen:
                seen.add(e)
                out.append(e)
    return out


def camera(eye, center, size, half=3.0, near=2.0, ortho=False):
    f = norm(sub(center, eye))
    s = norm(cross(f, (0.0, 1.0, 0.0)))
    u = cross(s, f)
    return {'eye': eye, 's': s, 'u': u, 'f': f, 'size': size, 'half': half,
            'near': near, 'ortho': ortho}


def to_eye(cam, p):
    d = sub(p, cam['eye'])
    return (dot(cam['s'], d), dot(cam['u'], d), -dot(cam['f'], d))


def project(cam, e):
    """Eye coordinates to (pixel x, pixel y from the top, depth)."""
    w = cam['size']
    if cam['ortho']:
        xn, yn = e[0] / cam['half'], e[1] / cam['half']
    else:
        xn = cam['near'] * e[0] / (-e[2]) / cam['half']
        yn = cam['near'] * e[1] / (-e[2]) / cam['half']
    return ((xn + 1) * 0.5 * w, (1 - yn) * 0.5 * w, -e[2])


def new_image(size, rgb=(255, 255, 255)):
    return {'size': size, 'pix': bytearray(bytes(rgb) * (size * size)),
            'depth': [math.inf] * (size * size)}


def draw_segment(img, cam, a, b, rgb):
    ea, eb = to_eye(cam, a), to_eye(cam, b)
    near = cam['near']
    if not cam['ortho']:
        # Clip against the near plane z = -near.
        if ea[2] > -near and eb[2] > -near:
            return
        if ea[2] > -near or eb[2] > -near:
            t = (-near - ea[2]) / (eb[2] - ea[2])
            m = tuple(ea[k] + (eb[k] - ea[k]) * t for k in range(3))
            if ea[2] > -near:
                ea = m
            else:
                eb = m
    pa, pb = project(cam, ea), project(cam, eb)
    size = img['size']
    steps = int(max(abs(pb[0] - pa[0]), abs(pb[1] - pa[1]))) + 1
    if steps > 4 * size:
        steps = 4 * size
    ia, ib = 1.0 / pa[2], 1.0 / pb[2]
    pix = img['pix']
    depth = img['depth']
    for k in range(steps + 1):
        t = k / steps
        x = int(pa[0] + (pb[0] - pa[0]) * t)
        y = int(pa[1] + (pb[1] - pa[1]) * t)
        if 0 <= x < size and 0 <= y < size:
            z = 1.0 / (ia + (ib - ia) * t) if not cam['ortho'] else pa[2] + (pb[2] - pa[2]) * t
            i = y * size + x
            if z < depth[i]:
                depth[i] = z
                pix[3 * i:3 * i + 3] = bytes(rgb)


def fill_planes(img, cam):
    """Depth of the three opaque plane fills (x, y, z = 0, reaching 21 and 11)."""
    size = img['size']
    s, u, f = cam['s'], cam['u'], cam['f']
    eye = cam['eye']
    limits = {0: ((2, 21.0), (1, 11.0)), 1: ((0, 21.0), (2, 21.0)), 2: ((0, 21.0), (1, 11.0))}
    for py in range(size):
        yn = 1 - 2 * (py + 0.5) / size
        for px in range(size):
            xn = 2 * (px + 0.5) / size - 1
            if cam['ortho']:
                origin = tuple(eye[k] + s[k] * xn * cam['half'] + u[k] * yn * cam['half']
                               for k in range(3))
                d = f
                scale_depth = 1.0
            else:
                origin = eye
                ex, ey = xn * cam['half'], yn * cam['half']
                d = tuple(s[k] * ex + u[k] * ey + f[k] * cam['near'] for k in range(3))
                scale_depth = cam['near']
            best = math.inf
            for axis, ((a1, m1), (a2, m2)) in limits.items():
                if abs(d[axis]) < 1e-12:
                    continue
                t = -origin[axis] / d[axis]
                if t <= 0:
                    continue
                h1 = origin[a1] + d[a1] * t
                h2 = origin[a2] + d[a2] * t
                if 0 <= h1 <= m1 and 0 <= h2 <= m2:
                    best = min(best, t * scale_depth)
            img['depth'][py * size + px] = best


def draw_grids(img, cam):
    grey = (179, 179, 179)
    for i in range(21):
        draw_segment(img, cam, (i, 0.1, 0), (i, 0.1, 20), grey)
        draw_segment(img, cam, (0, 0.1, i), (20, 0.1, i), grey)
    # Wall x = 0: z along 20, y along 10.
    for i in range(21):
        draw_segment(img, cam, (0.1, 0, i), (0.1, 10, i), grey)
    for k in range(11):
        draw_segment(img, cam, (0.1, k, 0), (0.1, k, 20), grey)
    # Wall z = 0: x along 20, y along 10.
    for i in range(21):
        draw_segment(img, cam, (i, 0, 0.1), (i, 10, 0.1), grey)
    for k in range(11):
        draw_segment(img, cam, (0, k, 0.1), (20, k, 0.1), grey)


def draw_model(img, cam, verts, edges, place, rgb):
    world = [place(v) for v in verts]
    for a, b in edges:
        draw_segment(img, cam, world[a], world[b], rgb)


def write_png(path, img):
    size = img['size']
    raw = bytearray()
    for y in range(size):
        raw.append(0)
        raw += img['pix'][3 * size * y:3 * size * (y + 1)]

    def chunk(kind, data):
        c = struct.pack('>I', len(data)) + kind + data
        return c + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 2, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(png)


def load(modeldir, name):
    verts, tris = read_obj(f"{modeldir}/{name}.obj")
    return fit_unit_cube(verts), edges_of(tris)


def scene(args):
    r, t, p = args.eye
    eye = (math.sin(p) * math.sin(t) * r, math.cos(p) * r, math.sin(p) * math.cos(t) * r)
    cam = camera(eye, tuple(args.center), 600, ortho=args.ortho)
    img = new_image(600)
    fill_planes(img, cam)
    draw_grids(img, cam)
    cache = {}
    for name, tr, rotation, s, rgb in PLACEMENTS:
        if name not in cache:
            cache[name] = load(args.modeldir, name)
        verts, edges = cache[name]

        def place(v, tr=tr, rotation=rotation, s=s):
            q = (v[0] * s, v[1] * s, v[2] * s)
            if rotation:
                q = rotate_point(q, rotation[0], rotation[1])
            return (q[0] + tr[0], q[1] + tr[1], q[2] + tr[2])
        draw_model(img, cam, verts, edges, place, rgb)
    verts, edges = load(args.modeldir, 'dolphins')

    def place_dolphins(v):
        q = (v[0] * 4, v[1] * 4 + 6, v[2] * 4)
        q = rotate_point(q, 'z', args.spin)
        return (q[0] + 10, q[1], q[2] + 17)
    draw_model(img, cam, verts, edges, place_dolphins, DOLPHINS_COLOUR)
    write_png(args.out, img)


def model(args):
    verts, edges = load(args.modeldir, args.name)
    colour = dict((p[0], p[4]) for p in PLACEMENTS).get(args.name, DOLPHINS_COLOUR)
    n = args.size
    tiles = []
    views = [(1.0, 0.8, 1.3), (0.0, 0.0, 1.0), (1.0, 0.0, 0.0), (0.001, 1.0, 0.0)]
    for d in views:
        d = norm(d)
        eye = (d[0] * 6, d[1] * 6, d[2] * 6)
        cam = camera(eye, (0.0, 0.0, 0.0), n, half=1.5, near=5.0)
        img = new_image(n)
        draw_model(img, cam, verts, edges, lambda v: v, colour)
        tiles.append(img)
    out = {'size': 2 * n, 'pix': bytearray(b'\xff' * (12 * n * n))}
    for k, img in enumerate(tiles):
        ox, oy = (k % 2) * n, (k // 2) * n
        for y in range(n):
            row = img['pix'][3 * n * y:3 * n * (y + 1)]
            # A thin frame between the tiles.
            row[0:3] = b'\xc0\xc0\xc0'
            start = 3 * ((oy + y) * 2 * n + ox)
            out['pix'][start:start + 3 * n] = row
        start = 3 * (oy * 2 * n + ox)
        out['pix'][start:start + 3 * n] = b'\xc0\xc0\xc0' * n
    write_png(args.out, out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub_parsers = parser.add_subparsers(dest='mode', required=True)
    s = sub_parsers.add_parser('scene')
    s.add_argument('modeldir')
    s.add_argument('out')
    s.add_argument('--eye', nargs=3, type=float, default=[15.0, math.pi / 4, math.pi / 4])
    s.add_argument('--center', nargs=3, type=float, default=[0.0, 0.0, 0.0])
    s.add_argument('--spin', type=float, default=0.0)
    s.add_argument('--ortho', action='store_true')
    m = sub_parsers.add_parser('model')
    m.add_argument('modeldir')
    m.add_argument('name')
    m.add_argument('out')
    m.add_argument('--size', type=int, default=400)
    args = parser.parse_args()
    if args.mode == 'scene':
        scene(args)
    else:
        model(args)
    return 0


if __name__ == '__main__':
    sys.exit(main())
