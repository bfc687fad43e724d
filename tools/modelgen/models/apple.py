"""An apple: a body with shoulders, five faint lobes and dimples at both ends, a
curved stem, one leaf with a folded midrib, and the dried calyx at the bottom.

The stem makes the height the largest extent, so the apple placed at 3.5 with scale 0.3
sits on the table top at 3.2.
"""

import math

from mesh import rings_part, tube, grid_sheet, smooth_path, normalized, new_part, add_face
from objfile import Model, Material

SEGMENTS = 15  # a multiple of the five lobes, so every lobe has the same edges
RINGS = 13
TOP_DIMPLE = 0.22
BOTTOM_DIMPLE = 0.12


def _body_point(theta, phi):
    """theta from 0 (bottom) to pi (top), phi around the core."""
    r = math.sin(theta) * (1.0 - 0.07 * math.cos(theta))     # wider at the shoulders
    bottom_weight = max(0.0, math.cos(theta)) ** 2
    r *= 1.0 + 0.035 * math.cos(5 * phi) * (0.3 + bottom_weight)
    y = -0.9 * math.cos(theta)
    y += BOTTOM_DIMPLE * math.exp(-(theta / 0.45) ** 2)
    y -= TOP_DIMPLE * math.exp(-((math.pi - theta) / 0.5) ** 2)
    return (r * math.cos(phi), y, -r * math.sin(phi))


def _body():
    rings = []
    for i in range(RINGS + 1):
        theta = math.pi * i / RINGS
        if i in (0, RINGS):
            p = _body_point(theta, 0.0)
            rings.append([(0.0, p[1], 0.0)] * SEGMENTS)
        else:
            rings.append([_body_point(theta, 2 * math.pi * j / SEGMENTS)
                          for j in range(SEGMENTS)])
    return rings_part('skin', 'skin', rings, crease=60)


def _stem_path():
    top = _body_point(math.pi, 0.0)[1]
    return smooth_path([(0.0, top - 0.05, 0.0), (0.02, top + 0.25, 0.0),
                        (0.10, top + 0.50, 0.02), (0.20, top + 0.62, 0.04)], 8)


def _stem():
    return tube('stem', 'stem', _stem_path(), lambda t: 0.045 - 0.015 * t, 6,
                up=(1.0, 0.0, 0.0), cap_end='ngon', crease=40)


def _leaf():
    """A sheet: u across the blade, v from the stalk to the tip; the blade folds along
    the midrib and arches down towards its tip."""
    base = _stem_path()[5]
    length_ = 0.8

    def point(u, v):
        # A short stalk, then the blade.
        blade = max(0.0, (v - 0.12) / 0.88)
        half = 0.26 * math.sin(math.pi * blade) ** 0.8 * (1.0 - 0.25 * blade) + 0.012
        across = (2 * u - 1) * half
        along = v * length_
        fold = 0.35 * abs(across)
        arch = 0.35 * math.sin(math.pi * v * 0.9) - 0.25 * v * v
        # The blade leaves the stem towards -x and +z and rises, then droops.
        x = base[0] - along * 0.75 - across * 0.45
        z = base[2] + along * 0.55 + across * 0.7
        y = base[1] + arch + fold
        return (x, y, z)
    return grid_sheet('leaf', 'leaf', 9, 4, point, crease=70)


def _calyx():
    """Five small sepals folded over the bottom dimple."""
    part = new_part('calyx', 'calyx', crease=80)
    y0 = _body_point(0.0, 0.0)[1] - 0.01
    part.points.append((0.0, y0 - 0.01, 0.0))
    for k in range(10):
        a = 2 * math.pi * k / 10
        r = 0.13 if k % 2 == 0 else 0.05
        part.points.append((r * math.cos(a), y0 + (0.02 if k % 2 == 0 else 0.0),
                            -r * math.sin(a)))
    for k in range(10):
        a, b = 1 + k, 1 + (k + 1) % 10
        add_face(part, [0, b, a], [(0.5, 0.5), (1.0, (k + 1) / 10), (1.0, k / 10)])
    return part


def build():
    parts = normalized([_body(), _stem(), _leaf(), _calyx()])
    return Model(
        name='apple',
        title='apple: a lobed body with dimples, a curved stem, a leaf and the calyx',
        notes=['made by tools/modelgen/generate.py; regenerate rather than edit',
               'stem up (+y); the leaf reaches towards -x and +z'],
        parts=parts,
        materials=[
            Material('skin', (0.80, 0.08, 0.06), ks=(0.6, 0.5, 0.5), ns=500.0,
                     note='waxy red skin'),
            Material('stem', (0.35, 0.22, 0.10), ks=(0.05, 0.05, 0.05), ns=20.0,
                     note='woody stem'),
            Material('leaf', (0.20, 0.55, 0.12), ks=(0.2, 0.3, 0.2), ns=100.0,
                     note='leaf blade'),
            Material('calyx', (0.25, 0.18, 0.08), ks=(0.02, 0.02, 0.02), ns=5.0,
                     note='dried sepals at the bottom'),
        ],
        form='v/vt/vn',
        relative=False,
        triangles=False,
    )
